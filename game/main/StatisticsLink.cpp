#include "game/main/StatisticsLink.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/profiles/ProfileManager.h"
#include "game/menus/HighScores.h"
#include "game/logic/GameMainForm.h"
#include "game/main/ProfileStartup.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

namespace {

// The current player's profile, else the one the scripts play in (the script
// world's own while no player is current); null before either exists.
cGameProfile* PlayedProfile() {
    if (cGameProfile* current = GetCurrentGameProfile())
        return current;
    return GetScriptProfile();
}

}  // namespace

cStatisticsLink::cStatisticsLink() {
    GetGameStatistics()->SetHost(this);
}

cStatisticsLink::~cStatisticsLink() {
    if (cGameStatistics::IsCreated())
        GetGameStatistics()->SetHost(nullptr);
}

cStatisticsBlock* cStatisticsLink::GetProfileStatistics() {
    cGameProfile* profile = PlayedProfile();
    return profile ? &profile->GetStatistics() : nullptr;
}

bool cStatisticsLink::IsBonusChapterInPlay() {
    cGameProfile* profile = PlayedProfile();
    return profile && profile->IsVxMode();
}

bool cStatisticsLink::IsMainChapterFinished() {
    const cGameProfile* profile = PlayedProfile();
    return profile && profile->IsGameFinished();
}

bool cStatisticsLink::IsBonusChapterFinished() {
    const cGameProfile* profile = PlayedProfile();
    return profile && profile->IsVxFinished();
}

std::u16string cStatisticsLink::GetPlayerName() {
    const cGameProfile* profile = PlayedProfile();
    return profile ? profile->GetName() : std::u16string();
}

bool cStatisticsLink::IsLocationShown() {
    const GameMainForm* screen = GetGameMainForm();
    return screen && screen->GetLocationForm();
}

void cStatisticsLink::AddHighScore(int32_t score, const std::u16string& playerName) {
    const bool entered = GetHighScores()->AddRecord(score, playerName);
    LOG_INFO("statistics: score %d of player \"%s\"%s", score, WideToUtf8String(playerName).c_str(),
             entered ? " enters the high scores" : "");
    // The table lives in the index: written at once, a new best score
    // survives whatever happens before the next save.
    if (entered && AreProfilesStarted() && !GetProfileManager()->SaveIndex())
        LOG_ERROR("statistics: the high scores could not be saved");
}
