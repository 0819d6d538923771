#include "engine/profiles/ProfileIndex.h"

#include "core/BinaryEncoding.h"
#include "core/File.h"
#include "core/FileSystem.h"
#include "core/Log.h"
#include "core/MemoryStream.h"
#include "core/TextConvert.h"
#include "engine/profiles/SaveRecord.h"

#include <array>
#include <memory>

namespace {

// Each stored name holds at least its 4-byte length.
constexpr uint32_t kMinNameBytes = 4;

bool ReadI32(cStream& in, int32_t& value) {
    uint32_t raw = 0;
    if (!ReadU32(in, raw))
        return false;
    value = static_cast<int32_t>(raw);
    return true;
}

bool ReadNames(cStream& in, std::vector<std::u16string>& names) {
    names.clear();
    uint32_t count = 0;
    if (!ReadU32(in, count))
        return false;
    if (count > in.Remaining() / kMinNameBytes) {
        LOG_ERROR("profile index: %u names with %u bytes left", count, in.Remaining());
        return false;
    }
    names.resize(count);
    for (std::u16string& name : names)
        if (!ReadWideString(in, name)) {
            names.clear();
            return false;
        }
    return true;
}

bool WriteNames(cStream& out, const std::vector<std::u16string>& names) {
    bool ok = WriteU32(out, static_cast<uint32_t>(names.size()));
    for (const std::u16string& name : names)
        ok = WriteWideString(out, name) && ok;
    return ok;
}

// How many more UTF-8 continuation bytes are due after the byte, given how
// many were due before it; -1 when the byte cannot stand there.
int NextUtf8State(int pending, uint8_t byte) {
    if (pending > 0)
        return (byte & 0xC0) == 0x80 ? pending - 1 : -1;
    if (byte < 0x80)
        return 0;
    if (byte >= 0xC2 && byte <= 0xDF)
        return 1;
    if (byte >= 0xE0 && byte <= 0xEF)
        return 2;
    if (byte >= 0xF0 && byte <= 0xF4)
        return 3;
    return -1;
}

// One signed decimal byte at the position: its value and length, for each
// of the up to three digit counts. Only the bytes of printable text are
// taken: 32..127 and the negative (high) bytes; "%i" never writes a
// leading zero.
struct sByteToken {
    uint8_t byte = 0;
    size_t length = 0;
};

int TokensAt(std::string_view stem, size_t pos, std::array<sByteToken, 3>& tokens) {
    const bool negative = stem[pos] == '-';
    const size_t first = negative ? pos + 1 : pos;
    int found = 0;
    int value = 0;
    for (size_t end = first; end < stem.size() && end < first + 3; ++end) {
        const char c = stem[end];
        if (c < '0' || c > '9' || (end == first && c == '0'))
            break;
        value = value * 10 + (c - '0');
        const int byte = negative ? -value : value;
        if (negative ? byte >= -128 : (byte >= 32 && byte <= 127))
            tokens[found++] = {static_cast<uint8_t>(byte & 0xFF), end + 1 - pos};
    }
    return found;
}

bool IsUpperBetween(char16_t c, char16_t first, char16_t last, bool evenUpper) {
    return c >= first && c <= last && ((c % 2 == 0) == evenUpper);
}

}  // namespace

const char* IndexReadText(eIndexRead result) {
    switch (result) {
    case eIndexRead::Read:
        return "read";
    case eIndexRead::NoMagic:
        return "not a profile index";
    case eIndexRead::OldFormat:
        return "an index format too old to read";
    case eIndexRead::OtherVersion:
        return "an index of another version";
    case eIndexRead::Damaged:
        return "damaged";
    }
    return "unknown";
}

eIndexRead ReadProfileIndex(cStream& in, bool framed, int32_t expectedIndexVersion, bool commonInOlder,
                            const cCommonRecordReader& readCommon, sProfileIndex& out) {
    out = sProfileIndex();
    uint32_t magic = 0;
    if (!ReadU32(in, magic) || magic != kProfileIndexMagic)
        return eIndexRead::NoMagic;
    if (framed) {
        if (!ReadI32(in, out.format))
            return eIndexRead::Damaged;
        if (out.format < kOldestIndexFormat)
            return eIndexRead::OldFormat;
    }
    if (!ReadI32(in, out.indexVersion))
        return eIndexRead::Damaged;
    if (out.indexVersion != expectedIndexVersion)
        return eIndexRead::OtherVersion;
    if (framed) {
        if (!ReadI32(in, out.gameDataVersion) || !ReadBool(in, out.hasCommon))
            return eIndexRead::Damaged;
    } else {
        out.hasCommon = commonInOlder;
    }
    if (out.hasCommon) {
        // The record's length is not stored: without its reader the names
        // behind it cannot be found.
        if (!readCommon) {
            LOG_ERROR("profile index: it holds a common record but nothing here can read one");
            return eIndexRead::Damaged;
        }
        if (!readCommon(in, !framed))
            return eIndexRead::Damaged;
    }
    if (!ReadNames(in, out.names) || !ReadWideString(in, out.current)) {
        out.names.clear();
        out.current.clear();
        return eIndexRead::Damaged;
    }
    return eIndexRead::Read;
}

bool WriteProfileIndex(cStream& out, const sProfileIndex& index, const cCommonRecordWriter& writeCommon) {
    bool ok = WriteU32(out, kProfileIndexMagic) && WriteU32(out, static_cast<uint32_t>(index.format)) &&
              WriteU32(out, static_cast<uint32_t>(index.indexVersion)) &&
              WriteU32(out, static_cast<uint32_t>(index.gameDataVersion)) &&
              WriteBool(out, static_cast<bool>(writeCommon));
    if (writeCommon)
        ok = writeCommon(out) && ok;
    ok = WriteNames(out, index.names) && ok;
    return WriteWideString(out, index.current) && ok;
}

bool ReadSlotIndex(cStream& in, int32_t expectedIndexVersion, std::vector<std::u16string>& names) {
    names.clear();
    uint32_t magic = 0;
    int32_t format = 0, version = 0;
    if (!ReadU32(in, magic) || magic != kProfileIndexMagic || !ReadI32(in, format) ||
        format < kOldestIndexFormat || !ReadI32(in, version) || version != expectedIndexVersion)
        return false;
    return ReadNames(in, names);
}

bool WriteSlotIndex(cStream& out, int32_t format, int32_t indexVersion,
                    const std::vector<std::u16string>& names) {
    const bool ok = WriteU32(out, kProfileIndexMagic) && WriteU32(out, static_cast<uint32_t>(format)) &&
                    WriteU32(out, static_cast<uint32_t>(indexVersion));
    return WriteNames(out, names) && ok;
}

std::u16string FoldNameCase(std::u16string_view name) {
    std::u16string out(name);
    for (char16_t& c : out) {
        if ((c >= u'A' && c <= u'Z') || (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7))
            c = static_cast<char16_t>(c + 0x20);
        else if (c == 0x0130)  // capital I with dot: its small letter is the plain i
            c = u'i';
        else if (c == 0x0178)  // capital Y with diaeresis: its small letter is in Latin-1
            c = 0x00FF;
        else if (IsUpperBetween(c, 0x0100, 0x0137, true) || IsUpperBetween(c, 0x0139, 0x0148, false) ||
                 IsUpperBetween(c, 0x014A, 0x0177, true) || IsUpperBetween(c, 0x0179, 0x017E, false))
            c = static_cast<char16_t>(c + 1);
        else if ((c >= 0x0391 && c <= 0x03AB && c != 0x03A2) || (c >= 0x0410 && c <= 0x042F))
            c = static_cast<char16_t>(c + 0x20);
        else if (c >= 0x0400 && c <= 0x040F)
            c = static_cast<char16_t>(c + 0x50);
    }
    return out;
}

bool IsSavableProfileName(std::u16string_view name) {
    if (name.empty())
        return false;
    for (const char16_t unit : name)
        if (unit < 0x20)
            return false;
    const std::u16string whole(name);
    return Utf8ToWideString(WideToUtf8String(whole)) == whole;
}

bool ProfileNameFromFileStem(std::string_view stem, std::u16string& name) {
    name.clear();
    // A stem this long was never written: such a name's file is shortened.
    if (stem.empty() || stem.size() + kProfileExtension.size() > kMaxPlayerFileName)
        return false;
    // ways[pos][pending]: how many readings (0, 1 or "2 or more") the text
    // from pos has when pending continuation bytes are due there. Filled
    // from the end, so the whole count costs a pass over the text.
    const size_t size = stem.size();
    std::vector<std::array<uint8_t, 4>> ways(size + 1, {0, 0, 0, 0});
    ways[size][0] = 1;
    std::array<sByteToken, 3> tokens;
    for (size_t pos = size; pos-- > 0;) {
        const int found = TokensAt(stem, pos, tokens);
        for (int pending = 0; pending < 4; ++pending) {
            int total = 0;
            for (int t = 0; t < found; ++t) {
                const int next = NextUtf8State(pending, tokens[t].byte);
                if (next >= 0)
                    total += ways[pos + tokens[t].length][next];
            }
            ways[pos][pending] = static_cast<uint8_t>(total > 2 ? 2 : total);
        }
    }
    if (ways[0][0] != 1)
        return false;
    std::string bytes;
    int pending = 0;
    for (size_t pos = 0; pos < size;) {
        const int found = TokensAt(stem, pos, tokens);
        int t = 0;
        while (t < found && (NextUtf8State(pending, tokens[t].byte) < 0 ||
                             ways[pos + tokens[t].length][NextUtf8State(pending, tokens[t].byte)] == 0))
            ++t;
        if (t == found)
            return false;  // cannot happen while the counts hold; never loop
        bytes += static_cast<char>(tokens[t].byte);
        pending = NextUtf8State(pending, tokens[t].byte);
        pos += tokens[t].length;
    }
    // The state walk lets overlong forms and surrogates through; a name
    // that does not survive the round trip was never written by us.
    std::u16string decoded = Utf8ToWideString(bytes);
    if (WideToUtf8String(decoded) != bytes)
        return false;
    name = std::move(decoded);
    return true;
}

std::u16string ReadKeptProfileName(const std::string& folder, const std::string& fileName) {
    const std::string path = folder + ProfileNameFileOf(fileName);
    std::unique_ptr<cFileStream> file = PathExists(path) ? OpenFileForReading(path) : nullptr;
    if (!file || !file->IsOpen())
        return {};
    cMemoryStream bytes;
    bytes.LoadFrom(*file);
    const std::u16string name =
        Utf8ToWideString(std::string_view(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize()));
    return IsSavableProfileName(name) && ProfileFileName(name) == fileName ? name : std::u16string();
}
