#pragma once
// The "xml" resource: one XML document. A loose file is text XML; a pack
// holds the parsed tree as binary XML, so loading from a pack skips the text
// parser.

#include "engine/resources/Resource.h"
#include "engine/resources/Xml.h"

class cXmlResource : public cResource {
public:
    cXmlResource(std::string name, cResourceSource source) : cResource(std::move(name), std::move(source)) {}

    // False (logged) when the data cannot be read or parsed; the document is
    // then empty.
    bool Load() override;
    bool Unload() override;
    void Register() override { Registry().Add(this); }
    void Unregister() override { Registry().Remove(this); }
    // The binary form of the parsed tree.
    void Save(cStream& stream) override;
    // Packs keep the parsed tree, so the writer loads before saving.
    bool CanSaveUnloaded() const override { return false; }
    const char* GetTypeName() const override { return "xml"; }

    cXmlDocument& GetDocument() { return m_document; }
    cXmlNode& GetRoot() { return m_document.GetRoot(); }

    static cResourceRegistry& Registry();

private:
    cXmlDocument m_document;
};
