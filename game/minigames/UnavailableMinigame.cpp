#include "game/minigames/UnavailableMinigame.h"

#include "core/Log.h"

void cUnavailableMinigame::Show() {
    cHardcodeForm::Show();
    LOG_WARNING("mini-game %s is not available in this build; it counts as skipped", GetName().c_str());
    Skip();
}
