/*
 * Chains two hint calls: the target is added only after the spot on the part was accepted.
 */
#include "game/puzzles/MoveHint.h"

#include "game/logic/GameHelpers.h"
#include "game/logic/HintRole.h"
#include "game/logic/RoleSlot.h"
#include "game/puzzles/ClickPuzzle.h"

bool ShowMoveHint(cGameObject* from, cGameObject* to, float delay) {
    if (!ShowHintOnPart(from))
        return false;
    if (to)
        GetRole<cHintRole>().AddHintTarget(GetPictureCentre(to), delay);
    return true;
}
