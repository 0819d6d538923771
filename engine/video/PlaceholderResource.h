#pragma once
// The "mp4" resource type: files of a movie format the engine does not play.
// They load (their stream is opened) so that packs and lookups treat them
// like any resource, but nothing is decoded and nothing plays them. Packs
// store them as they are.

#include "engine/resources/Resource.h"

class cPlaceholderResource : public cRegisteredResource<cPlaceholderResource> {
public:
    using cRegisteredResource::cRegisteredResource;

    // Opens the source's stream; always true (a missing stream is logged).
    bool Load() override;
    bool Unload() override { return true; }
    bool IsCompressible() const override { return false; }
    const char* GetTypeName() const override { return "mp4"; }
};

// Registers the "mp4" type and maps the extension "mp4" to it.
void RegisterMp4ResourceType();
