/*
 * Turns numbers, flags, texts and tables of texts into bytes on a cStream and back. The writers
 * split each number with shifts, so the host's byte order does not matter, and consult one
 * process-wide swap flag that has to stay the same for a whole output. The readers assemble values
 * low byte first and check a stored count against the bytes the stream still holds before they
 * allocate. Failure travels up as false, and whatever was written or consumed by then stays so.
 * The checksum at the end works on plain memory and shares nothing with the streams.
 */
#include "core/BinaryEncoding.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/Log.h"

namespace {

std::atomic<bool> g_byteSwap{false};

// An empty block succeeds without touching the stream. The cast cannot cut the count, because
// callers pass either small fixed sizes or lengths that went through CheckLength.
bool WriteBytes(cStream& stream, const void* bytes, size_t count) {
    return count == 0 || stream.Write(bytes, static_cast<uint32_t>(count)) == count;
}

// Asks again after a short read, so a stream may deliver the bytes in pieces; only a read of zero
// bytes ends the attempt. The bytes fetched before such a failure remain consumed.
bool ReadBytes(cStream& stream, void* bytes, uint32_t count) {
    uint8_t* out = static_cast<uint8_t*>(bytes);
    uint32_t done = 0;
    while (done < count) {
        const uint32_t got = stream.Read(out + done, count - done);
        if (got == 0)
            return false;
        done += got;
    }
    return true;
}

// Multi-byte values in the order the writers store them.
void Store16(uint8_t* out, uint16_t value, bool swap) {
    // 0x1234 is stored as 34 12, or as 12 34 when swapped.
    out[swap ? 1 : 0] = static_cast<uint8_t>(value);
    out[swap ? 0 : 1] = static_cast<uint8_t>(value >> 8);
}

void Store32(uint8_t* out, uint32_t value, bool swap) {
    for (int i = 0; i < 4; ++i)
        out[swap ? 3 - i : i] = static_cast<uint8_t>(value >> (8 * i));
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t Load32(const uint8_t* in) {
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

// A length or count that the 32-bit field cannot hold is refused rather than cut.
bool CheckLength(size_t length, const char* what) {
    if (length <= 0xFFFFFFFFu)
        return true;
    LOG_ERROR("binary encoding: %s of %zu is too long to store", what, length);
    return false;
}

}  // namespace

void SetByteSwap(bool swap) {
    // Relaxed order protects the flag alone. It does not make other data written by this thread
    // visible to a thread that sees the new value.
    g_byteSwap.store(swap, std::memory_order_relaxed);
}

bool IsByteSwap() {
    return g_byteSwap.load(std::memory_order_relaxed);
}

bool WriteU32(cStream& stream, uint32_t value) {
    uint8_t bytes[4];
    Store32(bytes, value, IsByteSwap());
    return WriteBytes(stream, bytes, sizeof bytes);
}

bool WriteFloat(cStream& stream, float value) {
    uint32_t bits;
    // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and is stored as
    // 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    return WriteU32(stream, bits);
}

bool WriteBool(cStream& stream, bool value) {
    const uint8_t byte = value ? 1 : 0;
    return WriteBytes(stream, &byte, 1);
}

bool WriteString(cStream& stream, const std::string& text) {
    if (!CheckLength(text.size(), "text"))
        return false;
    return WriteU32(stream, static_cast<uint32_t>(text.size())) &&
           WriteBytes(stream, text.data(), text.size());
}

bool WriteWideString(cStream& stream, const std::u16string& text) {
    // The stored count is in units, not bytes: a text of 3 units is followed by 6 bytes.
    if (!CheckLength(text.size(), "wide text") || !WriteU32(stream, static_cast<uint32_t>(text.size())))
        return false;
    const bool swap = IsByteSwap();
    // Units are encoded through this buffer, 256 at a time, which avoids a heap copy of the text.
    // 600 units go out as 256, 256 and 88.
    uint8_t chunk[512];
    size_t done = 0;
    while (done < text.size()) {
        const size_t n = std::min(text.size() - done, sizeof chunk / 2);
        for (size_t i = 0; i < n; ++i)
            Store16(chunk + 2 * i, static_cast<uint16_t>(text[done + i]), swap);
        if (!WriteBytes(stream, chunk, 2 * n))
            return false;
        done += n;
    }
    return true;
}

bool WriteStringTable(cStream& stream, const std::vector<std::string>& texts) {
    if (!CheckLength(texts.size(), "text table") || !WriteU32(stream, static_cast<uint32_t>(texts.size())))
        return false;
    for (const std::string& text : texts)
        if (!WriteString(stream, text))
            return false;
    return true;
}

bool ReadU32(cStream& stream, uint32_t& value) {
    uint8_t bytes[4];
    if (!ReadBytes(stream, bytes, sizeof bytes)) {
        value = 0;
        return false;
    }
    value = Load32(bytes);
    return true;
}

bool ReadFloat(cStream& stream, float& value) {
    uint32_t bits = 0;
    const bool ok = ReadU32(stream, bits);
    // ReadU32 leaves bits at zero when it fails, so value becomes 0.0f here and not something
    // stale.
    std::memcpy(&value, &bits, sizeof value);
    return ok;
}

bool ReadBool(cStream& stream, bool& value) {
    uint8_t byte = 0;
    const bool ok = ReadBytes(stream, &byte, 1);
    value = byte != 0;
    return ok;
}

bool ReadPackString(cStream& stream, std::string& text) {
    text.clear();
    uint32_t length = 0;
    if (!ReadU32(stream, length))
        return false;
    // Has to come before the resize, or a damaged length could demand almost 4 GB.
    if (length > stream.Remaining()) {
        LOG_ERROR("binary encoding: text of %u bytes with %u bytes left", length, stream.Remaining());
        return false;
    }
    text.resize(length);
    if (!ReadBytes(stream, text.data(), length)) {
        text.clear();
        return false;
    }
    return true;
}

bool ReadWideString(cStream& stream, std::u16string& text) {
    text.clear();
    uint32_t count = 0;
    if (!ReadU32(stream, count))
        return false;
    // Halving the bytes left avoids doubling the count, which could wrap in 32 bits: 0x80000001
    // units would look like 2 bytes.
    if (count > stream.Remaining() / 2) {
        LOG_ERROR("binary encoding: wide text of %u units with %u bytes left", count, stream.Remaining());
        return false;
    }
    text.resize(count);
    uint8_t chunk[512];
    size_t done = 0;
    while (done < count) {
        const size_t n = std::min<size_t>(count - done, sizeof chunk / 2);
        if (!ReadBytes(stream, chunk, static_cast<uint32_t>(2 * n))) {
            text.clear();
            return false;
        }
        // Units are taken as stored; surrogate pairs are not checked.
        for (size_t i = 0; i < n; ++i)
            text[done + i] = static_cast<char16_t>(chunk[2 * i] | chunk[2 * i + 1] << 8);
        done += n;
    }
    return true;
}

bool ReadStringTable(cStream& stream, std::vector<std::string>& texts) {
    texts.clear();
    uint32_t count = 0;
    if (!ReadU32(stream, count))
        return false;
    // Every element holds at least its 4-byte length.
    if (count > stream.Remaining() / 4) {
        LOG_ERROR("binary encoding: text table of %u entries with %u bytes left", count, stream.Remaining());
        return false;
    }
    texts.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        std::string text;
        if (!ReadPackString(stream, text)) {
            // One bad entry discards the whole table, so a caller gets either all the texts or
            // none.
            texts.clear();
            return false;
        }
        texts.push_back(std::move(text));
    }
    return true;
}

// a is 1 plus the sum of the bytes, b the sum of the values a takes after each byte, both modulo
// kBase. The single byte 0x61 gives a = b = 98, so the result is 0x00620062.
uint32_t Adler32(const void* bytes, size_t length) {
    constexpr uint32_t kBase = 65521;
    // The most bytes that can be summed before b may overflow 32 bits
    // (255 n (n + 1) / 2 + (n + 1) (kBase - 1) <= 2^32 - 1).
    constexpr size_t kMaxRun = 5552;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint32_t a = 1, b = 0;
    while (length > 0) {
        size_t run = std::min(length, kMaxRun);
        length -= run;
        // Blocks of 16 only save loop overhead. A full run is 347 such blocks exactly, so the byte
        // loop below has work only in the last, shorter run.
        while (run >= 16) {
            for (int i = 0; i < 16; ++i) {
                a += p[i];
                b += a;
            }
            p += 16;
            run -= 16;
        }
        while (run-- > 0) {
            a += *p++;
            b += a;
        }
        // Reducing once per run is enough, and it restores what the kMaxRun bound assumes: both
        // sums start the next run below kBase.
        a %= kBase;
        b %= kBase;
    }
    return b << 16 | a;
}
