/*
 * Starts the profile service, finds the current player and saves. The other functions depend on
 * StartProfiles having run: AreProfilesStarted guards the damage report, the saves and the test
 * player, which then do nothing. The two queries look the manager up with FindProfileManager, so
 * asking has no side effect.
 */
#include "game/main/ProfileStartup.h"

#include "core/Log.h"
#include "engine/profiles/ProfileIndex.h"
#include "engine/profiles/ProfileManager.h"
#include "game/menus/HighScores.h"
#include "game/state/GameProfile.h"

#include <memory>
#include <string>
#include <vector>

void SetProfileDefaults() {
    cProfileListeners& listeners = GetProfileManager()->GetListeners();
    listeners.SetDefaultWindowed(false);
    listeners.SetDefaultWidescreen(false);
}

void StartProfiles() {
    SetProfileDefaults();
    // Stops the build if the data version falls below the first one whose common record holds the
    // high-score table.
    static_assert(kGameDataVersion >= kHighScoreTableDataVersion);
    GetProfileManager()->Init([] { return std::make_unique<cGameProfile>(); }, GetHighScores(),
                              kProfileIndexVersion, kGameDataVersion);
}

void ReportDamagedProfiles() {
    if (AreProfilesStarted())
        GetProfileManager()->CheckDamaged();
}

bool AreProfilesStarted() {
    const cProfileManager* manager = FindProfileManager();
    return manager && manager->IsInitialised();
}

cGameProfile* GetCurrentGameProfile() {
    // Asking for the player never starts the profile service.
    const cProfileManager* manager = FindProfileManager();
    // Null in three cases: no manager, no current player, or a current profile that is not a
    // cGameProfile.
    return manager ? dynamic_cast<cGameProfile*>(manager->GetCurrent()) : nullptr;
}

bool SaveProfiles(eProfileWrite write) {
    if (!AreProfilesStarted())
        return false;
    const bool later = write == eProfileWrite::InBackground;
    bool saved = true;
    if (cProfile* profile = GetCurrentProfile()) {
        saved = later ? profile->SaveInBackground() : profile->Save();
        if (!saved)
            LOG_ERROR("profiles: the current player's file could not be written");
    }
    // The index is written even when the player's file failed, so one failure does not cost the
    // other. The result is true only if both steps succeeded.
    if (!(later ? GetProfileManager()->SaveIndexInBackground() : GetProfileManager()->SaveIndex())) {
        LOG_ERROR("profiles: the index could not be written");
        saved = false;
    }
    return saved;
}

void SelectTestProfile() {
    if (!AreProfilesStarted() || GetCurrentProfile())
        return;
    cProfileManager* profiles = GetProfileManager();
    // A player listed as "test" or "TEST" is the same player; the file is
    // found by the name as listed.
    std::u16string name = kTestProfileName;
    std::vector<std::u16string> names;
    profiles->GetProfileNames(names);
    // If "TEST" is listed, name becomes "TEST" and the existence check below uses that spelling,
    // so no second player is created. Among several matches the last one listed is taken.
    for (const std::u16string& listed : names)
        if (FoldNameCase(listed) == FoldNameCase(name))
            name = listed;
    if (!profiles->ProfileExists(name) && !profiles->CreateProfile(name))
        return;
    profiles->SelectProfile(name);
}
