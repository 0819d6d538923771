/*
 * Maps mini-game names to form classes through one table and hands the resulting forms to the game
 * screen's form cache. The constructor copies the table into the registry, and a creation by name
 * looks up the index there and then calls Create with it. InstallMinigameForms plugs in an adapter
 * that sends the cache's mini-game requests down the same path.
 */
#include "game/minigames/MinigameFactory.h"

#include "core/Log.h"
#include "engine/widgets/GameForm.h"
#include "game/movies/PressAnyKeyForm.h"
#include "game/logic/FormCache.h"
#include "game/minigames/BallerinaMinigame.h"
#include "game/minigames/BallsMinigame.h"
#include "game/minigames/BellsMinigame.h"
#include "game/minigames/BlazonMinigame.h"
#include "game/minigames/BoxMinigame.h"
#include "game/minigames/BridgeMinigame.h"
#include "game/minigames/CardsMinigame.h"
#include "game/minigames/TornPaperMinigame.h"
#include "game/minigames/ColoringMinigame.h"
#include "game/minigames/DominoMinigame.h"
#include "game/minigames/EvolutionMinigame.h"
#include "game/minigames/GateMinigame.h"
#include "game/minigames/HorseRaceMinigame.h"
#include "game/minigames/HouseMinigame.h"
#include "game/minigames/MazeMinigame.h"
#include "game/minigames/PhoneDialMinigame.h"
#include "game/minigames/PiratesMinigame.h"
#include "game/minigames/SafeMinigame.h"
#include "game/minigames/ZipperMinigame.h"

#include <iterator>

namespace {

// Gives each form class a plain function of one common signature, so that the table can hold its
// address next to the name.
template <class Form>
void AddForm(cFactoryRegistry& registry, const std::string& name) {
    registry.AddObjectType<Form>(name);
}

struct sMinigameType {
    const char* name;
    void (*add)(cFactoryRegistry&, const std::string&);
};

// The game's mini-games, each with the form class its name makes, in
// registration order; "vx_" names belong to the bonus chapter.
const sMinigameType kMinigameTypes[] = {
    {"l1_1_minigame", &AddForm<cTornPaperMinigame>},
    {"l2_2_minigame_balerine", &AddForm<cBallerinaMinigame>},
    {"l2_2_minigame_bell", &AddForm<cBellsMinigame>},
    {"minigame_2_3_box", &AddForm<cBoxMinigame>},
    {"l3_1_gate", &AddForm<cGateMinigame>},
    {"vx_l2_1_bridge_minigame", &AddForm<cBridgeMinigame>},
    {"l4_1_phone_minigame", &AddForm<cPhoneDialMinigame>},
    {"l4_4_evolution", &AddForm<cEvolutionMinigame>},
    {"l4_5_horse_race", &AddForm<cHorseRaceMinigame>},
    {"l5_3_ball", &AddForm<cBallsMinigame>},
    {"l7_2_minigame_pirates", &AddForm<cPiratesMinigame>},
    {"l7_5_minigame_house", &AddForm<cHouseMinigame>},
    {"l9_3_minigame_safe", &AddForm<cSafeMinigame>},
    {"l10_4_minigame_blazon", &AddForm<cBlazonMinigame>},
    {"vx_l1_2_minigame", &AddForm<cZipperMinigame>},
    {"vx_l1_3_minigame_maze", &AddForm<cMazeMinigame>},
    {"vx_l2_2_minigame", &AddForm<cCardsMinigame>},
    {"vx_l1_5_minigame", &AddForm<cDominoMinigame>},
    {"vx_l3_1_minigame", &AddForm<cColoringMinigame>},
};
// Adding or removing a row without changing kMinigameCount stops the build here.
static_assert(std::size(kMinigameTypes) == cMinigameFactory::kMinigameCount);

// The form cache's source of forms: the comics and the mini-games.
class cMinigameFormSource : public cFormCacheFactory {
public:
    cGameForm* CreatePopupForm(const std::string& name, cGameObject* parent) override {
        return new cPressAnyKeyForm(name, parent);
    }
    cGameForm* CreateEffectForm(const std::string& /*name*/, cGameObject* /*parent*/) override {
        return nullptr;
    }
    // An unknown name comes back as null: FindIndex gives -1 and Create refuses it. The cache has
    // to cope with that.
    cGameForm* CreateMinigameForm(const std::string& name, cGameObject* parent) override {
        return GetMinigameFactory()->CreateByName(name, parent);
    }
    void ReleaseEffectResources(cGameForm& /*form*/) override {}
};

}  // namespace

cMinigameFactory::cMinigameFactory() {
    // Registered in the table's order, so a name's index is its place there.
    for (const sMinigameType& type : kMinigameTypes)
        type.add(m_registry, type.name);
}

// Reads the table rather than the registry, so it works before the factory exists. The list is
// built on the first call and the returned reference stays valid until the program ends.
const std::vector<std::string>& cMinigameFactory::GetNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const sMinigameType& type : kMinigameTypes)
            all.emplace_back(type.name);
        return all;
    }();
    return names;
}

int cMinigameFactory::FindIndex(const std::string& name) const {
    return m_registry.FindIndex(name);
}

// The index alone picks the class; the name is only passed on to the creator, and nothing here
// checks that the two belong together. The cast has no run-time check, so each class in the table
// must derive from cHardcodeForm.
cHardcodeForm* cMinigameFactory::Create(int index, const std::string& name, cGameObject* parent) const {
    if (index < 0 || static_cast<size_t>(index) >= m_registry.GetCreatorCount())
        return nullptr;
    // Every creator registered here makes a mini-game form.
    return static_cast<cHardcodeForm*>(m_registry.Create(index, name, parent));
}

void InstallMinigameForms() {
    // The cache is given a bare pointer, so the source is static and outlives this call. A second
    // call installs the same object again.
    static cMinigameFormSource source;
    SetFormCacheFactory(&source);
}
