/*
 * Reads a source's bytes into a stream, rewinds it, and empties it on unload.
 */
#include "engine/resources/DataResource.h"

bool cDataResource::Load() {
    const bool ok = GetSource().Read(m_data, GetName());
    m_data.Seek(0, eSeekOrigin::Start);
    return ok;
}

bool cDataResource::Unload() {
    m_data.Resize(0);
    return true;
}
