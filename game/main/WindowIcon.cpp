/*
 * Turns a mounted picture into window icon pixels. LoadIconPixels finds the resource, reads its
 * bytes, decodes and flattens them, then reorders the channels; SetWindowIcon passes the result on
 * only when all of that succeeded.
 */
#include "game/main/WindowIcon.h"

#include "engine/app/Win32Application.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "engine/image/ImageFile.h"
#include "engine/image/TextureResource.h"
#include "platform/window/PlatformWindow.h"

bool LoadIconPixels(const std::string& name, std::vector<uint32_t>& rgba, int& width, int& height) {
    // Found without a reference: taking one would load it onto the device.
    cResource* picture = cTextureResource::Registry().Find(name);
    if (!picture) {
        LOG_WARNING("window icon: no picture \"%s\"", name.c_str());
        return false;
    }
    cMemoryStream bytes;
    if (!picture->GetSource().Read(bytes, name))
        return false;
    sDecodedImage image;
    const std::span<const uint8_t> data(bytes.GetData(), bytes.GetSize());
    if (!ReadImageFile(data, name.c_str(), image) || !FlattenToBgra(image, name.c_str()))
        return false;
    // The size is stored before the length check, so after a false result width and height may
    // have changed while rgba has not.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The loop below reads four bytes per pixel without further checks: a 32 x 32 picture needs
    // 1024 * 4 = 4096 bytes.
    if (image.texels.size() < count * 4) {
        LOG_WARNING("window icon: picture \"%s\" is short of texels", name.c_str());
        return false;
    }
    // A8R8G8B8 texels are stored as the bytes B, G, R, A; the window takes
    // the bytes R, G, B, A.
    rgba.resize(count);
    const uint8_t* texel = image.texels.data();
    uint8_t* out = reinterpret_cast<uint8_t*>(rgba.data());
    // Swaps the first and third byte: 10, 20, 30, 255 becomes 30, 20, 10, 255. Working on bytes
    // keeps the order in memory independent of the machine's endianness.
    for (size_t i = 0; i < count; ++i, texel += 4, out += 4) {
        out[0] = texel[2];
        out[1] = texel[1];
        out[2] = texel[0];
        out[3] = texel[3];
    }
    return true;
}

bool SetWindowIcon(const std::string& name) {
    std::vector<uint32_t> rgba;
    int width = 0, height = 0;
    if (!LoadIconPixels(name, rgba, width, height))
        return false;
    cPlatformWindow* window = GetApplication()->GetWindow();
    if (!window)
        return false;
    window->SetIcon(rgba.data(), width, height);
    return true;
}
