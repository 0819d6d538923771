#include "game/logic/GameScreenLinks.h"

#include <utility>

namespace {

// The built-in answers: a game screen without a panel.
cGamePanelLink s_noPanel;

cGamePanelLink* s_panel = nullptr;
cProfileSaveHook* s_saveHook = nullptr;

cGamePanelFactory& PanelFactory() {
    static cGamePanelFactory factory;
    return factory;
}

}  // namespace

void SetGamePanelLink(cGamePanelLink* panel) {
    s_panel = panel;
}

cGamePanelLink& GetGamePanelLink() {
    return s_panel ? *s_panel : s_noPanel;
}

bool HasGamePanel() {
    return s_panel != nullptr;
}

void SetProfileSaveHook(cProfileSaveHook* hook) {
    s_saveHook = hook;
}

cProfileSaveHook* GetProfileSaveHook() {
    return s_saveHook;
}

void SetGamePanelFactory(cGamePanelFactory factory) {
    PanelFactory() = factory;
}

const cGamePanelFactory& GetGamePanelFactory() {
    return PanelFactory();
}
