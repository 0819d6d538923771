#pragma once
// The one way outside bytes are read: a cursor over a byte span that checks
// what is left before every read, so a short or lying file fails in one place
// with one message naming it:
//
//   cBinaryReader in(bytes, "data1.pack");
//   uint32_t count = 0;
//   if (!in.ReadU32(count) || count > in.Remaining() / kEntrySize)
//       return in.Fail("entry table");   // "data1.pack: bad entry table at 0x1c"
//
// Values are little-endian and unaligned, as every stored format keeps them.
// A read that does not fit leaves the position where it was, fills the out
// value with zero (or empties it) and puts the reader in the failed state, in
// which every later read, skip or seek returns false; the caller names what
// was wrong with Fail. The bytes are not copied: they must outlive the reader.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

class cBinaryReader {
public:
    // name is used in messages only (a file or resource name).
    cBinaryReader(std::span<const uint8_t> bytes, std::string name);
    cBinaryReader(const void* bytes, size_t size, std::string name);

    bool ReadU8(uint8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadFloat(float& value);
    // One byte; any non-zero value is true.
    bool ReadBool(bool& value);
    bool ReadBytes(void* out, size_t count);
    // The next count bytes without copying them.
    bool ReadView(std::span<const uint8_t>& out, size_t count);
    // u32 byte length, then the bytes.
    bool ReadString(std::string& text);
    // u32 count of UTF-16 units, then the units.
    bool ReadWideString(std::u16string& text);

    bool Skip(size_t count);
    // To an absolute position, at most Size().
    bool Seek(size_t position);

    size_t Position() const { return m_position; }
    size_t Remaining() const { return m_bytes.size() - m_position; }
    size_t Size() const { return m_bytes.size(); }
    const std::string& GetName() const { return m_name; }

    // Logs "<name>: bad <what> at 0x<position>" at error level, the first
    // time only, puts the reader in the failed state and returns false.
    bool Fail(const char* what);
    bool IsFailed() const { return m_failed; }
    // The message Fail logged, empty before that.
    const std::string& GetError() const { return m_error; }

private:
    // True when count more bytes can be read; else enters the failed state.
    bool Have(size_t count);

    std::span<const uint8_t> m_bytes;
    size_t m_position = 0;
    std::string m_name;
    std::string m_error;
    bool m_failed = false;
};
