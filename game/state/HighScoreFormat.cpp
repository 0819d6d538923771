/*
 * Writes and reads the high-score table as a counted list of flags, a counted list of records and
 * a closing value, with the data version deciding which parts are expected. The reader takes the
 * fields in the order the writer puts them, so the two must change together.
 */
#include "game/state/HighScoreFormat.h"

#include "core/BinaryEncoding.h"

namespace {

// The least a stored record takes: its score and its name's length.
constexpr uint32_t kMinHighScoreRecordBytes = 8;

}  // namespace

bool HighScoreDataHasTable(int32_t dataVersion) {
    return dataVersion != 1;
}

bool HighScoreDataHasReserved(int32_t dataVersion) {
    // Versions -1 and 0 fail the first test and 1 fails the second, so 2 is the lowest that
    // passes.
    return dataVersion > 0 && HighScoreDataHasTable(dataVersion);
}

bool WriteHighScoreData(cStream& stream, const sHighScoreData& data) {
    bool ok = WriteU32(stream, static_cast<uint32_t>(data.flags.size()));
    // The write stands before "&& ok", so later fields are still attempted after a failure, while
    // ok stays false once it has become so.
    for (const bool flag : data.flags)
        ok = WriteBool(stream, flag) && ok;
    ok = WriteU32(stream, static_cast<uint32_t>(data.records.size())) && ok;
    for (const auto& [score, name] : data.records) {
        ok = WriteU32(stream, static_cast<uint32_t>(score)) && ok;
        ok = WriteWideString(stream, name) && ok;
    }
    return WriteU32(stream, data.reserved) && ok;
}

bool ReadHighScoreData(cStream& stream, int32_t dataVersion, sHighScoreData& out, std::string& error) {
    sHighScoreData data;
    if (!HighScoreDataHasTable(dataVersion)) {
        out = data;
        return true;
    }
    uint32_t flagCount = 0;
    if (!ReadU32(stream, flagCount) || flagCount > stream.Remaining()) {
        error = "the flag count " + std::to_string(flagCount) + " passes the bytes left";
        return false;
    }
    data.flags.resize(flagCount);
    for (uint32_t i = 0; i < flagCount; ++i) {
        bool flag = false;
        ReadBool(stream, flag);
        data.flags[i] = flag;
    }
    uint32_t recordCount = 0;
    // Dividing the bytes left, instead of multiplying the count, cannot overflow. With 20 bytes
    // left, 20 / 8 allows at most 2 records.
    if (!ReadU32(stream, recordCount) || recordCount > stream.Remaining() / kMinHighScoreRecordBytes) {
        error = "the record count " + std::to_string(recordCount) + " passes the bytes left";
        return false;
    }
    data.records.reserve(recordCount);
    for (uint32_t i = 0; i < recordCount; ++i) {
        uint32_t score = 0;
        std::u16string name;
        // The wide-text reader holds the name's length against the bytes left.
        if (!ReadU32(stream, score) || !ReadWideString(stream, name)) {
            error =
                "record " + std::to_string(i + 1) + " of " + std::to_string(recordCount) + " is cut short";
            return false;
        }
        // The cast undoes the writer's: a score of -1 is stored as 0xFFFFFFFF and comes back as
        // -1.
        data.records.emplace_back(static_cast<int32_t>(score), std::move(name));
    }
    if (HighScoreDataHasReserved(dataVersion) && !ReadU32(stream, data.reserved)) {
        error = "the reserved value is cut off";
        return false;
    }
    out = std::move(data);
    return true;
}
