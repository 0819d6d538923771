/*
 * Runs a race of horses over a board of cells on which the player first lays pieces. The
 * constructor looks the parts up by name and fills the board object, which holds the rules, while
 * this class keeps the pictures in step with it; piece, cell and horse numbers index both sides
 * alike. Input takes a piece, moves it with the pointer and drops it, or pulls the lever; Update
 * then carries the state from Lever through Racing to Won, or to Resetting and back to Idle.
 */
#include "game/minigames/HorseRaceMinigame.h"

#include "core/Log.h"
#include "core/Ray.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/logic/GameHelpers.h"
#include "game/minigames/BoardMoves.h"

#include <algorithm>

namespace {

constexpr const char* kHorseLeverClip = "lever";

// A null object is passed over, so highlights and shadows the model lacks need no check at the
// calls.
void HorseShown(cGameObject* object, bool shown) {
    if (object)
        object->GetProperties().SetVisible(shown);
}

// The matrix with its depth replaced.
cMatrix AtDepth(cMatrix matrix, float z) {
    // Element 14 is the z of the translation; x, y, rotation and scale stay those of the source.
    matrix.m[14] = z;
    return matrix;
}

// A ray from the piece's place along the pointer's direction hits the
// target's shape or that of one of its shown children.
bool RayFromPieceHits(cGameObject& target, const cGameObject& piece) {
    // The local position is relative to the parent, so it goes to world space here and then into
    // the target's own space, where the shape is tested.
    cVector3 world = LocalPosition(piece);
    if (const cGameObject* parent = piece.GetParent())
        world = Vec3Transform(world, parent->GetTransform().GetWorldMatrix());
    // Only the direction, elements 3 to 5, is used. The ray starts at the piece and not at the
    // pointer, so what counts is where the piece is seen to lie, even when it was grabbed by its
    // edge.
    float pick[6];
    target.GetLocalPickRay(pick);
    const cVector3 origin = Vec3Transform(world, target.GetTransform().GetInverseWorld());
    if (target.GetTransform().GetCollisionRef().HitTest(sRay(origin, cVector3(pick[3], pick[4], pick[5]))))
        return true;
    // Hidden or disabled children are left out, but the target passed in by the caller is tested
    // whatever its own visibility.
    for (cGameObject* child : target.GetNode().GetChildren())
        if (child->IsVisible() && child->IsEnabled() && RayFromPieceHits(*child, piece))
            return true;
    return false;
}

}  // namespace

cHorseRaceMinigame::cHorseRaceMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent),
      m_putSound("plastic_put"),
      m_takeSound("take_plastic2"),
      m_leverSound("connect"),
      m_hoofSound("horses_sole") {
    const cObjectNode& node = GetNode();
    for (int n = 0;; ++n) {
        cGameObject* horse = node.FindDescendant("horse_" + std::to_string(n));
        if (!horse)
            break;
        m_horses.push_back(horse);
    }
    // One track per horse, sized once here; StartHorseFade indexes it by horse number without a
    // check.
    m_fadeTracks.resize(m_horses.size());
    // The rows are counted by the horses, so these must be found first. The board in turn needs
    // the cell count from here, and AddPieces registers its pieces in that board, so building the
    // board any later would lose them.
    BindBoard();
    m_board = cHorseRaceBoard(static_cast<int>(m_horses.size()), static_cast<int>(m_cells.size()));
    AddPieces("arrow");
    AddPieces("bar");
    AddPieces("grass");
    m_table = node.FindDescendant("table");
    m_area = node.FindDescendant("area");
    m_lever = node.FindDescendant("handle_1");
    m_leverBody = node.FindDescendant("handle_2");
    // A model of another size is only reported and the form goes on. With kSteps 3 the track needs
    // 3 * (3 + 1) = 12 positions, one more per row than cells, because a horse also needs a place
    // to stand after its last cell.
    if (m_horses.size() != kSteps || m_cells.size() != kSteps * kSteps ||
        m_positions.size() != kSteps * (kSteps + 1))
        LOG_WARNING("mini-game %s: %zu horses, %zu cells and %zu track positions; the race needs 3, 9 and 12",
                    name.c_str(), m_horses.size(), m_cells.size(), m_positions.size());
}

cHorseRaceMinigame::~cHorseRaceMinigame() = default;

// Numbers run from 1 to the first one that lacks its object or click area. The board and m_pieces
// each get one entry per turn, which keeps their indices equal: with three arrows, the first bar
// is piece 3 on both sides.
void cHorseRaceMinigame::AddPieces(const std::string& kind) {
    const cObjectNode& node = GetNode();
    for (int n = 1;; ++n) {
        const std::string number = std::to_string(n);
        sPiece piece;
        piece.object = node.FindDescendant(kind + "_" + number);
        piece.click = node.FindDescendant(kind + "click_" + number);
        if (!piece.object || !piece.click)
            break;
        piece.shadow = node.FindDescendant(kind + "_shadow_" + number);
        // The flag is false for number 1 alone, which makes it the kind's fixed piece.
        m_board.AddPiece(kind, n != 1);
        m_pieces.push_back(piece);
    }
}

void cHorseRaceMinigame::BindBoard() {
    const cObjectNode& node = GetNode();
    for (size_t row = 0; row < m_horses.size(); ++row) {
        for (size_t column = 0;; ++column) {
            const std::string at = std::to_string(row) + std::to_string(column);
            cGameObject* position = node.FindDescendant("cell_" + at);
            // The position is stored before its cell is looked for. In a row of three cells,
            // column 3 still adds its position and then ends the row for want of a cell, giving
            // four positions and three cells. Both lists are filled row by row, so cell 5 is row
            // 1, column 2.
            if (!position)
                break;
            m_positions.push_back(position);
            cGameObject* cell = node.FindDescendant("cell" + at);
            if (!cell)
                break;
            sCell entry;
            entry.cell = cell;
            entry.highlight = node.FindDescendant("light_" + at);
            HorseShown(entry.highlight, false);
            m_cells.push_back(entry);
        }
    }
    for (int k = 0;; ++k) {
        sRowLight light;
        light.light = node.FindDescendant("light_" + std::to_string(k));
        if (!light.light)
            break;
        // The list starts at the number ending in _1, so index 0 is the picture for place 0, the
        // way UpdateRace and GetShownPlace use it.
        light.light->GetNode().CollectNumberedDescendants(light.numbers, "number_" + std::to_string(k) + "_",
                                                          1);
        m_rowLights.push_back(light);
    }
    for (sRowLight& light : m_rowLights) {
        HorseShown(light.light, false);
        for (cGameObject* number : light.numbers)
            HorseShown(number, false);
    }
}

void cHorseRaceMinigame::Show() {
    PlaceFixedPieces();
    ResetRace();
    cHardcodeForm::Show();
}

// The depths follow the same rule as LayOnCell, -4 minus the row. With three cells to a row, cell
// 3 is row 1 and gets -5, cell 1 is row 0 and gets -4, and cell 8 is row 2 and gets -6. When the
// board returns kNone no picture is moved.
void cHorseRaceMinigame::PlaceFixedPieces() {
    // Each kind's fixed piece, found by its kind, has its own cell.
    const struct {
        const char* kind;
        int cell;
        float depth;
    } kFixed[] = {{"arrow", 3, -5.0f}, {"bar", 1, -4.0f}, {"grass", 8, -6.0f}};
    for (const auto& fixed : kFixed) {
        const int piece = m_board.PlaceFixed(fixed.kind, fixed.cell);
        if (piece != kNone)
            m_pieces[static_cast<size_t>(piece)].object->GetTransform().SetLocalMatrix(AtDepth(
                m_cells[static_cast<size_t>(fixed.cell)].cell->GetTransform().GetLocalMatrix(), fixed.depth));
    }
}

// Used both on showing the form and after a lost race. The horses are put on column 0 and faded in
// without delay; the pieces are not touched, so the player can improve the last layout.
void cHorseRaceMinigame::ResetRace() {
    for (sRowLight& light : m_rowLights) {
        HorseShown(light.light, false);
        for (cGameObject* number : light.numbers)
            HorseShown(number, false);
    }
    m_board.ResetHorses();
    for (size_t r = 0; r < m_horses.size(); ++r) {
        SetHorseAt(static_cast<int>(r), 0);
        StartHorseFade(static_cast<int>(r), true, 0.0f);
    }
}

// Positions lie in one flat list with one more per row than there are horses, which relies on rows
// being as long as the horses are many. Horse 1 at column 2 is 1 * 4 + 2 = 6. Horses get depths
// -7, -8 and -9, apart from the pieces on cells at -4 to -6. An index past the list leaves the
// horse where it is.
void cHorseRaceMinigame::SetHorseAt(int horse, int column) {
    const size_t index = static_cast<size_t>(horse) * (m_horses.size() + 1) + static_cast<size_t>(column);
    if (index >= m_positions.size())
        return;
    m_horses[static_cast<size_t>(horse)]->GetTransform().SetLocalMatrix(
        AtDepth(m_positions[index]->GetTransform().GetLocalMatrix(), -7.0f - static_cast<float>(horse)));
}

void cHorseRaceMinigame::StartHorseFade(int horse, bool in, float delay) {
    StartFade(m_fadeTracks[static_cast<size_t>(horse)], m_horses[static_cast<size_t>(horse)], in, delay,
              kFadeSeconds);
}

bool cHorseRaceMinigame::IsHighlighted(int cell) const {
    const cGameObject* highlight = m_cells[static_cast<size_t>(cell)].highlight;
    return highlight && highlight->IsVisible();
}

// The answer is read from what is visible, not from the board, so it is kNone again once ResetRace
// has hidden the lights.
int cHorseRaceMinigame::GetShownPlace(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= m_rowLights.size() ||
        !m_rowLights[static_cast<size_t>(row)].light->IsVisible())
        return kNone;
    const std::vector<cGameObject*>& numbers = m_rowLights[static_cast<size_t>(row)].numbers;
    for (size_t k = 0; k < numbers.size(); ++k)
        if (numbers[k]->IsVisible())
            return static_cast<int>(k);
    return kNone;
}

// Occupancy is read at the moment of the call; a later move on the board does not change the
// highlights until this is called again.
void cHorseRaceMinigame::ShowHighlights(bool shown) {
    for (size_t c = 0; c < m_cells.size(); ++c)
        HorseShown(m_cells[c].highlight, shown && m_board.GetOccupant(static_cast<int>(c)) == kNone);
}

void cHorseRaceMinigame::PickUpPiece(int piece) {
    PlaySound(m_takeSound);
    sPiece& entry = m_pieces[static_cast<size_t>(piece)];
    HorseShown(entry.shadow, false);
    cVector3 pointer;
    if (cGameObject* parent = entry.object->GetParent())
        pointer = PointerIn(*parent);
    // The offset keeps the grabbed spot under the pointer. A piece at x 100 grabbed at 90 stores
    // 10, and a pointer moved to 120 puts the piece at 130. Depth plays no part, as Follow sets
    // its own.
    m_grabOffset = LocalPosition(*entry.object) - pointer;
    m_grabOffset.z = 0.0f;
    ShowHighlights(true);
    m_state = eHorseRacePhase::Dragging;
}

bool cHorseRaceMinigame::TakePiece(int piece) {
    if (m_state != eHorseRacePhase::Idle || !m_board.CanTake(piece))
        return false;
    // The highlights show the free cells before the piece leaves its own.
    PickUpPiece(piece);
    // Saved before Follow can move the piece, as this is the matrix PutBack restores.
    m_dragStart = m_pieces[static_cast<size_t>(piece)].object->GetTransform().GetLocalMatrix();
    return m_board.Take(piece);
}

// This ends the drag for the form only, after which IsDragging is false. Callers therefore test
// IsDragging first and make the board's move themselves.
void cHorseRaceMinigame::EndDrop() {
    PlaySound(m_putSound);
    m_state = eHorseRacePhase::Idle;
    ShowHighlights(false);
}

void cHorseRaceMinigame::LetGo(int piece) {
    HorseShown(m_pieces[static_cast<size_t>(piece)].shadow, true);
}

void cHorseRaceMinigame::PutBack() {
    if (!IsDragging())
        return;
    const int piece = m_board.GetDragged();
    EndDrop();
    m_board.PutBack();
    m_pieces[static_cast<size_t>(piece)].object->GetTransform().SetLocalMatrix(m_dragStart);
    LetGo(piece);
}

void cHorseRaceMinigame::LayOnCell(int piece, int cell) {
    const float row = static_cast<float>(m_board.RowOf(cell));
    m_pieces[static_cast<size_t>(piece)].object->GetTransform().SetLocalMatrix(
        AtDepth(m_cells[static_cast<size_t>(cell)].cell->GetTransform().GetLocalMatrix(), -4.0f - row));
}

void cHorseRaceMinigame::DropOnCell(int cell) {
    if (!IsDragging() || cell < 0 || cell >= m_board.GetCellCount())
        return;
    // A cell held by a piece takes the dropped piece as that piece would.
    const int occupant = m_board.GetOccupant(cell);
    if (occupant != kNone) {
        // DropOnPiece decides the rest: a movable occupant is swapped, a fixed one sends the
        // dragged piece back.
        DropOnPiece(occupant);
        return;
    }
    // The number is read while the drag still stands, because the picture is laid down after the
    // board has ended it.
    const int piece = m_board.GetDragged();
    EndDrop();
    m_board.LayOnCell(cell);
    LayOnCell(piece, cell);
    LetGo(piece);
}

void cHorseRaceMinigame::DropOnPiece(int piece) {
    const int dropped = m_board.GetDragged();
    // Dropping a piece on itself does nothing and the drag goes on.
    if (!IsDragging() || piece < 0 || piece >= m_board.GetPieceCount() || piece == dropped)
        return;
    if (!m_board.IsMovable(piece)) {
        PutBack();
        return;
    }
    // The dropped piece takes the other's place, and its cell when it lay on
    // one; the other is taken up at once, and a cancel sends it to where
    // the first piece came from.
    EndDrop();
    // Read before the swap, which gives this cell to the dropped piece.
    const int cell = m_board.CellOf(piece);
    m_board.Swap(piece);
    if (cell != kNone)
        LayOnCell(dropped, cell);
    else
        m_pieces[static_cast<size_t>(dropped)].object->GetTransform().SetLocalMatrix(
            m_pieces[static_cast<size_t>(piece)].object->GetTransform().GetLocalMatrix());
    LetGo(dropped);
    // This comes last because EndDrop has set the state to Idle and the highlights must show the
    // board after the swap. It leaves m_dragStart alone, unlike TakePiece, which is how a later
    // PutBack still finds the first piece's place.
    PickUpPiece(piece);
}

void cHorseRaceMinigame::DropOnArea() {
    if (!IsDragging())
        return;
    const int dropped = m_board.GetDragged();
    EndDrop();
    m_board.LeaveOnTable();
    cGameObject& piece = *m_pieces[static_cast<size_t>(dropped)].object;
    // The piece stays at the x and y where it was let go; only its depth returns from
    // kDraggedDepth to that of the table.
    MoveLocalTo(piece, cVector3(LocalPosition(piece).x, LocalPosition(piece).y, kAreaDepth));
    LetGo(dropped);
}

void cHorseRaceMinigame::Follow(const cVector3& pointer) {
    if (!IsDragging())
        return;
    MoveLocalTo(*m_pieces[static_cast<size_t>(m_board.GetDragged())].object,
                cVector3(pointer.x + m_grabOffset.x, pointer.y + m_grabOffset.y, kDraggedDepth));
}

bool cHorseRaceMinigame::PullLever() {
    if (m_state != eHorseRacePhase::Idle || !m_lever)
        return false;
    PlaySound(m_leverSound);
    m_leverProgress = 0.0f;
    m_leverSpeed = kLeverSpeed;
    m_state = eHorseRacePhase::Lever;
    return true;
}

// The first target hit wins, so the order matters: cells, then lever and table, other pieces,
// track positions and last the free area. Cells come before pieces so that a piece on a cell is
// reached through DropOnCell. Lever, table, track and empty space send the piece back.
void cHorseRaceMinigame::DropWhereDragged() {
    const int draggedPiece = m_board.GetDragged();
    const cGameObject& dragged = *m_pieces[static_cast<size_t>(draggedPiece)].object;
    for (size_t c = 0; c < m_cells.size(); ++c) {
        if (RayFromPieceHits(*m_cells[c].cell, dragged)) {
            DropOnCell(static_cast<int>(c));
            return;
        }
    }
    if ((m_lever && RayFromPieceHits(*m_lever, dragged)) ||
        (m_table && RayFromPieceHits(*m_table, dragged))) {
        PutBack();
        return;
    }
    for (size_t p = 0; p < m_pieces.size(); ++p) {
        // The piece's own click area is passed over; DropOnPiece would ignore it and the press
        // would end without a drop.
        if (static_cast<int>(p) != draggedPiece && RayFromPieceHits(*m_pieces[p].click, dragged)) {
            DropOnPiece(static_cast<int>(p));
            return;
        }
    }
    for (cGameObject* position : m_positions) {
        if (RayFromPieceHits(*position, dragged)) {
            PutBack();
            return;
        }
    }
    if (m_area && RayFromPieceHits(*m_area, dragged))
        DropOnArea();
    else
        PutBack();
}

// Dragging takes one press to pick up and another to drop, with no button held. The branch is
// chosen by the state on entry, so the press that takes a piece cannot also drop it in the same
// call.
std::string cHorseRaceMinigame::HandleBoardInput() {
    std::string cursor = "cursor";
    const bool press = WidgetInputWentDown(kInputCodeMouseLeft);
    if (m_state == eHorseRacePhase::Idle) {
        if (m_lever && m_lever->HitTestModel()) {
            cursor = "hand";
            if (press)
                PullLever();
        }
        // The state is tested again because a press on the lever has just left Idle, and the same
        // press must not take a piece as well.
        for (size_t p = 0; m_state == eHorseRacePhase::Idle && p < m_pieces.size(); ++p) {
            if (!m_board.IsMovable(static_cast<int>(p)) || !m_pieces[p].object->HitTestModel())
                continue;
            cursor = "hand";
            if (press)
                TakePiece(static_cast<int>(p));
            // Only the first movable piece under the pointer answers, even where pieces overlap.
            break;
        }
    } else if (m_state == eHorseRacePhase::Dragging) {
        cursor = "empty";
        if (WidgetInputWentDown(kInputCodeMouseRight))
            PutBack();
        else if (press)
            DropWhereDragged();
        else if (cGameObject* parent =
                     m_pieces[static_cast<size_t>(m_board.GetDragged())].object->GetParent())
            Follow(PointerIn(*parent));
        if (m_state == eHorseRacePhase::Dragging)
            cursor = "empty";
    }
    return cursor;
}

void cHorseRaceMinigame::UpdateLever(float dt) {
    if (!m_lever)
        return;
    // At kLeverSpeed 3 the pull lasts a third of a second. With a dt of 0.1 the progress goes 0.3,
    // 0.6, 0.9 and then 1.2, so the fourth call starts the race.
    m_leverProgress += m_leverSpeed * dt;
    if (m_leverProgress < 1.0f) {
        ShowAnimationAt(m_lever, kHorseLeverClip, 0.5f);
        ShowAnimationAt(m_leverBody, kHorseLeverClip, 0.5f);
        return;
    }
    m_leverProgress = 1.0f;
    ShowAnimationAt(m_lever, kHorseLeverClip, 0.0f);
    ShowAnimationAt(m_leverBody, kHorseLeverClip, 1.0f);
    m_state = eHorseRacePhase::Racing;
    m_board.StartRace();
    // Each horse gets the clip of its first cell now; UpdateRace takes a clip that is not playing
    // as a cell already crossed.
    for (size_t r = 0; r < m_horses.size(); ++r) {
        SetAnimation(m_horses[r], m_board.KindAt(static_cast<int>(r), 0));
        PlaySound(m_hoofSound);
    }
}

// A horse's step count is also the column it is crossing, and the clip named after that cell's
// kind serves as the timer. When it ends, the horse is set on the next position and the next clip
// starts. With kSteps 3, the end at step 2 puts it on column 3 and finishes its row.
void cHorseRaceMinigame::UpdateRace() {
    for (size_t r = 0; r < m_horses.size(); ++r) {
        cGameObject* horse = m_horses[r];
        const int row = static_cast<int>(r);
        const int steps = m_board.GetSteps(row);
        // A finished horse is skipped, so its light is set once while the others still run.
        if (steps >= kSteps)
            continue;
        const std::string kind = m_board.KindAt(row, steps);
        if (IsAnimationPlaying(horse, kind))
            continue;
        m_board.Step(row);
        SetHorseAt(row, steps + 1);
        if (steps + 1 < kSteps) {
            SetAnimation(horse, m_board.KindAt(row, steps + 1));
            PlaySound(m_hoofSound);
            continue;
        }
        // The matrix now holds the horse at the last column, so the finished clip is set to 0.0.
        ShowAnimationAt(horse, kind, 0.0f);
        if (r < m_rowLights.size()) {
            sRowLight& light = m_rowLights[r];
            HorseShown(light.light, true);
            const size_t place = static_cast<size_t>(m_board.GetPlace(row));
            if (place < light.numbers.size())
                HorseShown(light.numbers[place], true);
        }
    }
    if (!m_board.IsRaceOver())
        return;
    if (m_board.IsDeadHeat()) {
        m_state = eHorseRacePhase::Won;
        Win();
        return;
    }
    // The fade-out waits kFadeOutDelay, leaving the places readable for a second. Update does
    // nothing with the new state until the fades end, about 1.25 seconds later.
    m_state = eHorseRacePhase::Resetting;
    for (size_t r = 0; r < m_horses.size(); ++r)
        StartHorseFade(static_cast<int>(r), false, kFadeOutDelay);
}

void cHorseRaceMinigame::Update(float dt) {
    cHardcodeForm::Update(dt);
    bool fading = false;
    for (cAnimationTrack& track : m_fadeTracks) {
        track.Update(dt);
        fading = fading || track.IsPlaying();
    }
    // The states stand still while a horse fades. A lever pulled during the fade-in therefore
    // moves only once the horses are fully back.
    if (fading)
        return;
    switch (m_state) {
    case eHorseRacePhase::Lever:
        UpdateLever(dt);
        break;
    case eHorseRacePhase::Racing:
        UpdateRace();
        break;
    // Reached only after the fade-outs have ended, so the horses jump back to the start unseen.
    case eHorseRacePhase::Resetting:
        m_state = eHorseRacePhase::Idle;
        ResetRace();
        break;
    default:
        break;
    }
}
