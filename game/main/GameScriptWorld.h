#pragma once
// The script world of the running game: the profile being played and the
// location on screen, as the scripts of that location see them.
//
// The profile played is the current player's (the profile manager's
// current cGameProfile). While no player is current (no profiles started,
// or none chosen yet) the world's own fresh profile stands in. The world
// holds the location a direct "ShowLocation" shows; the game screen answers
// for the location it holds. The locations map does not exist yet, so paths
// that name it find nothing.
//
// The world is also the game screen's profile save hook: a save writes the
// current player's file and the index (nothing while no player is current:
// the world's own profile has no file). What a save wrote is read back from
// the player's file.
//
// Ownership: the game owns the world; the world installs itself as the script
// world and the save hook for its lifetime. The top location belongs to the
// object tree, the world only points at it and the game clears the pointer
// before the location goes. Main thread only.

#include "game/logic/GameScreenLinks.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <string>
#include <unordered_map>

class cLocationForm;

class cGameScriptWorld : public cScriptWorld, public cProfileSaveHook {
public:
    // Installs itself (SetScriptWorld, SetProfileSaveHook) and uninstalls on
    // destruction.
    cGameScriptWorld();
    ~cGameScriptWorld() override;
    cGameScriptWorld(const cGameScriptWorld&) = delete;
    cGameScriptWorld& operator=(const cGameScriptWorld&) = delete;

    // The current player's profile, else the world's own.
    cGameProfile* GetProfile() override;
    cGameObject* GetTopLocationForm() override;
    // The top location or one of the close-ups open over it, by name.
    cGameObject* FindOpenForm(const std::string& name) override;
    cGameObject* FindFormObject(cGameObject* form, const std::string& path) override;
    // The game panel, where "gpanel." paths lead; null without one.
    cGameObject* GetPanelForm() override;
    // The diary's locations map; null without a diary.
    cGameObject* GetMapForm() override;
    // The panel plays "diary_update".
    void PlayDiaryUpdate() override;
    // A place has a script resource; each name is looked up once.
    bool IsPlaceName(const std::string& name) override;

    void SetTopLocation(cLocationForm* location) { m_topLocation = location; }
    cLocationForm* GetTopLocation() const { return m_topLocation; }

    // Writes the current player's file and the index in the background
    // (SaveProfiles); false (logged) when something could not be taken for
    // writing. Without a current player nothing is written.
    bool SaveCurrentProfile() override;
    // The saves asked for, written or not.
    int GetSaveCount() const { return m_saveCount; }

private:
    // The location ShowLocation showed, else the game screen's current one.
    cLocationForm* GetShownLocation() const;

    cGameProfile m_profile;
    cLocationForm* m_topLocation = nullptr;
    // Names asked of IsPlaceName and the answers: paths are resolved every
    // frame, resources are looked up once.
    std::unordered_map<std::string, bool> m_places;
    int m_saveCount = 0;
};
