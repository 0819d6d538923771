// Feeds arbitrary bytes to the readers of the profile index (both layouts),
// of the save-slot index and of player file names. They must read or refuse
// them without crashing, reading out of bounds or allocating without limit;
// what they read must write back and read again the same, and a file name
// they decode must be the one that name is stored under. The first byte
// chooses the layout (bit 0) and whether a common record of one number
// stands in the index (bit 1).

#include "FuzzSupport.h"

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "engine/profiles/ProfileIndex.h"
#include "engine/profiles/SaveRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kIndexVersion = 29;

cMemoryStream StreamOf(const uint8_t* data, size_t size) {
    cMemoryStream stream;
    stream.Write(data, static_cast<uint32_t>(size));
    stream.Seek(0, eSeekOrigin::Start);
    return stream;
}

void IndexRoundTrip(const uint8_t* data, size_t size, bool framed, bool withCommon) {
    cMemoryStream in = StreamOf(data, size);
    uint32_t common = 0;
    cCommonRecordReader reader;
    if (withCommon)
        reader = [&common](cStream& stream, bool) { return ReadU32(stream, common); };
    sProfileIndex index;
    if (ReadProfileIndex(in, framed, kIndexVersion, true, reader, index) != eIndexRead::Read) {
        Check(index.names.empty() && index.current.empty());
        return;
    }
    const uint32_t first = common;
    index.format = 106;
    cMemoryStream out;
    cCommonRecordWriter writer;
    if (index.hasCommon)
        writer = [first](cStream& stream) { return WriteU32(stream, first); };
    Check(WriteProfileIndex(out, index, writer));
    out.Seek(0, eSeekOrigin::Start);
    sProfileIndex again;
    common = 0;
    Check(ReadProfileIndex(out, true, kIndexVersion, true, reader, again) == eIndexRead::Read);
    Check(again.names == index.names && again.current == index.current && again.hasCommon == index.hasCommon);
    Check(!index.hasCommon || common == first);
}

void SlotIndexRoundTrip(const uint8_t* data, size_t size) {
    cMemoryStream in = StreamOf(data, size);
    std::vector<std::u16string> names;
    if (!ReadSlotIndex(in, kIndexVersion, names)) {
        Check(names.empty());
        return;
    }
    cMemoryStream out;
    Check(WriteSlotIndex(out, 106, kIndexVersion, names));
    out.Seek(0, eSeekOrigin::Start);
    std::vector<std::u16string> again;
    Check(ReadSlotIndex(out, kIndexVersion, again) && again == names);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const uint8_t mode = data[0];
    ++data;
    --size;
    IndexRoundTrip(data, size, (mode & 1) != 0, (mode & 2) != 0);
    SlotIndexRoundTrip(data, size);
    const std::string stem(reinterpret_cast<const char*>(data), size);
    std::u16string name;
    if (ProfileNameFromFileStem(stem, name))
        Check(ProfileFileName(name) == stem + ".profile");
    return 0;
}
