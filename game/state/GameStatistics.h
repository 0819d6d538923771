#pragma once
// The game statistics service: the one access point to the statistics block
// of the current profile. It increments the achievement counters, counts play
// time every frame while a location is on the game screen, and enters the
// score in the high-score table.
//
// The current profile, the game screen and the high-score table belong to
// layers above this one, so the service reaches them through a host that the
// game's start-up installs (SetHost); the host must outlive the service or be
// removed first. Without a host, or while the host has no current profile,
// the service works on a block of its own (six zero counters, zero times,
// made once) and enters no score.
//
// Created on first use by GetGameStatistics, destroyed with the other services
// at exit. Main thread only.

#include "core/Singleton.h"
#include "game/state/StatisticsBlock.h"

#include <cstdint>
#include <string>

// What the statistics need of the game above them.
class cGameStatisticsHost {
public:
    virtual ~cGameStatisticsHost() = default;

    // The statistics block of the current profile; null while no profile is
    // chosen. The pointer is used at once and never kept.
    virtual cStatisticsBlock* GetProfileStatistics() = 0;
    // Flags of the current profile (false without one): the bonus chapter is
    // in play, the main chapter is finished, the bonus chapter is finished.
    virtual bool IsBonusChapterInPlay() = 0;
    virtual bool IsMainChapterFinished() = 0;
    virtual bool IsBonusChapterFinished() = 0;
    // The current player's name; asked only while a profile is current.
    virtual std::u16string GetPlayerName() = 0;
    // The game main form exists and shows a location form.
    virtual bool IsLocationShown() = 0;
    // Inserts a record into the high-score table.
    virtual void AddHighScore(int32_t score, const std::u16string& playerName) = 0;
};

class cGameStatistics : public cSingleton<cGameStatistics> {
public:
    cGameStatistics() = default;
    ~cGameStatistics() override = default;

    // Null removes the host.
    void SetHost(cGameStatisticsHost* host) { m_host = host; }

    // The current profile's block, else the service's own.
    cStatisticsBlock& GetData();
    // Adds one to the counter of GetData and returns its new value.
    int32_t Increment(eStatCounter counter);
    // The score of GetData, with the bonus of each chapter the current
    // profile has finished (none without a profile).
    int32_t GetScore();

    // Adds the seconds to the bonus chapter's time while it is in play, else
    // to the main time. A negative or non-finite time is ignored: it can only
    // come from a broken clock, and one such frame would spoil the sum.
    void AddPlayTime(double seconds);
    // Once per frame with the frame time: counts it while a location is on
    // the game screen and a profile is current.
    void Update(double seconds);

    // Enters GetScore with the player's name in the high-score table. Without
    // a current profile there is no name to enter it under: skipped and logged.
    void SubmitHighScore();
    // A chapter has ended (either one): submits the high score.
    void OnGameFinished(bool bonusChapter);

private:
    bool HasProfile() { return m_host && m_host->GetProfileStatistics(); }

    cGameStatisticsHost* m_host = nullptr;
    cStatisticsBlock m_ownData;
};

inline cGameStatistics* GetGameStatistics() {
    return cGameStatistics::Get();
}
