// Creates textures from hostile files through every texture resource type,
// on the recording device (each texture keeps its processor copy, as in the
// game, without a GL context). The first byte picks what the rest is:
//   0..4  the file of "texture", "alpha_texture", "jimg_texture",
//         "jpg_texture" or "dds_texture" as it is
//   5, 6  two images (split where the second byte says) put into an AIMG
//         or a JIMG container, so the merges see decodable images
// A texture that is made must be as large as the image it reports and read
// back whole; a file that is refused leaves no texture.

#include "core/MemoryStream.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/image/TextureResource.h"
#include "engine/resources/ResourceManager.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kTypes[] = {"texture", "alpha_texture", "jimg_texture", "jpg_texture", "dds_texture"};
// Names matter to the generic type (a ".png" or ".jpg" name is stored as it is).
const char* const kNames[] = {"fuzz.tga", "fuzz.aimg", "fuzz.jimg", "fuzz.jpg", "fuzz.dds"};

void PutU32(std::vector<uint8_t>& out, size_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Size word and bytes of each part, as both two-image containers hold them.
std::vector<uint8_t> TwoImages(const uint8_t* data, size_t size) {
    if (size == 0)
        return {};
    const size_t split = size > 1 ? (size_t(data[0]) * (size - 1)) / 255 : 0;
    const uint8_t* rest = data + 1;
    const size_t restSize = size - 1;
    std::vector<uint8_t> file;
    PutU32(file, split);
    file.insert(file.end(), rest, rest + split);
    PutU32(file, restSize - split);
    file.insert(file.end(), rest + split, rest + restSize);
    return file;
}

void LoadAs(int type, std::vector<uint8_t> file) {
    auto stream = std::make_shared<cMemoryStream>();
    if (!file.empty())
        stream->Write(file.data(), static_cast<uint32_t>(file.size()));
    stream->Seek(0, eSeekOrigin::Start);
    cResource* resource = GetResourceManager()->CreateResource(kTypes[type], kNames[type],
                                                               cResourceSource(stream, std::string()));
    auto* texture = dynamic_cast<cTextureResource*>(resource);
    Check(texture != nullptr);
    texture->AddRef();
    if (cDirectXTexture* made = texture->GetTexture(); made && !made->IsEmpty()) {
        Check(made->GetWidth() > 0 && made->GetHeight() > 0);
        sBgraImage image;
        if (made->ReadBack(image))
            Check(image.pixels.size() == size_t(image.width) * image.height * 4);
    }
    texture->Release();
    Check(texture->GetTexture() == nullptr);
    delete texture;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartRecordingGraphics();
    RegisterTextureTypes(*GetResourceManager(), GetServiceTextureDefaults);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t pick = data[0] % 7;
    ++data;
    --size;
    if (pick < 5)
        LoadAs(pick, std::vector<uint8_t>(data, data + size));
    else
        LoadAs(pick == 5 ? 1 : 2, TwoImages(data, size));
    return 0;
}
