/*
 * Moves a cursor through bytes it does not own and decodes values from them. The reads all go
 * through Have, which compares the wanted size with what is left before the cursor moves and sets
 * a failed flag that nothing here clears. A caller can therefore chain several reads, test the
 * outcome once and then call Fail to put a name to the problem.
 */
#include "core/BinaryReader.h"

#include <cstdio>
#include <cstring>

#include "core/Log.h"

cBinaryReader::cBinaryReader(std::span<const uint8_t> bytes, std::string name)
    : m_bytes(bytes), m_name(std::move(name)) {}

// A null pointer gives an empty span whatever size says, so the first read of a value fails
// instead of touching memory.
cBinaryReader::cBinaryReader(const void* bytes, size_t size, std::string name)
    : m_bytes(static_cast<const uint8_t*>(bytes), bytes ? size : 0), m_name(std::move(name)) {}

// Comparing with the bytes left, not adding count to the position, means a huge count cannot
// overflow. The position never passes the end, so Remaining cannot wrap either.
bool cBinaryReader::Have(size_t count) {
    if (!m_failed && count <= Remaining())
        return true;
    m_failed = true;
    return false;
}

bool cBinaryReader::ReadU8(uint8_t& value) {
    value = 0;
    if (!Have(1))
        return false;
    value = m_bytes[m_position++];
    return true;
}

bool cBinaryReader::ReadU16(uint16_t& value) {
    value = 0;
    if (!Have(2))
        return false;
    const uint8_t* p = m_bytes.data() + m_position;
    value = static_cast<uint16_t>(p[0] | p[1] << 8);
    m_position += 2;
    return true;
}

bool cBinaryReader::ReadU32(uint32_t& value) {
    value = 0;
    if (!Have(4))
        return false;
    const uint8_t* p = m_bytes.data() + m_position;
    value = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    m_position += 4;
    return true;
}

bool cBinaryReader::ReadI32(int32_t& value) {
    uint32_t bits = 0;
    const bool ok = ReadU32(bits);
    value = static_cast<int32_t>(bits);
    return ok;
}

bool cBinaryReader::ReadFloat(float& value) {
    uint32_t bits = 0;
    const bool ok = ReadU32(bits);
    std::memcpy(&value, &bits, sizeof value);
    return ok;
}

bool cBinaryReader::ReadBool(bool& value) {
    uint8_t byte = 0;
    const bool ok = ReadU8(byte);
    value = byte != 0;
    return ok;
}

bool cBinaryReader::ReadBytes(void* out, size_t count) {
    if (!Have(count)) {
        // Clears the caller's buffer so that a missed return value yields zeros, not leftovers.
        if (out && count > 0)
            std::memset(out, 0, count);
        return false;
    }
    // For zero bytes both pointers may be null, which memcpy does not allow.
    if (count > 0)
        std::memcpy(out, m_bytes.data() + m_position, count);
    m_position += count;
    return true;
}

bool cBinaryReader::ReadView(std::span<const uint8_t>& out, size_t count) {
    out = {};
    if (!Have(count))
        return false;
    out = m_bytes.subspan(m_position, count);
    m_position += count;
    return true;
}

bool cBinaryReader::ReadString(std::string& text) {
    text.clear();
    // Remembered so that a text that does not fit gives back its length field too. At position 8,
    // a length of 100 with 10 bytes behind it returns the cursor to 8, not 12.
    const size_t start = m_position;
    uint32_t length = 0;
    if (!ReadU32(length))
        return false;
    if (!Have(length)) {
        m_position = start;
        return false;
    }
    text.assign(reinterpret_cast<const char*>(m_bytes.data() + m_position), length);
    m_position += length;
    return true;
}

bool cBinaryReader::ReadWideString(std::u16string& text) {
    text.clear();
    const size_t start = m_position;
    uint32_t count = 0;
    if (!ReadU32(count))
        return false;
    // Widened before doubling, since the product of a large count may not fit 32 bits.
    if (!Have(size_t(count) * 2)) {
        m_position = start;
        return false;
    }
    text.resize(count);
    const uint8_t* p = m_bytes.data() + m_position;
    for (uint32_t i = 0; i < count; ++i)
        text[i] = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
    m_position += size_t(count) * 2;
    return true;
}

bool cBinaryReader::Skip(size_t count) {
    if (!Have(count))
        return false;
    m_position += count;
    return true;
}

// Seeking exactly to Size() is allowed and leaves nothing to read. An earlier failure blocks even
// a valid position, so seeking is no way to recover.
bool cBinaryReader::Seek(size_t position) {
    if (m_failed || position > Size()) {
        m_failed = true;
        return false;
    }
    m_position = position;
    return true;
}

bool cBinaryReader::Fail(const char* what) {
    m_failed = true;
    // Only the first message is kept, as later failures usually follow from it. Failed reads do
    // not move the cursor, so the logged position is where the bad item began or where the last
    // good read ended.
    if (m_error.empty()) {
        char line[64];
        std::snprintf(line, sizeof line, " at 0x%zx", m_position);
        m_error = m_name + ": bad " + (what ? what : "data") + line;
        LOG_ERROR("%s", m_error.c_str());
    }
    return false;
}
