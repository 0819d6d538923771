#pragma once
// The one record every image reader fills: the texels of a decoded file in
// an engine format, before anything is put on the device. Readers never
// touch the device; TextureFile turns a record into a device texture.
//
// A reader returns IMAGE_NOT_RECOGNISED (nothing logged) when the bytes are
// not of its format, so the next reader of the table may try them;
// IMAGE_DAMAGED after exactly one logged error when they are but cannot be
// used; IMAGE_DECODED with the record filled.
//
// Threads: readers keep no state; any thread may decode.

#include "platform/gpu/TextureFormats.h"

#include <cstdint>
#include <span>
#include <vector>

// Container of an image file, as far as the readers tell them apart.
enum eImageFileFormat : int {
    IMAGE_FILE_UNKNOWN = 0,
    IMAGE_FILE_BMP,
    IMAGE_FILE_PNG,
    IMAGE_FILE_TGA,
    IMAGE_FILE_JPG,
    IMAGE_FILE_DDS,
    IMAGE_FILE_PVR,
    IMAGE_FILE_GIM,
    IMAGE_FILE_JIMG,
    IMAGE_FILE_AIMG,
};

enum eImageProbe {
    IMAGE_NOT_RECOGNISED,  // not this reader's format; nothing logged
    IMAGE_DECODED,
    IMAGE_DAMAGED,  // recognised but unreadable; one error logged
};

struct sDecodedImage {
    uint32_t width = 0;  // the image
    uint32_t height = 0;
    int format = PIXEL_FORMAT_UNKNOWN;  // engine format of texels
    int fileFormat = IMAGE_FILE_UNKNOWN;
    uint32_t pitch = 0;  // bytes between rows (block rows for DXT)
    std::vector<uint8_t> texels;
    // The texture format when the caller asks for none: DDS and PVR files
    // keep theirs; 0 takes the device's default texture format.
    int ownFormat = PIXEL_FORMAT_UNKNOWN;
    // A level size the texels were laid out for (GIM pictures keep power-of-
    // two levels with their edges repeated, whatever the device supports);
    // texels then hold levelHeight rows of levelWidth. 0: the device decides.
    uint32_t levelWidth = 0;
    uint32_t levelHeight = 0;
};

// What a loader learnt about an image file: its size and the engine format
// of its texels (DDS, PVR: the file's own; others: A8R8G8B8).
struct sImageInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    int format = PIXEL_FORMAT_UNKNOWN;
    int fileFormat = IMAGE_FILE_UNKNOWN;
};

// A reader: the whole file's bytes and a name for log lines.
using tImageReadFn = eImageProbe (*)(std::span<const uint8_t> bytes, const char* name, sDecodedImage& out);
