#pragma once
// The binary form of the high-score table, the data of the common record in
// "profiles.data" (after the record's header and listener blocks):
//
//   u32 flag count (18), the flags (one byte each, 1 true, 0 false),
//   u32 record count, per record in table order: i32 score, the name as
//   wide text (u32 count of UTF-16 units, the units),
//   u32 reserved value (0; absent in records of data version 0 and in the
//   headerless records of the older index layout).
//
// Records of data version 1 were written before the table was stored in the
// common record: they hold no table bytes at all.
//
// The reader trusts nothing: the flag count, the record count and each name
// length are held against the bytes left before anything is allocated, and
// a record that does not read whole leaves the output untouched. Pure
// functions; any thread.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class cStream;

// A table entry: the score and the player's name ("%" and two digits for a
// default entry).
using sHighScoreEntry = std::pair<int32_t, std::u16string>;

constexpr uint32_t kHighScoreFlagCount = 18;
// The first data version whose common record holds the table.
constexpr int32_t kHighScoreTableDataVersion = 2;

struct sHighScoreData {
    std::vector<bool> flags;
    // In table order.
    std::vector<sHighScoreEntry> records;
    uint32_t reserved = 0;
};

// Which parts a common record of this data version holds: -1 (headerless)
// and 0 the table without the reserved value, 1 nothing, 2 and later the
// table and the reserved value.
bool HighScoreDataHasTable(int32_t dataVersion);
bool HighScoreDataHasReserved(int32_t dataVersion);

// False when the stream took fewer bytes than given.
bool WriteHighScoreData(cStream& stream, const sHighScoreData& data);
// False (with the reason in error) for a count or length beyond the bytes
// left or a field cut short; out is then as it was.
bool ReadHighScoreData(cStream& stream, int32_t dataVersion, sHighScoreData& out, std::string& error);
