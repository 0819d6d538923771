/*
 * Writes and reads the basic values of the saved music state. The writers all end in WriteAll,
 * which turns a short write into false; the readers report a missing or unacceptable value through
 * the reader's Fail, with the caller's description of the field. The stream holds no field names
 * or types, so values must be read in exactly the order they were written.
 */
#include "game/logic/MusicSourceEncoding.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The smallest stored string: its length alone.
constexpr size_t kMinStringSize = 4;

// A count of 0 succeeds without touching the stream, so an empty string is stored as its length
// alone.
bool WriteAll(cStream& stream, const void* bytes, uint32_t count) {
    return count == 0 || stream.Write(bytes, count) == count;
}

}  // namespace

bool WriteMusicU32(cStream& stream, uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    return WriteAll(stream, bytes, sizeof bytes);
}

bool WriteMusicFloat(cStream& stream, float value) {
    uint32_t bits = 0;
    // Copies the bit pattern, where a cast would convert the number: 1.0f becomes 0x3F800000 and
    // is stored as the bytes 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    return WriteMusicU32(stream, bits);
}

bool WriteMusicFlag(cStream& stream, bool value) {
    const uint8_t byte = value ? 1 : 0;
    return WriteAll(stream, &byte, 1);
}

bool WriteMusicString(cStream& stream, const std::string& text) {
    if (text.size() > std::numeric_limits<uint32_t>::max())
        return false;
    const auto size = static_cast<uint32_t>(text.size());
    return WriteMusicU32(stream, size) && WriteAll(stream, text.data(), size);
}

bool WriteMusicStringList(cStream& stream, const std::vector<std::string>& list) {
    if (list.size() > std::numeric_limits<uint32_t>::max())
        return false;
    bool ok = WriteMusicU32(stream, static_cast<uint32_t>(list.size()));
    for (const std::string& text : list)
        ok = ok && WriteMusicString(stream, text);
    return ok;
}

bool ReadMusicCount(cBinaryReader& in, uint32_t& count, size_t minElementSize, const char* what) {
    // Dividing the bytes left avoids the overflow that count * minElementSize could run into. With
    // 10 bytes left and elements of at least 4, a count of 2 passes and 3 fails. A minElementSize
    // of 0 skips the check, and with it a division by zero.
    if (!in.ReadU32(count) || (minElementSize > 0 && count > in.Remaining() / minElementSize)) {
        count = 0;
        return in.Fail(what);
    }
    return true;
}

bool ReadMusicFloat(cBinaryReader& in, float& value, const char* what) {
    if (!in.ReadFloat(value) || !std::isfinite(value)) {
        value = 0.0f;
        return in.Fail(what);
    }
    return true;
}

bool ReadMusicFlag(cBinaryReader& in, bool& value, const char* what) {
    uint8_t byte = 0;
    // Written as 0 or 1 only; anything else is not this block.
    if (!in.ReadU8(byte) || byte > 1) {
        value = false;
        return in.Fail(what);
    }
    value = byte == 1;
    return true;
}

bool ReadMusicString(cBinaryReader& in, std::string& text, const char* what) {
    return in.ReadString(text) || in.Fail(what);
}

bool ReadMusicStringList(cBinaryReader& in, std::vector<std::string>& list, const char* what) {
    list.clear();
    uint32_t count = 0;
    if (!ReadMusicCount(in, count, kMinStringSize, what))
        return false;
    // The count is bounded by now: every string needs at least its 4 length bytes, so this makes
    // at most a quarter as many strings as there are bytes left.
    list.resize(count);
    for (std::string& text : list)
        if (!ReadMusicString(in, text, what))
            return false;
    return true;
}
