#pragma once
// The mini-game factory: turns a mini-game name, as the script command
// "game" and the test switch "-minigame" give it, into a new mini-game form.
// The nineteen names of the game are registered in a fixed order; each name
// is also the mini-game's scene model and the last part of its description
// text id. Names compare byte for byte, so a name differing only in case is
// unknown.
//
// Each name makes its own class of mini-game; an unknown name makes nothing.
//
// The factory also serves the game screen's form cache (FormCache.h) with
// its mini-game forms (InstallMinigameForms).
//
// A service created on first use (GetMinigameFactory); its registrations
// never change after construction. Main thread only.

#include "core/Singleton.h"
#include "engine/scene/FactoryRegistry.h"

#include <string>
#include <vector>

class cGameObject;
class cHardcodeForm;

class cMinigameFactory : public cSingleton<cMinigameFactory> {
public:
    static constexpr int kMinigameCount = 19;

    cMinigameFactory();
    ~cMinigameFactory() override = default;

    // The registered names in registration order (the index of each).
    static const std::vector<std::string>& GetNames();
    // The index of the name; -1 when it is not registered.
    int FindIndex(const std::string& name) const;
    // A new form of the index's mini-game under parent (owned by the tree);
    // null for an index outside the registrations.
    cHardcodeForm* Create(int index, const std::string& name, cGameObject* parent) const;
    // FindIndex, then Create.
    cHardcodeForm* CreateByName(const std::string& name, cGameObject* parent) const {
        return Create(FindIndex(name), name, parent);
    }

private:
    cFactoryRegistry m_registry;
};

inline cMinigameFactory* GetMinigameFactory() {
    return cMinigameFactory::Get();
}

// The game screen's form cache makes its mini-game forms through the factory
// (pop-up and effect forms it has none of). At start-up, before any game
// screen is built.
void InstallMinigameForms();
