#include "game/logic/DiaryRole.h"

namespace {

// Written at start-up and read by the loader thread that builds the game
// screen: no lock, the start-up is over before any game screen is built.
cDiaryFactory s_diaryFactory = nullptr;
// Main thread only.
cGameObject* s_activeMinigame = nullptr;

}  // namespace

void SetDiaryFactory(cDiaryFactory factory) {
    s_diaryFactory = factory;
}

cDiaryFactory GetDiaryFactory() {
    return s_diaryFactory;
}

cGameObject* GetActiveMinigame() {
    return s_activeMinigame;
}

void SetActiveMinigame(cGameObject* form) {
    s_activeMinigame = form;
}
