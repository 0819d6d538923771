#pragma once
// The statistics of the profile being played, the way the game installs
// them: the block of the script world's profile, none without one. The
// other answers are those of a main chapter in play.

#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "game/state/GameStatistics.h"

#include <string>

class cPlayedProfileHost : public cGameStatisticsHost {
public:
    cStatisticsBlock* GetProfileStatistics() override {
        cGameProfile* profile = GetScriptProfile();
        return profile ? &profile->GetStatistics() : nullptr;
    }
    bool IsBonusChapterInPlay() override { return false; }
    bool IsMainChapterFinished() override { return false; }
    bool IsBonusChapterFinished() override { return false; }
    std::u16string GetPlayerName() override { return u""; }
    bool IsLocationShown() override { return true; }
    void AddHighScore(int32_t, const std::u16string&) override {}
};
