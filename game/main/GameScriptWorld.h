#pragma once
// The script world of the running game: the profile being played and the
// location on screen, as the scripts of that location see them.
//
// Until the profiles and the game screen arrive, the game owns one profile
// of its own here (a fresh one each run, never saved) and the one location
// the "-location" switch shows. The panel and the locations map do not
// exist yet, so paths that name them find nothing.
//
// Ownership: the game owns the world and installs it for its lifetime; the
// top location belongs to the object tree, the world only points at it and
// the game clears the pointer before the location goes. Main thread only.

#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <string>

class cLocationForm;

class cGameScriptWorld : public cScriptWorld {
public:
    // Installs itself (SetScriptWorld) and uninstalls on destruction.
    cGameScriptWorld();
    ~cGameScriptWorld() override;
    cGameScriptWorld(const cGameScriptWorld&) = delete;
    cGameScriptWorld& operator=(const cGameScriptWorld&) = delete;

    cGameProfile* GetProfile() override { return &m_profile; }
    cGameObject* GetTopLocationForm() override;
    // The top location or one of the close-ups open over it, by name.
    cGameObject* FindOpenForm(const std::string& name) override;
    cGameObject* FindFormObject(cGameObject* form, const std::string& path) override;
    cGameObject* GetPanelForm() override { return nullptr; }
    cGameObject* GetMapForm() override { return nullptr; }

    void SetTopLocation(cLocationForm* location) { m_topLocation = location; }
    cLocationForm* GetTopLocation() const { return m_topLocation; }

private:
    cGameProfile m_profile;
    cLocationForm* m_topLocation = nullptr;
};
