#include "game/minigames/MinigameFactory.h"

#include "core/Log.h"
#include "engine/widgets/GameForm.h"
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

#include <algorithm>
#include <iterator>

namespace {

// The game's mini-games in registration order; "vx_" names belong to the
// bonus chapter.
const std::vector<std::string> kMinigameNames = {
    "l1_1_minigame",
    "l2_2_minigame_balerine",
    "l2_2_minigame_bell",
    "minigame_2_3_box",
    "l3_1_gate",
    "vx_l2_1_bridge_minigame",
    "l4_1_phone_minigame",
    "l4_4_evolution",
    "l4_5_horse_race",
    "l5_3_ball",
    "l7_2_minigame_pirates",
    "l7_5_minigame_house",
    "l9_3_minigame_safe",
    "l10_4_minigame_blazon",
    "vx_l1_2_minigame",
    "vx_l1_3_minigame_maze",
    "vx_l2_2_minigame",
    "vx_l1_5_minigame",
    "vx_l3_1_minigame",
};

// The mini-games this build plays, each with the form class its name makes.
template <class Form>
void AddForm(cFactoryRegistry& registry, const std::string& name) {
    registry.AddObjectType<Form>(name);
}

struct sBuiltMinigame {
    const char* name;
    void (*add)(cFactoryRegistry&, const std::string&);
};

const sBuiltMinigame kBuiltMinigames[] = {
    {"l2_2_minigame_balerine", &AddForm<cBallerinaMinigame>},
    {"l2_2_minigame_bell", &AddForm<cBellsMinigame>},
    {"l9_3_minigame_safe", &AddForm<cSafeMinigame>},
    {"l4_1_phone_minigame", &AddForm<cPhoneDialMinigame>},
    {"l3_1_gate", &AddForm<cGateMinigame>},
    {"l4_4_evolution", &AddForm<cEvolutionMinigame>},
    {"l7_2_minigame_pirates", &AddForm<cPiratesMinigame>},
    {"vx_l1_2_minigame", &AddForm<cZipperMinigame>},
    {"vx_l1_3_minigame_maze", &AddForm<cMazeMinigame>},
    {"l4_5_horse_race", &AddForm<cHorseRaceMinigame>},
    {"l5_3_ball", &AddForm<cBallsMinigame>},
    {"l7_5_minigame_house", &AddForm<cHouseMinigame>},
    {"vx_l2_2_minigame", &AddForm<cCardsMinigame>},
    // The drag-and-drop games.
    {"l10_4_minigame_blazon", &AddForm<cBlazonMinigame>},
    {"vx_l1_5_minigame", &AddForm<cDominoMinigame>},
    {"vx_l2_1_bridge_minigame", &AddForm<cBridgeMinigame>},
    {"minigame_2_3_box", &AddForm<cBoxMinigame>},
    {"l1_1_minigame", &AddForm<cTornPaperMinigame>},
    {"vx_l3_1_minigame", &AddForm<cColoringMinigame>},
};

// The form cache's source of mini-game forms.
class cMinigameFormSource : public cFormCacheFactory {
public:
    cGameForm* CreatePopupForm(const std::string& /*name*/, cGameObject* /*parent*/) override {
        return nullptr;
    }
    cGameForm* CreateEffectForm(const std::string& /*name*/, cGameObject* /*parent*/) override {
        return nullptr;
    }
    cGameForm* CreateMinigameForm(const std::string& name, cGameObject* parent) override {
        return GetMinigameFactory()->CreateByName(name, parent);
    }
    void ReleaseEffectResources(cGameForm& /*form*/) override {}
};

}  // namespace

cMinigameFactory::cMinigameFactory() {
    // Registered in the names' order, so a name's index is its place there.
    for (const std::string& name : kMinigameNames) {
        const auto built = std::find_if(std::begin(kBuiltMinigames), std::end(kBuiltMinigames),
                                        [&](const sBuiltMinigame& game) { return name == game.name; });
        if (built != std::end(kBuiltMinigames))
            built->add(m_registry, name);
    }
}

const std::vector<std::string>& cMinigameFactory::GetNames() {
    return kMinigameNames;
}

int cMinigameFactory::FindIndex(const std::string& name) const {
    return m_registry.FindIndex(name);
}

cHardcodeForm* cMinigameFactory::Create(int index, const std::string& name, cGameObject* parent) const {
    if (index < 0 || static_cast<size_t>(index) >= m_registry.GetCreatorCount())
        return nullptr;
    // Every creator registered here makes a mini-game form.
    return static_cast<cHardcodeForm*>(m_registry.Create(index, name, parent));
}

void InstallMinigameForms() {
    static cMinigameFormSource source;
    SetFormCacheFactory(&source);
}
