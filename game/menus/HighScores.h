#pragma once
// The table of the ten best scores on this computer, shared by all players.
// It is also the common record of "profiles.data": the profile manager
// writes and reads it with the names of the players (layout in
// game/state/HighScoreFormat.h).
//
// A new table holds ten default entries: the name of the n-th is "%" and n
// in two digits ("%01" to "%10"), shown as the localised text
// "high_scores/record_name_NN"; its score is the number in the localised
// text "high_scores/record_value_NN" (0 when missing or not a number). The
// stored table keeps the placeholders, never the localised names.
//
// A player whose name begins with "%" is stored with one more "%" in front,
// so their name can never be taken for a default entry's placeholder; the
// display shows it as typed.
//
// A singleton made on first use (GetHighScores). Main thread only, but for
// GetRecords (see there).

#include "core/Singleton.h"
#include "engine/profiles/SaveRecord.h"
#include "game/state/HighScoreFormat.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Highest score first; equal scores in the order they were entered.
using tHighScoreTable = std::multimap<int32_t, std::u16string, std::greater<int32_t>>;

class cHighScores : public cSingleton<cHighScores>, public cSaveRecord {
public:
    static constexpr int kTableSize = 10;

    cHighScores();

    // Enters the score of that player: a player already listed moves up only
    // with a strictly higher score and keeps one entry; a new player takes
    // the place of the lowest entry when their score is strictly higher
    // than it. True when the table changed.
    bool AddRecord(int32_t score, const std::u16string& playerName);
    // A copy of the table as the player sees it: default entries with their
    // localised names, players' names as typed. The main menu builds its
    // high-score screen on a loader thread, which reads the table this way
    // while nothing enters a score.
    tHighScoreTable GetRecords() const;
    // The table as stored.
    const tHighScoreTable& GetStoredRecords() const { return m_records; }
    // Back to the ten default entries.
    void ResetToDefaults();

    bool WriteData(cStream& stream) override;
    // False (logged) for a damaged table, which is then left as it was.
    bool ReadData(cStream& stream, int32_t dataVersion) override;

    // The stored form of a player's name, and the displayed form of a stored
    // name.
    static std::u16string StoredName(const std::u16string& playerName);
    static std::u16string DisplayName(const std::u16string& storedName);

private:
    std::vector<bool> m_flags;
    tHighScoreTable m_records;
    uint32_t m_reservedValue = 0;
};

cHighScores* GetHighScores();
