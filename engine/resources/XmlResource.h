#pragma once
// The "xml" resource: one XML document. A loose file is text XML; a pack
// holds the parsed tree as binary XML, so loading from a pack skips the text
// parser.

#include "engine/resources/Resource.h"
#include "engine/resources/Xml.h"

class cXmlResource : public cRegisteredResource<cXmlResource> {
public:
    using cRegisteredResource::cRegisteredResource;

    // False (logged) when the data cannot be read or parsed; the document is
    // then empty.
    bool Load() override;
    bool Unload() override;
    // The binary form of the parsed tree.
    void Save(cStream& stream) override;
    // Packs keep the parsed tree, so the writer loads before saving.
    bool CanSaveUnloaded() const override { return false; }
    const char* GetTypeName() const override { return "xml"; }

    cXmlDocument& GetDocument() { return m_document; }
    cXmlNode& GetRoot() { return m_document.GetRoot(); }

private:
    cXmlDocument m_document;
};
