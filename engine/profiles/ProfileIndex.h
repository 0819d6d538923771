#pragma once
// The layouts of the profile index "profiles.data" and of the save-slot index
// "saveslots.data", their readers and writers, and the two name helpers the
// profile manager builds on: the case-blind form of a player's name and the
// way back from a ".profile" file name to the name it was made from. Kept
// apart from the manager so that the parsers run on any stream, without
// files or services (the fuzz target and the developer tool use them so).
//
// "profiles.data", the payload of a checked container:
//   u32 magic "PRFL", u32 format, u32 index version, u32 game data version,
//   u8 common record present, [the common record], u32 name count,
//   the names (u32 count of UTF-16 units, the units), the current name.
// The older layout, without a container:
//   u32 magic "PRFL", u32 index version, [the common record's data without
//   a header], u32 name count, the names, the current name.
// "saveslots.data", without a container:
//   u32 magic "PRFL", u32 format, u32 index version, u32 slot count, the names.
//
// Readers trust nothing: every count and length is held against the bytes
// left before anything is allocated. Pure functions; any thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class cStream;

// "PRFL" read as a little-endian 32-bit value.
constexpr uint32_t kProfileIndexMagic = 0x4C465250;
// Index formats below this number predate the current layout.
constexpr int32_t kOldestIndexFormat = 100;

struct sProfileIndex {
    int32_t format = 0;  // 0 for the older layout
    int32_t indexVersion = 0;
    int32_t gameDataVersion = 0;
    bool hasCommon = false;
    std::vector<std::u16string> names;
    std::u16string current;
};

enum class eIndexRead {
    Read,
    NoMagic,       // not an index at all (a damaged container read raw, say)
    OldFormat,     // format number below kOldestIndexFormat
    OtherVersion,  // an index version other than the expected one
    Damaged        // cut short, a count beyond the bytes left, a bad common record
};

const char* IndexReadText(eIndexRead result);

// Reads the common record at the stream's position; headerless for the
// older layout. False when the record is damaged.
using cCommonRecordReader = std::function<bool(cStream& stream, bool headerless)>;
// Writes the common record; false when it could not be written.
using cCommonRecordWriter = std::function<bool(cStream& stream)>;

// framed: the payload of a valid container (current layout), else the raw
// file (older layout). The older layout holds the common record when
// commonInOlder is set. A stored common record without a reader cannot be
// stepped over and reads as Damaged. out holds what was read before a
// failure (the header fields), never names of a failed read.
eIndexRead ReadProfileIndex(cStream& in, bool framed, int32_t expectedIndexVersion, bool commonInOlder,
                            const cCommonRecordReader& readCommon, sProfileIndex& out);
// The current layout, the payload only (the caller puts it in a container).
// A null writer stores "no common record".
bool WriteProfileIndex(cStream& out, const sProfileIndex& index, const cCommonRecordWriter& writeCommon);

bool ReadSlotIndex(cStream& in, int32_t expectedIndexVersion, std::vector<std::u16string>& names);
bool WriteSlotIndex(cStream& out, int32_t format, int32_t indexVersion,
                    const std::vector<std::u16string>& names);

// The name with letter case removed, for comparing players' names: ASCII,
// the Latin-1 and Latin Extended-A letters, basic Greek and Cyrillic capitals
// become small letters. The same on every system: the user's locale is never
// consulted.
std::u16string FoldNameCase(std::u16string_view name);

// A name a player file can be made for and read back from: not empty, no
// control characters, and UTF-16 that survives the way through UTF-8 (no
// lone surrogates).
bool IsSavableProfileName(std::u16string_view name);
// The name a shortened player file was made for, from the name file kept
// beside it in the folder (which ends with a separator); empty when that is
// missing or names another file.
std::u16string ReadKeptProfileName(const std::string& folder, const std::string& fileName);

// The name a ".profile" file was made from (the file name without its
// extension: the name's UTF-8 bytes as signed decimal numbers, run together).
// The digits carry no separators, so the reading accepts only bytes a typed
// name can hold (no control characters) that form valid UTF-8; false when
// the text decodes to no such name or to more than one, and for a stem too
// long to be unshortened (see ProfileFileName).
bool ProfileNameFromFileStem(std::string_view stem, std::u16string& name);
