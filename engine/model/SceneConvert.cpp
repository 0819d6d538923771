#include "engine/model/SceneConvert.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "engine/model/SceneFormat.h"

#include <vector>

namespace {

// True when every non-empty entry of the table, read in that byte order,
// lies inside a file of the given size. A file written for the other byte
// order reads as huge counts, so this tells the two orders apart before the
// whole file is read (and checked) in the one chosen.
bool TableFits(std::span<const uint8_t> bytes, bool bigEndian) {
    cSceneInput in(bytes, "", bigEndian);
    uint32_t tag = 0;
    if (!in.ReadU32(tag))
        return false;
    const uint64_t size = bytes.size();
    for (uint32_t i = 0; i < kGSceneArrayCount + kGSceneBufferArrayCount; ++i) {
        uint32_t offset = 0, count = 0;
        if (!in.ReadU32(offset) || !in.ReadU32(count))
            return false;
        const uint32_t element = i < kGSceneArrayCount ? GetSceneArrayElementSize(i)
                                                       : GetSceneBufferElementSize(i - kGSceneArrayCount);
        if (count != 0 && kGSceneHeaderSize + uint64_t(offset) + uint64_t(count) * element > size)
            return false;
    }
    return true;
}

}  // namespace

bool ConvertSceneFile(cStream& input, cStream& output, const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!ReadSceneStream(input, bytes, name))
        return false;
    const bool bigEndian = !TableFits(bytes, false) && TableFits(bytes, true);
    cSceneInput in(bytes, name, bigEndian);
    sSceneFile file;
    if (!ReadSceneFile(in, file))
        return false;

    // Reversing every field of a big-endian file gives the little-endian one.
    cMemoryStream converted;
    cSceneOutput out(converted, IsByteSwap() != bigEndian);
    if (!WriteSceneFile(out, file) ||
        output.Write(converted.GetData(), converted.GetSize()) != converted.GetSize()) {
        LOG_ERROR("%s: the converted file could not be written whole", name.c_str());
        return false;
    }
    return true;
}
