#pragma once
// The players' profiles in the game's start-up, its saves and its test
// switches. Each player's record is the game's cGameProfile, kept by the
// profile manager in the per-user folder: at start-up the manager is told
// that new players start in full screen without widescreen, then started
// with the game's profile creator, the high-score table as the common record
// (it carries the services' blocks too), index version 29 and game data
// version 2 (version 1 marks the files written before the common record held
// the table). Starting reads "profiles.data" and makes the last
// current player current again, with that player's options in the settings.
//
// Needs the settings store loaded (it names the per-user folder) and the
// log open. Main thread only.

#include <cstdint>
#include <string>

class cGameProfile;

constexpr int32_t kProfileIndexVersion = 29;
constexpr int32_t kGameDataVersion = 2;
// The player "-location" plays as when no player is current.
constexpr const char16_t* kTestProfileName = u"Test";

// The defaults for new players; made right after the log, as the manager.
void SetProfileDefaults();
// Starts the manager (see the top of the file).
void StartProfiles();
// Tells the player once of a damaged index or player file; a player file
// that did not load cleanly is kept aside as "<file>.damaged" and the player
// starts afresh (see cProfileManager::CheckDamaged). Run once the standard
// dialogs exist; nothing before StartProfiles.
void ReportDamagedProfiles();
// True once StartProfiles ran on the manager that exists now. A manager
// made only by a lookup has no folder of its own and must not write one.
bool AreProfilesStarted();
// The current player's profile; null when no player is current.
cGameProfile* GetCurrentGameProfile();
// Writes the current player's file (when one is current) and the index.
// False (logged) when a file could not be replaced; nothing is written
// before StartProfiles. In the background the files are taken now and
// written in order on the profile file writer's worker, which logs a
// failed write; the result then only says whether they could be taken.
enum class eProfileWrite { Now, InBackground };
bool SaveProfiles(eProfileWrite write = eProfileWrite::Now);
// What "-location" plays in: without a current player, the player "Test"
// is made (unless listed) and becomes current. Nothing before StartProfiles.
void SelectTestProfile();
