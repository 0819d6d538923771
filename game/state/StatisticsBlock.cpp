#include "game/state/StatisticsBlock.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "game/state/GamePartEncoding.h"

#include <cfloat>
#include <cmath>

namespace {

// 500 points for each minute played below the limit, truncated toward zero.
// The time is clamped at zero so that no input can push the double beyond
// what an int32 holds (the conversion would be undefined).
uint32_t TimeBonus(double limit, double seconds) {
    if (!(seconds < limit))
        return 0;  // also a time that is not a number
    const double played = seconds > 0.0 ? seconds : 0.0;
    return static_cast<uint32_t>(static_cast<int32_t>((limit - played) / 60.0 * 500.0));
}

// The stored float32 of a play time: a double beyond the float range would
// make the conversion undefined, so it is held at the largest float.
float StoredTime(double seconds) {
    if (!(seconds > 0.0))
        return 0.0f;
    return seconds < FLT_MAX ? static_cast<float>(seconds) : FLT_MAX;
}

bool IsPlayTime(float seconds) {
    return std::isfinite(seconds) && seconds >= 0.0f;
}

}  // namespace

int32_t cStatisticsBlock::Increment(eStatCounter counter) {
    const size_t index = static_cast<size_t>(counter);
    if (index >= kCounterCount) {
        LOG_ERROR("statistics: no counter %zu", index);
        return 0;
    }
    m_counters[index] = static_cast<int32_t>(static_cast<uint32_t>(m_counters[index]) + 1u);
    return m_counters[index];
}

int32_t cStatisticsBlock::Get(eStatCounter counter) const {
    const size_t index = static_cast<size_t>(counter);
    return index < kCounterCount ? m_counters[index] : 0;
}

int32_t cStatisticsBlock::ComputeScore(bool withMainBonus, bool withBonusBonus) const {
    // Unsigned arithmetic wraps where the int32 sum would overflow.
    const auto c = [this](size_t i) { return static_cast<uint32_t>(m_counters[i]); };
    const uint32_t weighted = c(0) + c(2) + 5u * c(1) + 10u * c(5);
    uint32_t score = (weighted * 5u + c(3)) * 1000u;
    if (withMainBonus)
        score += TimeBonus(kMainBonusSeconds, m_mainTime);
    if (withBonusBonus)
        score += TimeBonus(kBonusChapterBonusSeconds, m_bonusTime);
    return static_cast<int32_t>(score);
}

bool cStatisticsBlock::Write(cStream& stream) const {
    if (!WriteU32(stream, kCounterCount))
        return false;
    for (int32_t counter : m_counters)
        if (!WriteRawI32(stream, counter))
            return false;
    return WriteFloat(stream, StoredTime(m_mainTime)) && WriteFloat(stream, StoredTime(m_bonusTime));
}

bool cStatisticsBlock::Read(cBinaryReader& in) {
    // Filled aside and taken over whole, so a damaged block leaves a fresh one.
    *this = cStatisticsBlock();
    cStatisticsBlock read;
    uint32_t count = 0;
    if (!ReadCount(in, count, 4, "statistics counters"))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        int32_t counter = 0;
        if (!in.ReadI32(counter))
            return in.Fail("statistics counters");
        if (i < kCounterCount)
            read.m_counters[i] = counter;
    }
    float mainTime = 0.0f, bonusTime = 0.0f;
    if (!in.ReadFloat(mainTime) || !in.ReadFloat(bonusTime) || !IsPlayTime(mainTime) ||
        !IsPlayTime(bonusTime))
        return in.Fail("play times");
    read.m_mainTime = mainTime;
    read.m_bonusTime = bonusTime;
    *this = read;
    return true;
}
