/*
 * Swaps the one reference the handle holds, giving back the old one after the new one is taken.
 */
#include "engine/model/GSceneHandle.h"

#include "engine/model/GSceneResource.h"

void cGSceneHandle::Set(cGSceneResource* resource) {
    if (resource)
        resource->AddRef();
    if (m_resource)
        ReleaseResource(m_resource);
    m_resource = resource;
}

void cGSceneHandle::SetByName(const std::string& name) {
    // The lookup's reference becomes the held one.
    cGSceneResource* found = FindGSceneResource(name);
    // The lookup already added its own reference, so naming the held resource again keeps it
    // loaded.
    if (m_resource)
        ReleaseResource(m_resource);
    m_resource = found;
}

cSceneData* cGSceneHandle::GetSceneData() const {
    return m_resource ? m_resource->GetSceneData() : nullptr;
}
