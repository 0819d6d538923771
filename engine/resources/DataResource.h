#pragma once
// The "data" resource: the decoded bytes of a file of no known type, carried
// from folders into packs unchanged.

#include "core/MemoryStream.h"
#include "engine/resources/Resource.h"

class cDataResource : public cRegisteredResource<cDataResource> {
public:
    using cRegisteredResource::cRegisteredResource;

    bool Load() override;
    // Frees the bytes.
    bool Unload() override;
    const char* GetTypeName() const override { return "data"; }

    // The bytes, rewound by Load; valid while a reference is held.
    cMemoryStream& GetData() { return m_data; }

private:
    cMemoryStream m_data;
};
