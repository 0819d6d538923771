/*
 * Plugs the standard OK box and the cursor system into the player data's two hooks, and clears
 * both again.
 */
#include "engine/menus/PlayerDataHooks.h"

#include "engine/profiles/LowQuality.h"
#include "engine/profiles/PlayerNotice.h"
#include "engine/widgets/CursorSystem.h"
#include "engine/widgets/StandardDialogs.h"

namespace {

void SwitchSystemArrow(bool systemArrow) {
    // Without a cursor system the request is dropped, not kept for later.
    if (cCursorSystem::IsCreated())
        GetCursorSystem()->SetSystemCursor(systemArrow);
}

}  // namespace

void ConnectPlayerDataHooks() {
    SetPlayerNoticeShower(ShowOkDialog);
    SetLowQualityArrowSwitch(SwitchSystemArrow);
}

void DisconnectPlayerDataHooks() {
    SetPlayerNoticeShower(nullptr);
    SetLowQualityArrowSwitch(nullptr);
}
