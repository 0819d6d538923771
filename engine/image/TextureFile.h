#pragma once
// From file bytes to a device texture: the one place where a decoded-image
// record (DecodedImage.h) becomes a cDirectXTexture. The graphics layer's
// texture object knows nothing of files; everything that reads image files
// for the device goes through here.
//
// Format choice: the format asked for; 0 takes the record's own format (DDS,
// PVR) or else the device's default texture format as the caller's texture
// defaults give it (TextureDefaults.h: nothing here asks the graphics
// service). DXT3 and DXT5 other than the record's own are compressed here
// (DxtEncoder); DXT1 becomes A8R8G8B8.
// A record with a level size of its own (GIM) keeps its texels exactly as
// laid out.
//
// Threads: loader threads may call these (the device texture uploads on the
// main thread at first use), so compression runs on the loader thread.

#include "engine/graphics/Texture.h"
#include "engine/graphics/TextureDefaults.h"
#include "engine/image/DecodedImage.h"

#include <cstdint>
#include <span>

// A texture of the record's image in the pool given. False (logged, out
// empty) when the device refuses it or the texels cannot be converted. The
// defaults are read only for a format of 0 on a record without a format of
// its own; the callers that ask for a fixed format leave them out.
bool CreateTextureFromImage(cDirectXTexture& out, const sDecodedImage& image, int format, eTexturePool pool,
                            const sTextureDefaults& defaults = sTextureDefaults());

// A texture from a whole image file of any probed format (ImageFile.h);
// name is used in log lines; info (optional) gets the file's size and
// format. Nothing readable: "Loading image failed: %x" (error), out empty,
// false.
bool CreateTextureFromFile(cDirectXTexture& out, std::span<const uint8_t> bytes, int format, bool managed,
                           const sTextureDefaults& defaults, const char* name, sImageInfo* info = nullptr);

// The device's default texture format as decoded images take it
// (A8R8G8B8 for a DXT1 default).
int GetDecodedTextureFormat(const sTextureDefaults& defaults);
