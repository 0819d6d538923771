#pragma once
// What the device offers the readers that make textures (engine/image) and
// the resources that hold textures or use them (texture and font
// resources). Those never ask the graphics service: whoever builds them
// hands this down, the game through GetServiceTextureDefaults (Graphics.h),
// tools and tests their own, so any of them can be built without services.
// The default is a machine without a device, as the pack command runs: an
// image without a format of its own becomes A8R8G8B8 and every format
// passes.

#include "platform/gpu/TextureFormats.h"

#include <cstdint>

struct sTextureDefaults {
    // The format an image without one of its own is made in: the service's
    // default texture format.
    int decodedFormat = PIXEL_FORMAT_A8R8G8B8;
    // One bit per engine format (PIXEL_FORMAT_*) the device takes.
    uint32_t supportedFormats = ~0u;
    // A device exists that textures can be made on.
    bool hasDevice = false;

    bool IsFormatSupported(int format) const {
        return format >= 0 && format < 32 && ((supportedFormats >> format) & 1u) != 0;
    }
    bool operator==(const sTextureDefaults&) const = default;
};

// Where a resource reads the defaults at each load: the device comes and
// the default format changes with the quality option while the game runs.
// Null stands for a machine without a device.
using tTextureDefaultsSource = sTextureDefaults (*)();
