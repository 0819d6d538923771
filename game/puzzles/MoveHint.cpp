#include "game/puzzles/MoveHint.h"

#include "game/logic/GameHelpers.h"
#include "game/panel/GamePanel.h"
#include "game/panel/HintButton.h"
#include "game/puzzles/ClickPuzzle.h"

bool ShowMoveHint(cGameObject* from, cGameObject* to, float delay) {
    if (!ShowHintOnPart(from))
        return false;
    if (to)
        GetGamePanel()->GetHintButton()->AddHintTarget(GetPictureCentre(to), delay);
    return true;
}
