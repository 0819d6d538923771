/*
 * Turns integers, counts, texts and lists into stream bytes and reads the counted ones back under
 * a bound. Writers report a short write as false, and list reads go through ReadCount before they
 * size anything.
 */
#include "game/state/GamePartEncoding.h"

#include "core/BinaryEncoding.h"

#include <cstring>
#include <limits>

bool WriteRawI32(cStream& stream, int32_t value) {
    uint8_t bytes[4];
    std::memcpy(bytes, &value, sizeof bytes);
    return WriteBytes(stream, bytes, sizeof bytes);
}

bool WriteI32(cStream& stream, int32_t value) {
    return WriteU32(stream, static_cast<uint32_t>(value));
}

bool WriteBytes(cStream& stream, const void* bytes, uint32_t count) {
    // A count of zero succeeds without a call to the stream.
    return count == 0 || stream.Write(bytes, count) == count;
}

bool WriteCount(cStream& stream, size_t count) {
    return count <= std::numeric_limits<uint32_t>::max() && WriteU32(stream, static_cast<uint32_t>(count));
}

bool WriteWideTextRaw(cStream& stream, const std::u16string& text) {
    // 0x7FFFFFFF units take 0xFFFFFFFE bytes, the largest text whose byte length still fits the
    // 32-bit count below.
    if (text.size() > 0x7FFFFFFFu || !WriteU32(stream, static_cast<uint32_t>(text.size())))
        return false;
    return WriteBytes(stream, text.data(), static_cast<uint32_t>(text.size() * sizeof(char16_t)));
}

bool ReadCount(cBinaryReader& in, uint32_t& count, size_t minElementSize, const char* what) {
    // Dividing avoids the overflow a product could have: with 10 bytes left and elements of 4, a
    // count of 3 exceeds 10 / 4 = 2 and fails.
    if (!in.ReadU32(count) || (minElementSize > 0 && count > in.Remaining() / minElementSize)) {
        count = 0;
        return in.Fail(what);
    }
    return true;
}

bool ReadStringList(cBinaryReader& in, std::vector<std::string>& list, const char* what) {
    list.clear();
    uint32_t count = 0;
    if (!ReadCount(in, count, 4, what))
        return false;
    list.resize(count);
    for (std::string& text : list)
        if (!in.ReadString(text))
            return in.Fail(what);
    return true;
}
