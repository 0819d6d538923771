#pragma once
// The "data" resource: the decoded bytes of a file of no known type, carried
// from folders into packs unchanged.

#include "engine/core/MemoryStream.h"
#include "engine/resources/Resource.h"

class cDataResource : public cResource {
public:
    cDataResource(std::string name, cResourceSource source) : cResource(std::move(name), std::move(source)) {}

    bool Load() override;
    // Frees the bytes.
    bool Unload() override;
    void Register() override { Registry().Add(this); }
    void Unregister() override { Registry().Remove(this); }
    const char* GetTypeName() const override { return "data"; }

    // The bytes, rewound by Load; valid while a reference is held.
    cMemoryStream& GetData() { return m_data; }

    static cResourceRegistry& Registry();

private:
    cMemoryStream m_data;
};
