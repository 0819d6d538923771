#pragma once
// The player's achievement counters and per-chapter play times, kept inside
// the game profile and saved with it. Counter 2 counts mini-games won, 3
// morphing objects found, 4 hints used; 0, 1 and 5 are never changed by the
// game but stay in the file. The score is computed from them, with a bonus
// for each chapter finished quickly.
//
// The play times are summed frame by frame for hours, so they are kept in
// double precision: a float32 sum of 1/60 s frames is seconds off after two
// hours and minutes off after ten, which moves the time bonus. They are
// stored as float32, whose resolution at the six-hour mark is a few
// milliseconds.
//
// Value type; main thread only, like the profile that owns it.

#include "core/BinaryReader.h"
#include "core/Stream.h"

#include <array>
#include <cstdint>

// The counters by index; those the game never changes still count in the score.
enum class eStatCounter : uint32_t {
    Reserved0 = 0,
    Reserved1 = 1,
    MinigamesWon = 2,
    MorphingFound = 3,
    HintsUsed = 4,
    Reserved5 = 5,
};

class cStatisticsBlock {
public:
    static constexpr size_t kCounterCount = 6;
    static constexpr size_t kHintsCounter = 4;
    // A chapter played in less than this earns 500 points per minute saved.
    static constexpr double kMainBonusSeconds = 21600.0;
    static constexpr double kBonusChapterBonusSeconds = 5400.0;

    void ResetHints() { m_counters[kHintsCounter] = 0; }

    // Adds one to the counter and returns its new value. An index outside the
    // six is logged and changes nothing (0). The sum wraps at 2^32 like the
    // stored int32, since a damaged save may hold any value.
    int32_t Increment(eStatCounter counter);
    int32_t Get(eStatCounter counter) const;

    // ((c0 + c2 + 5 c1 + 10 c5) * 5 + c3) * 1000 in wrapping 32-bit
    // arithmetic, plus each requested chapter's time bonus, computed in
    // double precision and truncated on its own. A negative time earns at
    // most the full bonus; a time that is not a number earns none.
    int32_t ComputeScore(bool withMainBonus, bool withBonusBonus) const;

    // u32 count (6), the counters as int32 in memory order, the main and the
    // bonus play time as float32.
    bool Write(cStream& stream) const;
    // Any stored count: missing counters read as 0, surplus ones are
    // skipped. False (reader failed) on a short or lying input, or on a play
    // time that is negative or not finite; the block is then a fresh one.
    bool Read(cBinaryReader& in);

    bool operator==(const cStatisticsBlock&) const = default;

    std::array<int32_t, kCounterCount> m_counters{};
    double m_mainTime = 0.0;   // seconds played in the main chapter
    double m_bonusTime = 0.0;  // seconds played in the bonus chapter
};
