/*
 * Holds one save hook and one panel factory, where each set replaces the last.
 */
#include "game/logic/GameScreenLinks.h"

#include <utility>

namespace {

cProfileSaveHook* s_saveHook = nullptr;

cGamePanelFactory& PanelFactory() {
    // Static storage starts out zeroed, so the factory reads as null until one is set.
    static cGamePanelFactory factory;
    return factory;
}

}  // namespace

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
