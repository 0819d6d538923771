/*
 * Lets the player carry chessmen with the mouse and set them on the squares of a board until each
 * stands on its goal. Bind finds the objects once, before LoadState can place anything.
 * HandleInput decides between picking up, setting down and putting back, Update moves the carried
 * object to the pointer, and MoveChessman is the one place that puts a man on a square, saves, and
 * notices that the puzzle is solved. m_selected, an index into m_chessmen or -1, ties these
 * together; picking up, carrying and hints stop once m_solved is set.
 */
#include "game/puzzles/ChessBoard.h"

#include "core/Box.h"
#include "core/Log.h"
#include "engine/app/Input.h"
#include "engine/widgets/GameForm.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/HintRole.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <algorithm>

namespace {

constexpr int kChessmanCount = 4;

bool RightButtonWentDown() {
    return cInput::IsCreated() && cInput::Instance()->WentDown(kInputCodeMouseRight);
}

}  // namespace

int HcL2ChessBoard::SquareIndex(const std::string& name) {
    if (name.size() != 2 || name[0] < 'a' || name[0] > 'h' || name[1] < '1' || name[1] > '8')
        return -1;
    // The letter counts eights and the digit ones: "c5" gives 2 * 8 + 4 = 20, "a1" gives 0 and
    // "h8" gives 63. Bind turns an index back into its name by the same rule.
    return (name[0] - 'a') * 8 + (name[1] - '1');
}

cGameObject* HcL2ChessBoard::GetSquare(int index) const {
    return index >= 0 && index < kSquares ? m_squares[static_cast<size_t>(index)] : nullptr;
}

void HcL2ChessBoard::Bind() {
    m_border = GetNode().FindDescendant("board_border");
    for (int index = 0; index < kSquares; ++index) {
        const std::string name{static_cast<char>('a' + index / 8), static_cast<char>('1' + index % 8)};
        cGameObject* square = GetNode().FindDescendant(name);
        m_squares[static_cast<size_t>(index)] = square;
        if (!square)
            continue;
        // The far corner a8 lies deepest, h1 nearest.
        const int k = index / 8 - index % 8 + 7;
        cMatrix local = square->GetTransform().GetLocalMatrix();
        // With k from 0 to 14 the depth runs from 100 at a8 through 79 at a1 to 58 at h1.
        local.m[14] = static_cast<float>(100 - 3 * k);
        square->GetTransform().SetLocalMatrix(local);
    }
    cGameObject* root = PuzzleSearchRoot(this, m_location);
    m_chessmen.clear();
    for (int n = 1; n <= kChessmanCount; ++n) {
        const std::string name = "chessman" + std::to_string(n);
        cGameObject* man = root->GetNode().FindDescendant(name);
        // A missing man leaves no gap: without "chessman2", "chessman3" gets index 1. The saved
        // text goes by name, so it does not depend on the index.
        if (!man)
            continue;
        sChessman chessman;
        chessman.man = man;
        cGameObject* area = man->GetNode().FindDescendant("click_area");
        chessman.area = area ? area : man;
        chessman.picture = root->GetNode().FindDescendant(name + "_i");
        if (chessman.picture)
            chessman.picture->GetProperties().SetVisible(false);
        else
            LOG_WARNING("Hc2ChessBoard: \"%s\" not found", (name + "_i").c_str());
        const cMatrix& local = man->GetTransform().GetLocalMatrix();
        chessman.start = cVector3(local.m[12], local.m[13], local.m[14]);
        const std::string goal = man->GetProperties().GetByName("goal");
        // Only the first two characters count. A goal that names no square becomes -1, and with
        // such a man MoveChessman never finds the board solved.
        chessman.goal = goal.size() < 2 ? -1 : SquareIndex(goal.substr(0, 2));
        m_chessmen.push_back(chessman);
    }
    cGameObject* scene = m_location ? m_location->GetSceneRoot() : root;
    m_table = scene ? scene->GetNode().FindDescendant("table") : nullptr;
    m_bound = true;
}

void HcL2ChessBoard::OnEnter() {
    if (!m_bound)
        Bind();
    RestoreStateVariable();
    cGameObject* scene = m_location ? m_location->GetSceneRoot() : PuzzleSearchRoot(this, nullptr);
    m_skipButton = scene ? scene->GetNode().FindDescendant("skip_button") : nullptr;
}

void HcL2ChessBoard::ResetChessman(int man) {
    sChessman& chessman = m_chessmen[static_cast<size_t>(man)];
    cMatrix local;
    local.m[12] = chessman.start.x;
    local.m[13] = chessman.start.y;
    local.m[14] = chessman.start.z;
    chessman.man->GetTransform().SetLocalMatrix(local);
    chessman.square = -1;
    if (chessman.picture) {
        chessman.picture->GetProperties().SetVisible(false);
        chessman.man->GetProperties().SetVisible(true);
    }
}

// Returns false only when another man holds the square, and then changes nothing. An index that
// names no square, such as a saved -1, sends the man back to its start and counts as success.
bool HcL2ChessBoard::MoveChessman(int man, int square) {
    cGameObject* target = GetSquare(square);
    if (!target) {
        ResetChessman(man);
        return true;
    }
    for (size_t i = 0; i < m_chessmen.size(); ++i) {
        if (static_cast<int>(i) != man && m_chessmen[i].square == square)
            return false;
    }
    sChessman& chessman = m_chessmen[static_cast<size_t>(man)];
    UpdateWorldAll(target);
    const cMatrix& at = target->GetTransform().GetWorldMatrix();
    cMatrix world;
    world.m[12] = at.m[12];
    world.m[13] = at.m[13];
    world.m[14] = at.m[14];
    chessman.man->GetTransform().SetWorldMatrix(world);
    chessman.square = square;
    if (chessman.picture) {
        chessman.picture->GetProperties().SetVisible(false);
        chessman.man->GetProperties().SetVisible(true);
    }
    // This save comes before the solved test, so the finishing move saves again below, with the
    // "V" mark.
    SaveStateVariable();
    const bool all = !m_chessmen.empty() &&
                     std::all_of(m_chessmen.begin(), m_chessmen.end(),
                                 [](const sChessman& c) { return c.goal >= 0 && c.square == c.goal; });
    if (all) {
        GetLocationVariable(kChessboardDoneName) = "true";
        m_solved = true;
        CloseWorkingPart();
        SaveStateVariable();
    }
    return true;
}

void HcL2ChessBoard::PutBack() {
    if (m_selected >= 0)
        ResetChessman(m_selected);
    m_selected = -1;
    m_dragging = false;
    PlayPuzzleSound(m_putSound);
}

int HcL2ChessBoard::ChessmanUnderMouse() const {
    int best = -1;
    for (size_t i = 0; i < m_chessmen.size(); ++i) {
        const sChessman& chessman = m_chessmen[i];
        // The one in hand is at the pointer, not where its area lies.
        if (static_cast<int>(i) == m_selected || !chessman.area->HitTestOwnModel())
            continue;
        // Where click areas overlap, the man with the smaller world z, the nearer one, wins.
        if (best < 0 || chessman.man->GetTransform().GetWorldMatrix().m[14] <
                            m_chessmen[static_cast<size_t>(best)].man->GetTransform().GetWorldMatrix().m[14])
            best = static_cast<int>(i);
    }
    return best;
}

void HcL2ChessBoard::PickUp(int man) {
    // The man's square is kept while it is carried: PutDownUnderMouse compares it with the square
    // under the pointer to tell a click from a drag.
    m_selected = man;
    sChessman& chessman = m_chessmen[static_cast<size_t>(man)];
    if (chessman.picture) {
        chessman.picture->GetProperties().SetVisible(true);
        chessman.man->GetProperties().SetVisible(false);
    }
    PlayPuzzleSound(m_takeSound);
}

bool HcL2ChessBoard::PutDownUnderMouse(bool dropped) {
    if (!m_border || !m_border->HitTestOwnModel())
        return false;
    const int from = m_chessmen[static_cast<size_t>(m_selected)].square;
    for (int square = 0; square < kSquares; ++square) {
        cGameObject* object = m_squares[static_cast<size_t>(square)];
        if (!object || !object->HitTestOwnModel())
            continue;
        // Let go over the square it was lifted from, it was only clicked:
        // it stays in hand.
        if (dropped && square == from)
            return false;
        // On an occupied square the move is refused and the loop goes on; with no other square
        // under the pointer the man stays in hand.
        if (MoveChessman(m_selected, square)) {
            PlayPuzzleSound(m_putSound);
            m_selected = -1;
            return true;
        }
    }
    return false;
}

bool HcL2ChessBoard::HandleInput() {
    if (m_bound && !m_solved) {
        if (m_location && m_location->GetState() != gfsAppear && m_skipButton &&
            !m_skipButton->GetProperties().IsVisible()) {
            m_skipButton->GetProperties().SetVisible(true);
            SetWorkingPart(m_skipButton->GetNode().FindDescendant("skip"));
        }
        // A held inventory item or an open diary comes before the mouse buttons: a carried man
        // goes back and no press is looked at in that frame.
        if (GetRole<cInventoryRole>().HasSelectedItem()) {
            if (m_selected >= 0)
                PutBack();
        } else if (IsOverlayOpen(eOverlay::Diary)) {
            if (m_selected >= 0)
                PutBack();
            return false;
        } else if (LeftButtonWentDown()) {
            m_dragging = false;
            if (m_selected >= 0) {
                if (!m_border || !m_border->HitTestOwnModel()) {
                    // Beside the board: the chessman goes back, and a press
                    // on another one there takes that one up instead.
                    const int other = ChessmanUnderMouse();
                    // The other man has to be looked for before this call: PutBack clears
                    // m_selected and moves the carried man to its start, where the search could
                    // find that same man and pick it up again. PutBack also leaves m_dragging
                    // false, so letting the button go does not set the new man down.
                    PutBack();
                    if (other >= 0)
                        PickUp(other);
                } else {
                    PutDownUnderMouse(false);
                }
            } else if (const int man = ChessmanUnderMouse(); man >= 0) {
                PickUp(man);
                // Set only for a pick-up with an empty hand, so that the release may set the man
                // down on another square. A second press clears it above, and its release then
                // sets nothing down.
                m_dragging = true;
            }
        } else if (LeftButtonWentUp()) {
            // A chessman dragged with the button held is set down where the
            // button is let go; let go beside the board it stays in hand.
            if (m_dragging && m_selected >= 0)
                PutDownUnderMouse(true);
            m_dragging = false;
        } else if (RightButtonWentDown() && m_selected >= 0) {
            PutBack();
        }
    }
    return cGameObject::HandleInput();
}

void HcL2ChessBoard::Update(float dt) {
    if (m_bound && !m_solved && m_selected >= 0) {
        sChessman& chessman = m_chessmen[static_cast<size_t>(m_selected)];
        cGameObject* carried = chessman.picture ? chessman.picture : chessman.man;
        MoveToPointer(*carried);
    }
    cHardcodeObject::Update(dt);
}

bool HcL2ChessBoard::IsMouseOver() {
    if (!m_bound || m_solved)
        return false;
    // While a man is in hand the puzzle claims the pointer everywhere, also beyond the table.
    if (m_selected >= 0)
        return true;
    return !m_table || IsPointerOverBounds(m_table);
}

void HcL2ChessBoard::GetCursorName(std::string& cursor) {
    if (!m_bound || m_solved)
        return;
    if (m_selected >= 0)
        cursor = "empty";
    else if (ChessmanUnderMouse() >= 0)
        cursor = "hand";
}

void HcL2ChessBoard::OnClosed() {
    // All men leave the board before the first is placed, otherwise one standing on another's goal
    // would block it. If every goal is valid and distinct, the last move runs the solved branch of
    // MoveChessman.
    for (size_t i = 0; i < m_chessmen.size(); ++i)
        ResetChessman(static_cast<int>(i));
    m_selected = -1;
    for (size_t i = 0; i < m_chessmen.size(); ++i)
        MoveChessman(static_cast<int>(i), m_chessmen[i].goal);
}

bool HcL2ChessBoard::ShowHint() {
    if (!m_bound || m_solved)
        return false;
    // A carried man is hidden while its picture is shown; putting it back makes it visible at its
    // start, where the hint then points.
    if (m_selected >= 0)
        PutBack();
    for (const sChessman& chessman : m_chessmen) {
        if (chessman.goal < 0 || chessman.square == chessman.goal)
            continue;
        cHintRole& hint = GetRole<cHintRole>();
        hint.AddHintTarget(GetPictureCentre(chessman.man), 0.0f);
        if (cGameObject* goal = GetSquare(chessman.goal))
            hint.AddHintTarget(GetPictureCentre(goal), 0.5f);
        return true;
    }
    return false;
}

void HcL2ChessBoard::SaveState(std::string& out) {
    out.clear();
    if (!m_bound)
        return;
    if (m_solved)
        out = "V";
    // Gives for instance "chessman1:20,chessman2:-1,", with the "V" directly before the first name
    // when solved.
    for (const sChessman& chessman : m_chessmen)
        out += chessman.man->GetName() + ":" + std::to_string(chessman.square) + ",";
}

void HcL2ChessBoard::LoadState(const std::string& text) {
    m_solved = false;
    if (!m_bound || !GetProperties().IsVisible())
        return;
    std::string rest = text;
    if (!rest.empty() && rest[0] == 'V') {
        m_solved = true;
        // The mark has no separator, so if it stayed the first field's name would read
        // "Vchessman1" and match no man.
        rest.erase(0, 1);
    }
    const sSavedFields saved = ReadSavedList(GetName(), rest, m_chessmen.size(), ',');
    // MoveChessman saves during this loop, so the loop works on copied fields and not on text. It
    // also sets m_solved by itself when the men turn out to stand on their goals.
    for (const std::string& token : saved.fields) {
        const size_t colon = token.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string name = token.substr(0, colon);
        const int square = StringToInt(token.substr(colon + 1));
        for (size_t i = 0; i < m_chessmen.size(); ++i) {
            if (m_chessmen[i].man->GetName() == name)
                MoveChessman(static_cast<int>(i), square);
        }
    }
}
