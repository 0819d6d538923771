/*
 * Routes statistics calls to the block GetData picks at that moment, so a change of profile takes
 * effect on the next call. Update feeds frame time to AddPlayTime; OnGameFinished leads through
 * SubmitHighScore to GetScore and the host's table.
 */
#include "game/state/GameStatistics.h"

#include "core/Log.h"

#include <cmath>

cStatisticsBlock& cGameStatistics::GetData() {
    cStatisticsBlock* profileData = m_host ? m_host->GetProfileStatistics() : nullptr;
    return profileData ? *profileData : m_ownData;
}

int32_t cGameStatistics::Increment(eStatCounter counter) {
    return GetData().Increment(counter);
}

int32_t cGameStatistics::GetScore() {
    // HasProfile also proves the host is set, so the && guards both calls through m_host.
    const bool profile = HasProfile();
    const bool mainFinished = profile && m_host->IsMainChapterFinished();
    const bool bonusFinished = profile && m_host->IsBonusChapterFinished();
    return GetData().ComputeScore(mainFinished, bonusFinished);
}

void cGameStatistics::AddPlayTime(double seconds) {
    // The finite test is needed besides the sign test: NaN < 0.0 is false, and one NaN would stay
    // in the sum.
    if (!std::isfinite(seconds) || seconds < 0.0) {
        LOG_WARNING("statistics: frame time %g ignored", seconds);
        return;
    }
    cStatisticsBlock& data = GetData();
    const bool bonusChapter = HasProfile() && m_host->IsBonusChapterInPlay();
    (bonusChapter ? data.m_bonusTime : data.m_mainTime) += seconds;
}

void cGameStatistics::Update(double seconds) {
    if (m_host && m_host->IsLocationShown() && HasProfile())
        AddPlayTime(seconds);
}

void cGameStatistics::SubmitHighScore() {
    if (!HasProfile()) {
        LOG_WARNING("statistics: no current profile, the high score is not entered");
        return;
    }
    m_host->AddHighScore(GetScore(), m_host->GetPlayerName());
}

void cGameStatistics::OnGameFinished(bool bonusChapter) {
    LOG_INFO("statistics: %s chapter finished", bonusChapter ? "bonus" : "main");
    SubmitHighScore();
}
