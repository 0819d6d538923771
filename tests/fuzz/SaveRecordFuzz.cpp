// Feeds arbitrary bytes to the save record reader, as a player profile and as
// the common record, with and without the header: every count and length
// must be checked against the bytes left, and a record it accepts must write
// back and read again to the same data. The record's own data is one
// length-prefixed blob; one listener keeps a block in the common record.

#include "core/BinaryEncoding.h"
#include "core/MemoryStream.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/profiles/SaveRecord.h"

#include "tests/fuzz/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

bool ReadBlob(cStream& stream, std::string& blob) {
    uint32_t length = 0;
    if (!ReadU32(stream, length) || length > stream.Remaining())
        return false;
    blob.assign(length, '\0');
    return length == 0 || stream.Read(blob.data(), length) == length;
}

bool WriteBlob(cStream& stream, const std::string& blob) {
    return WriteU32(stream, static_cast<uint32_t>(blob.size())) &&
           (blob.empty() || stream.Write(blob.data(), static_cast<uint32_t>(blob.size())) == blob.size());
}

// A player profile (with the options part) or the common record (without).
template <class tBase>
class cBlobRecord : public tBase {
public:
    bool WriteData(cStream& stream) override { return WriteBlob(stream, blob); }
    bool ReadData(cStream& stream, int32_t /*dataVersion*/) override { return ReadBlob(stream, blob); }
    std::string blob;
};

class cBlobListener : public cProfileListener {
public:
    void Read(const std::u16string&, cStream& stream, int32_t) override {
        if (!ReadBlob(stream, block))
            block.clear();
    }
    void Write(const std::u16string&, cStream& stream) override { WriteBlob(stream, block); }
    void Reset(const std::u16string&) override { block.clear(); }
    std::string block;
};

cBlobListener g_listener;

// Reads the bytes; when they are accepted, the record must survive a write
// and a second read unchanged.
template <class tRecord>
void ReadAndRewrite(const uint8_t* data, size_t size, const std::u16string& name, bool headerless) {
    cMemoryStream bytes;
    bytes.Write(data, static_cast<uint32_t>(size));
    bytes.Seek(0, eSeekOrigin::Start);
    tRecord record;
    record.SetName(name);
    if (!record.Deserialize(&bytes, headerless))
        return;
    const std::string block = g_listener.block;
    cMemoryStream written;
    Check(record.Serialize(written));
    written.Seek(0, eSeekOrigin::Start);
    tRecord again;
    again.SetName(name);
    Check(again.Deserialize(&written, false));
    Check(again.blob == record.blob);
    Check(g_listener.block == block);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::setenv("GAME_LOG_QUIET", "1", 0);
    GetProfileManager()->GetListeners().Register(3, &g_listener, true, false, 0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    // The first byte chooses the kind of record.
    switch (data[0] % 3) {
    case 0:
        ReadAndRewrite<cBlobRecord<cProfile>>(data + 1, size - 1, u"Ann", false);
        break;
    case 1:
        ReadAndRewrite<cBlobRecord<cProfile>>(data + 1, size - 1, u"Ann", true);
        break;
    default:
        ReadAndRewrite<cBlobRecord<cSaveRecord>>(data + 1, size - 1, u"", false);
        break;
    }
    return 0;
}
