// The text forms of the player files. A ".profile" file and the common
// record inside "profiles.data" share the record layout:
//   u32 format, u32 game data version,
//   options (player profiles only): f32 sound, f32 music, u8 system cursor,
//     from format 101 u8 hardware cursor and u8 windowed, from 106 u8 low
//     quality, from 104 u8 widescreen (in this order),
//   from format 102 the listener blocks: u32 count, then per block i32 id,
//     i32 block version (from format 103), u32 size and the bytes,
//   the derived data: a profile's game part; in the common record the
//     high-score table (game/state/HighScoreFormat.h), from game data
//     version 2 on (version 1 records hold none).
// Both files sit in the checked container (u32 length, u32 Adler-32, the
// payload); an index without one is read in the older layout, as the game
// reads it; the older layout's common record is the table alone.

#include "tools/profile_dump/ProfileDump.h"

#include "core/BinaryReader.h"
#include "core/FileSystem.h"
#include "core/MemoryStream.h"
#include "core/TextConvert.h"
#include "engine/profiles/CheckedFile.h"
#include "engine/profiles/ProfileIndex.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/profiles/SaveRecord.h"
#include "game/state/GameProfile.h"
#include "game/state/HighScoreFormat.h"
#include "tools/save_dump/SaveDump.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// Each constant is the first format that has the field or block, so the tests below are all "at
// least" or "below" comparisons.
constexpr uint32_t kFormatHardwareCursor = 101;
constexpr uint32_t kFormatBlocks = 102;
constexpr uint32_t kFormatBlockVersions = 103;
constexpr uint32_t kFormatWidescreen = 104;
constexpr uint32_t kFormatLowQuality = 106;

// Two blanks per level. The indent must not be negative, as the cast would turn it into an
// enormous count.
void Line(std::string& out, int indent, const std::string& text) {
    out.append(static_cast<size_t>(indent) * 2, ' ');
    out += text;
    out += '\n';
}

// Six significant digits hide the error of widening a float: a stored 0.8 prints as 0.8, not
// 0.800000011920929.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Quoted, with bytes outside printable ASCII escaped, so a damaged name
// shows what it holds.
std::string Quote(const std::u16string& name) {
    std::string text = "\"";
    // Works on UTF-8 bytes, so "é" shows as \xc3\xa9. The byte has to be unsigned, or values from
    // 0x80 up would be sign-extended and print as eight digits. The quote and the backslash are
    // escaped too, so the closing quote and the escapes stay unambiguous.
    for (unsigned char byte : WideToUtf8String(name)) {
        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
            text += static_cast<char>(byte);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            text += escape;
        }
    }
    return text + "\"";
}

const char* Flag(bool value) {
    return value ? "true" : "false";
}

// The checked container around the bytes: true with the payload in out.
bool OpenContainer(const std::vector<uint8_t>& bytes, cMemoryStream& payload) {
    cMemoryStream file;
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Writing leaves the position at the end, so the stream has to be rewound before it can be
    // read.
    file.Seek(0, eSeekOrigin::Start);
    return ReadChecked(file, payload);
}

// The label serves twice, as the text of the line and as the message when the read fails.
bool ReadFlagLine(cBinaryReader& in, const char* what, std::string& out, int indent) {
    bool value = false;
    if (!in.ReadBool(value))
        return in.Fail(what);
    Line(out, indent, std::string(what) + ": " + Flag(value));
    return true;
}

// The fields carry no tags, so each format test decides where all later bytes are read from; a
// wrong one would shift the rest of the record. Format 100 ends after the system cursor, while 104
// adds the hardware cursor, windowed and widescreen. Lines are written as the values are read, so
// a damaged record still shows everything up to the break.
bool DumpOptions(cBinaryReader& in, uint32_t format, std::string& out, int indent) {
    Line(out, indent, "options:");
    float sound = 0.0f, music = 0.0f;
    if (!in.ReadFloat(sound) || !in.ReadFloat(music))
        return in.Fail("volumes");
    Line(out, indent + 1, "sound volume: " + Number(sound));
    Line(out, indent + 1, "music volume: " + Number(music));
    if (!ReadFlagLine(in, "system cursor", out, indent + 1))
        return false;
    if (format >= kFormatHardwareCursor) {
        if (!ReadFlagLine(in, "hardware cursor", out, indent + 1) ||
            !ReadFlagLine(in, "windowed", out, indent + 1))
            return false;
        // Low quality came with a later format than widescreen but is stored before it, so this
        // test must stay ahead of the widescreen one.
        if (format >= kFormatLowQuality && !ReadFlagLine(in, "low quality", out, indent + 1))
            return false;
    }
    return format < kFormatWidescreen || ReadFlagLine(in, "widescreen", out, indent + 1);
}

bool DumpBlocks(cBinaryReader& in, uint32_t format, std::string& out, int indent) {
    // Older formats don't even hold a count, so nothing is consumed here.
    if (format < kFormatBlocks) {
        Line(out, indent, "listener blocks: none in this format");
        return true;
    }
    const bool versioned = format >= kFormatBlockVersions;
    // Id, version and size take 4 bytes each; without the version, 8 bytes remain.
    const size_t blockHeader = versioned ? 12 : 8;
    uint32_t count = 0;
    // Every block needs at least its header, so 100 bytes left allow no more than 8 versioned
    // blocks. A damaged count is refused at once rather than looped over, and dividing avoids the
    // overflow a multiplication could have.
    if (!in.ReadU32(count) || count > in.Remaining() / blockHeader)
        return in.Fail("listener block count");
    Line(out, indent, "listener blocks: " + std::to_string(count));
    for (uint32_t i = 0; i < count; ++i) {
        int32_t id = 0, version = 0;
        uint32_t size = 0;
        // The blocks' contents are stepped over, not shown. In format 102 no version is read, and
        // the line shows version 0.
        if (!in.ReadI32(id) || (versioned && !in.ReadI32(version)) || !in.ReadU32(size) || !in.Skip(size))
            return in.Fail("listener block");
        Line(out, indent + 1,
             "id " + std::to_string(id) + " version " + std::to_string(version) + " size " +
                 std::to_string(size));
    }
    return true;
}

// The record at the reader's position up to its derived data; its game
// data version in dataVersion.
bool DumpRecordHead(cBinaryReader& in, bool withOptions, std::string& out, int indent,
                    uint32_t& dataVersion) {
    uint32_t format = 0;
    // On success the reader ends on the first byte of the derived data. Both callers rely on that
    // when they take in.Position() as the start of what follows.
    if (!in.ReadU32(format) || !in.ReadU32(dataVersion))
        return in.Fail("record header");
    Line(out, indent, "format: " + std::to_string(format));
    Line(out, indent, "game data version: " + std::to_string(dataVersion));
    if (withOptions && !DumpOptions(in, format, out, indent))
        return false;
    return DumpBlocks(in, format, out, indent);
}

// Puts finished text under a heading by indenting it line by line. A last line without a line
// break is still written, and a closing line break adds no empty line.
void Indented(const std::string& text, int indent, std::string& out) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        Line(out, indent, text.substr(start, end - start));
        start = end + 1;
    }
}

// The high-score table at the stream's position, for a common record of
// that data version.
bool DumpHighScores(cStream& stream, int32_t dataVersion, std::string& out) {
    // A version without a table is a normal case: it consumes nothing and counts as success,
    // unlike a damaged table.
    if (!HighScoreDataHasTable(dataVersion)) {
        Line(out, 1, "high scores: none stored in this version");
        return true;
    }
    sHighScoreData data;
    std::string error;
    if (!ReadHighScoreData(stream, dataVersion, data, error)) {
        Line(out, 1, "high scores: damaged (" + error + ")");
        return false;
    }
    Line(out, 1,
         "high scores: " + std::to_string(data.records.size()) + " (flags " +
             std::to_string(data.flags.size()) + ")");
    for (const auto& [score, name] : data.records)
        Line(out, 2, std::to_string(score) + " " + Quote(name));
    return true;
}

// The common record in the index's stream: its header, blocks and table,
// the stream stepped over exactly the bytes they take.
bool DumpCommonRecord(cStream& stream, std::string& out) {
    // The binary reader works on a block of memory, and the record's length isn't known
    // beforehand, so everything left in the stream is copied. The start is kept to turn the
    // reader's position back into one of the stream.
    const uint32_t start = stream.GetPosition();
    std::vector<uint8_t> rest(stream.Remaining());
    if (!rest.empty() && stream.Read(rest.data(), static_cast<uint32_t>(rest.size())) != rest.size())
        return false;
    cBinaryReader in(rest.data(), rest.size(), "the common record");
    uint32_t dataVersion = 0;
    const bool ok = DumpRecordHead(in, false, out, 1, dataVersion);
    if (!ok)
        Line(out, 1, in.GetError());
    // Reading the copy moved the stream to its end. Here it goes back to just behind the head:
    // with a start of 20 and a head of 12 bytes (format, data version, a block count of 0), to 32,
    // where the high-score table is read. A damaged head skips the table.
    stream.Seek(static_cast<int32_t>(start + in.Position()), eSeekOrigin::Start);
    return ok && DumpHighScores(stream, static_cast<int32_t>(dataVersion), out);
}

// What one reading of an index gives. A default object looks like a good index without names, and
// DumpProfileFolder counts on that when the index file is missing. The common record's text is
// kept apart so that it can be printed after the index's own header lines.
struct sIndexText {
    eIndexRead result = eIndexRead::Read;
    bool framed = false;
    sProfileIndex index;
    std::string common;
};

// Tries the checked container first and falls back to the raw bytes. The framed flag goes along to
// ReadProfileIndex, so the stream and the layout it is read in always match.
sIndexText ReadIndex(const std::vector<uint8_t>& bytes) {
    sIndexText text;
    cMemoryStream payload;
    text.framed = OpenContainer(bytes, payload);
    cMemoryStream raw;
    raw.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    raw.Seek(0, eSeekOrigin::Start);
    // The older layout's common data has no header: the table alone.
    text.result = ReadProfileIndex(
        text.framed ? static_cast<cStream&>(payload) : static_cast<cStream&>(raw), text.framed,
        kDumpIndexVersion, true,
        [&text](cStream& stream, bool headerless) {
            // Appends to text.common while the index is still being read, since the common data
            // lies inside the index's stream. The headerless table has no data version to read, so
            // -1 is passed instead.
            return headerless ? DumpHighScores(stream, -1, text.common)
                              : DumpCommonRecord(stream, text.common);
        },
        text.index);
    return text;
}

// False means the file couldn't be opened. An empty file gives true and no bytes.
bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

}  // namespace

bool DumpProfileIndex(const std::vector<uint8_t>& bytes, const std::string& name, std::string& out) {
    Line(out, 0, "index: " + name);
    const sIndexText text = ReadIndex(bytes);
    Line(out, 0,
         text.framed
             ? "container: checked"
             : "container: none or damaged (cut short, or its checksum differs); read as the older layout");
    const sProfileIndex& index = text.index;
    // Without the magic the dump ends here, before any format or version line.
    if (text.result == eIndexRead::NoMagic) {
        Line(out, 0, "not read on: " + std::string(IndexReadText(text.result)));
        return false;
    }
    Line(out, 0, "format: " + std::to_string(index.format));
    Line(out, 0, "index version: " + std::to_string(index.indexVersion));
    if (text.framed)
        Line(out, 0, "game data version: " + std::to_string(index.gameDataVersion));
    Line(out, 0, std::string("common record: ") + (index.hasCommon ? "present" : "none"));
    // Added before the result is tested, so a damaged common record still shows how far it could
    // be read.
    out += text.common;
    if (text.result != eIndexRead::Read) {
        Line(out, 0, "not read on: " + std::string(IndexReadText(text.result)));
        return false;
    }
    Line(out, 0, "names: " + std::to_string(index.names.size()));
    // The file name is worked out from the player's name; no check is made here that the file
    // exists.
    for (const std::u16string& player : index.names)
        Line(out, 1, Quote(player) + " file " + ProfileFileName(player));
    Line(out, 0, "current: " + Quote(index.current));
    return true;
}

bool DumpProfileFile(const std::vector<uint8_t>& bytes, const std::string& name, std::string& out) {
    Line(out, 0, "profile: " + name);
    cMemoryStream payload;
    // Unlike the index, a profile has no older layout to fall back on, so a bad container ends the
    // dump.
    if (!OpenContainer(bytes, payload)) {
        Line(out, 0, "container: damaged (cut short, or its checksum differs)");
        return false;
    }
    Line(out, 0, "container: checked, " + std::to_string(payload.GetSize()) + " payload bytes");
    cBinaryReader in(payload.GetData(), payload.GetSize(), name);
    uint32_t dataVersion = 0;
    if (!DumpRecordHead(in, true, out, 0, dataVersion)) {
        Line(out, 0, "damaged: " + in.GetError());
        return false;
    }
    cGameProfile profile;
    std::string error;
    // The game part is everything behind the record head. An empty one is a valid profile and ends
    // the dump with success; a damaged one ends it with failure; only a loaded one goes on to the
    // text below.
    switch (profile.ReadGamePart(payload.GetData() + in.Position(), in.Remaining(), name, &error)) {
    case eGamePartRead::Empty:
        Line(out, 0, "game part: none");
        return true;
    case eGamePartRead::Damaged:
        Line(out, 0, "game part: damaged: " + error);
        return false;
    case eGamePartRead::Loaded:
        break;
    }
    Line(out, 0, "game part:");
    // DumpGameProfile writes into a string of its own so that its lines can be moved one level in,
    // under the heading.
    std::string game;
    DumpGameProfile(profile, game);
    Indented(game, 1, out);
    return true;
}

// Compares the index with the profile files in the folder, in both directions: each file with the
// name it belongs to, then the listed names that have no file. The profiles' contents aren't
// checked. Only a missing folder gives false; a missing or unreadable index is reported and the
// files are still listed.
bool DumpProfileFolder(const std::string& folder, std::string& out) {
    if (!FolderExists(folder)) {
        Line(out, 0, "folder: " + folder + " does not exist");
        return false;
    }
    Line(out, 0, "folder: " + folder);
    std::vector<uint8_t> bytes;
    sIndexText text;
    const bool hasIndex = ReadFileBytes(JoinPath(folder, cProfileManager::kIndexFile), bytes);
    if (!hasIndex) {
        Line(out, 0, std::string("index: ") + cProfileManager::kIndexFile + " missing");
    } else {
        text = ReadIndex(bytes);
        if (text.result == eIndexRead::Read)
            Line(out, 0,
                 std::string("index: ") + cProfileManager::kIndexFile + ", " +
                     std::to_string(text.index.names.size()) + " names, current " +
                     Quote(text.index.current));
        else
            Line(out, 0,
                 std::string("index: ") + cProfileManager::kIndexFile + ": " + IndexReadText(text.result));
    }
    // Also true when the index file is missing; the name list is empty then, so every file comes
    // out as not listed.
    const bool listed = text.result == eIndexRead::Read;

    const cDirectoryListing files(JoinPath(folder, "*" + std::string(kProfileExtension)), false);
    // The pattern ends in the extension, so each name found is at least that long and the
    // subtraction for the stem can't wrap.
    std::vector<std::u16string> withFile;
    Line(out, 0, "profile files: " + std::to_string(files.GetFiles().size()));
    for (const cDirectoryEntry& file : files.GetFiles()) {
        const std::string& fileName = file.m_fileName;
        const std::string stem = fileName.substr(0, fileName.size() - kProfileExtension.size());
        std::string line;
        bool found = false;
        // The search doesn't stop at a match: every listed name that maps to this file goes into
        // withFile, and the line shows the last of them. With an unreadable index, no name is
        // tried.
        for (const std::u16string& player : listed ? text.index.names : std::vector<std::u16string>()) {
            if (ProfileFileName(player) != fileName)
                continue;
            found = true;
            withFile.push_back(player);
            line = Quote(player) + " " + fileName;
            if (player == text.index.current)
                line += " (current)";
        }
        // A file that no listed name maps to gets its name from the first source that has one: the
        // name kept beside it, then the decoded file stem, and failing both a "?". For a listed
        // file, kept stays empty and the line made above stands.
        std::u16string decoded;
        const std::u16string kept =
            found ? std::u16string() : ReadKeptProfileName(JoinPath(folder, ""), fileName);
        if (!kept.empty())
            line = Quote(kept) + " " + fileName + " (not listed; the name is kept in " +
                   ProfileNameFileOf(fileName) + ")";
        else if (!found && ProfileNameFromFileStem(stem, decoded))
            line = Quote(decoded) + " " + fileName + " (not listed; the name is read from the file name)";
        else if (!found)
            line = "? " + fileName + " (not listed; the file name holds no name)";
        Line(out, 1, line);
    }
    // Needs an index that was read through. A listed player without a file is reported as a plain
    // state, not as an error.
    if (listed)
        for (const std::u16string& player : text.index.names)
            if (std::find(withFile.begin(), withFile.end(), player) == withFile.end())
                Line(out, 1, Quote(player) + " (listed, no file yet)");
    return true;
}
