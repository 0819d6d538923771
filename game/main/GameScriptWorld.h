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
// current player's file and the index; the game part's bytes of the last
// save are kept too, so a switch can be checked and a save read back (all a
// save does while no player is current).
//
// Ownership: the game owns the world; the world installs itself as the script
// world and the save hook for its lifetime. The top location belongs to the
// object tree, the world only points at it and the game clears the pointer
// before the location goes. Main thread only.

#include "game/logic/GameScreenLinks.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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

    // Keeps the game part's bytes and writes the current player's file and
    // the index in the background (SaveProfiles); false (logged) when
    // something could not be taken for writing.
    bool SaveCurrentProfile() override;
    // The game part's bytes of the last save; empty before the first.
    const std::vector<uint8_t>& GetSavedProfile() const { return m_savedProfile; }
    int GetSaveCount() const { return m_saveCount; }

private:
    // The location ShowLocation showed, else the game screen's current one.
    cLocationForm* GetShownLocation() const;

    cGameProfile m_profile;
    cLocationForm* m_topLocation = nullptr;
    // Names asked of IsPlaceName and the answers: paths are resolved every
    // frame, resources are looked up once.
    std::unordered_map<std::string, bool> m_places;
    std::vector<uint8_t> m_savedProfile;
    int m_saveCount = 0;
};
