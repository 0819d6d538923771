#pragma once
// What the game statistics ask of the running game: the statistics block of
// the profile being played (the current player's, else the script world's
// own while no player is current: the profile the scripts and the panel
// see), its chapter flags, whether the game screen shows a location, and
// where a score goes at the end of a game.
//
// A submitted score goes to the high-score table and to the log with the
// player's name; a score that enters the table has the profile index (which
// stores the table) written at once.
//
// Ownership: the game object owns the link and installs it for its lifetime
// (the statistics service outlives the game: it goes with the other
// services at exit). Main thread only.

#include "game/state/GameStatistics.h"

class cStatisticsLink : public cGameStatisticsHost {
public:
    // Installs itself as the statistics' host; uninstalls on destruction.
    cStatisticsLink();
    ~cStatisticsLink() override;
    cStatisticsLink(const cStatisticsLink&) = delete;
    cStatisticsLink& operator=(const cStatisticsLink&) = delete;

    cStatisticsBlock* GetProfileStatistics() override;
    bool IsBonusChapterInPlay() override;
    bool IsMainChapterFinished() override;
    bool IsBonusChapterFinished() override;
    std::u16string GetPlayerName() override;
    bool IsLocationShown() override;
    void AddHighScore(int32_t score, const std::u16string& playerName) override;
};
