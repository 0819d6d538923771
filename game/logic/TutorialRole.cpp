#include "game/logic/TutorialRole.h"

namespace {

// Written at start-up and read by the loader thread that builds the game
// screen: no lock, the start-up is over before any game screen is built.
cTutorialFactory s_tutorialFactory = nullptr;

}  // namespace

void SetTutorialFactory(cTutorialFactory factory) {
    s_tutorialFactory = factory;
}

cTutorialFactory GetTutorialFactory() {
    return s_tutorialFactory;
}
