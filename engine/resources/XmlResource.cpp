/*
 * A source with a file path is loaded through the document itself, while one without is read as a
 * binary tree, the form that Save writes.
 */
#include "engine/resources/XmlResource.h"

#include "core/MemoryStream.h"

bool cXmlResource::Load() {
    cMemoryStream data;
    if (!GetSource().Read(data, GetName()))
        return false;
    if (!GetSource().GetFilePath().empty())
        return m_document.Load(data, GetSource().GetFilePath());
    return ReadBinaryXml(data, m_document.GetRoot(), GetName());
}

bool cXmlResource::Unload() {
    m_document.GetRoot().Clear();
    return true;
}

void cXmlResource::Save(cStream& stream) {
    WriteBinaryXml(stream, m_document.GetRoot());
}
