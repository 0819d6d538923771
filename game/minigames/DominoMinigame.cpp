/*
 * Moves domino tiles between a tray, the pointer and rows of boxes, and colours white the placed
 * ones that match their surroundings. m_held names the tile on the pointer and each box names its
 * own tile, so a move has to keep both in step: TakeTile and ReturnTile empty the tile's box,
 * PlaceTile fills one. Each of these moves recolours the whole board, since one tile changes the
 * fit of its neighbours. Clicks place through PlaceHeldAndCheck, which also tests for the win.
 */
#include "game/minigames/DominoMinigame.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/scene/FormQueries.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/minigames/BoardMoves.h"

namespace {

constexpr const char* kDominoTurnSound = "kosit";
constexpr const char* kDominoTakeSound = "wood_take";
constexpr const char* kDominoPutSound = "take_wood";
constexpr float kDominoWheelDeadZone = 0.0001f;
// The tile's turn for orientations 0 to 3, in radians.
constexpr float kDominoAngles[] = {0.0f, 4.712389f, 3.1415927f, 1.5707964f};

const cColor kDominoGrey(0.8f, 0.8f, 0.8f, 1.0f);
const cColor kDominoWhite(1.0f, 1.0f, 1.0f, 1.0f);

int GlyphOf(cGameObject* object, const char* property) {
    return ReadLeadingInt(object->GetProperties().GetByName(property));
}

}  // namespace

cDominoMinigame::cDominoMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent),
      m_turnSound(kDominoTurnSound),
      m_takeSound(kDominoTakeSound),
      m_putSound(kDominoPutSound) {
    std::vector<cGameObject*> tiles;
    GetNode().CollectNumberedChildren(tiles, "domino_", 0);
    for (cGameObject* found : tiles) {
        sTile tile;
        tile.object = found;
        tile.top = GlyphOf(found, "top_glyph");
        tile.bottom = GlyphOf(found, "bottom_glyph");
        // The tray pose, taken once in the form's space: every return and
        // every showing puts the tile back there.
        tile.trayPose = found->GetTransform().GetLocalMatrix();
        found->GetTransform().SetColor(kDominoGrey);
        m_tiles.push_back(tile);
    }
    m_rows.resize(kRows);
    for (int r = 0; r < kRows; ++r) {
        // A row's boxes run "box_0_0", "box_0_1" and so on. TileFits uses the top glyph of the
        // first and the bottom glyph of the last as the demands at the row's ends.
        for (cGameObject* box : FindNumberedRun(this, "box_" + std::to_string(r) + "_", 0, kMaxColumns))
            m_rows[static_cast<size_t>(r)].push_back(
                {box, GlyphOf(box, "top_glyph"), GlyphOf(box, "bottom_glyph")});
    }
    if (m_tiles.empty())
        LOG_WARNING("mini-game %s: no tiles; it can only be skipped", name.c_str());
}

cDominoMinigame::~cDominoMinigame() = default;

// Multiplies the local matrices from the object up to, but not including, the form, child before
// parent. PlaceTile needs the result because a tile's own matrix is in the form's space, while a
// box may lie deeper.
cVector3 cDominoMinigame::PositionInForm(cGameObject* object) const {
    cMatrix m = object->GetTransform().GetLocalMatrix();
    for (cGameObject* up = object->GetNode().GetParent(); up && up != this; up = up->GetNode().GetParent())
        m = m * up->GetTransform().GetLocalMatrix();
    return m.GetTranslation();
}

int cDominoMinigame::GetTileIn(int row, int column) const {
    if (row < 0 || row >= kRows || column < 0 || column >= GetColumnCount(row))
        return kNone;
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].tile;
}

cGameObject* cDominoMinigame::GetBox(int row, int column) const {
    if (row < 0 || row >= kRows || column < 0 || column >= GetColumnCount(row))
        return nullptr;
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].object;
}

// The colour itself is the record: RecolourTiles leaves fitting tiles at red 1.0 and the others at
// 0.8.
bool cDominoMinigame::IsWhite(int tile) const {
    return GetTile(tile)->GetTransform().GetLocalColor().r >= 1.0f;
}

// A glyph of 0 demands nothing, and neither does an empty neighbour. With a left neighbour showing
// 3 on its right side and an empty box to the right, the tile fits if its left glyph is 3,
// whatever its right one is. Row and column must be valid, as they are not checked here.
bool cDominoMinigame::TileFits(int tile, int row, int column) const {
    const std::vector<sBox>& boxes = m_rows[static_cast<size_t>(row)];
    const int last = static_cast<int>(boxes.size()) - 1;
    int leftNeeded = 0;
    if (column == 0)
        leftNeeded = boxes[0].top;
    else if (const int left = boxes[static_cast<size_t>(column - 1)].tile; left != kNone)
        leftNeeded = RightGlyph(m_tiles[static_cast<size_t>(left)]);
    int rightNeeded = 0;
    if (column == last)
        rightNeeded = boxes[static_cast<size_t>(last)].bottom;
    else if (const int right = boxes[static_cast<size_t>(column + 1)].tile; right != kNone)
        rightNeeded = LeftGlyph(m_tiles[static_cast<size_t>(right)]);
    const sTile& own = m_tiles[static_cast<size_t>(tile)];
    return (leftNeeded == 0 || leftNeeded == LeftGlyph(own)) &&
           (rightNeeded == 0 || rightNeeded == RightGlyph(own));
}

// An empty box fails the board, so matching tiles alone do not win.
bool cDominoMinigame::IsSolved() const {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < GetColumnCount(r); ++c) {
            const int tile = GetTileIn(r, c);
            if (tile == kNone || !TileFits(tile, r, c))
                return false;
        }
    return true;
}

void cDominoMinigame::RecolourTiles() {
    for (sTile& tile : m_tiles)
        tile.object->GetTransform().SetColor(kDominoGrey);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < GetColumnCount(r); ++c) {
            const int tile = GetTileIn(r, c);
            if (tile != kNone && TileFits(tile, r, c))
                m_tiles[static_cast<size_t>(tile)].object->GetTransform().SetColor(kDominoWhite);
        }
}

// The mask wraps the number into 0 to 3, so 5 becomes 1. The new matrix starts as a rotation, so
// the old position has to be copied in.
void cDominoMinigame::SetTileOrientation(int tile, int orientation) {
    sTile& entry = m_tiles[static_cast<size_t>(tile)];
    cObjectTransform& transform = entry.object->GetTransform();
    cMatrix turned;
    turned.SetRotationZ(kDominoAngles[orientation & 3]);
    turned.PutTranslation(transform.GetLocalMatrix().GetTranslation());
    transform.SetLocalMatrix(turned);
    entry.orientation = orientation & 3;
}

void cDominoMinigame::EmptyBoxOf(int tile) {
    for (std::vector<sBox>& row : m_rows)
        for (sBox& box : row)
            if (box.tile == tile)
                box.tile = kNone;
}

void cDominoMinigame::ReturnTile(int tile) {
    if (tile < 0 || tile >= GetTileCount())
        return;
    EmptyBoxOf(tile);
    sTile& entry = m_tiles[static_cast<size_t>(tile)];
    // The tray pose stands for orientation 0, so both are reset together; a stale orientation
    // would turn the tile wrongly at its next placement.
    entry.orientation = 0;
    entry.placed = false;
    entry.object->GetTransform().SetLocalMatrix(entry.trayPose);
    if (m_held == tile)
        m_held = kNone;
    RecolourTiles();
}

void cDominoMinigame::TakeTile(int tile) {
    if (tile < 0 || tile >= GetTileCount())
        return;
    // At most one tile is held, so another on the pointer goes back to the tray first. The taken
    // tile keeps its orientation: one lifted from an odd row stays turned.
    if (m_held != kNone && m_held != tile)
        ReturnTile(m_held);
    EmptyBoxOf(tile);
    m_held = tile;
    m_tiles[static_cast<size_t>(tile)].placed = false;
    PlaySound(m_takeSound);
    RecolourTiles();
}

bool cDominoMinigame::PlaceTile(int row, int column) {
    cGameObject* boxObject = GetBox(row, column);
    if (m_held == kNone || !boxObject)
        return false;
    // Even rows take orientations 0 and 2, odd rows 1 and 3. A tile a quarter turn off is refused
    // and stays on the pointer.
    if ((row & 1) != (m_tiles[static_cast<size_t>(m_held)].orientation & 1))
        return false;
    const int placed = m_held;
    // Cleared before the displaced tile is taken, or TakeTile would send the tile being placed
    // back to the tray. With tile 5 held and tile 2 in the box, 5 ends in the box and 2 on the
    // pointer.
    m_held = kNone;
    sBox& box = m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
    if (box.tile != kNone)
        TakeTile(box.tile);
    box.tile = placed;
    sTile& entry = m_tiles[static_cast<size_t>(placed)];
    cMatrix pose;
    pose.SetRotationZ(kDominoAngles[entry.orientation]);
    pose.PutTranslation(PositionInForm(boxObject));
    entry.object->GetTransform().SetLocalMatrix(pose);
    entry.placed = true;
    PlaySound(m_putSound);
    RecolourTiles();
    return true;
}

bool cDominoMinigame::PlaceHeldAndCheck(int row, int column) {
    if (!PlaceTile(row, column))
        return false;
    if (IsSolved())
        Win();
    return true;
}

void cDominoMinigame::TurnHeld(bool forward) {
    if (m_held == kNone)
        return;
    const int now = m_tiles[static_cast<size_t>(m_held)].orientation;
    // Adding 3 steps back by one without going negative, so 0 becomes 3. The fit colours stay
    // valid, as a held tile lies in no box.
    SetTileOrientation(m_held, forward ? (now + 1) % 4 : (now + 3) % 4);
    if (forward)
        PlaySound(m_turnSound);
}

bool cDominoMinigame::HandleClick() {
    if (m_held == kNone) {
        // Every tile under the pointer is taken in turn; the last stays.
        for (int i = 0; i < GetTileCount(); ++i)
            if (GetTile(i)->HitTestModel())
                TakeTile(i);
        return false;
    }
    // The held tile is skipped because it hangs at the pointer itself. Another tile lying in a box
    // is swapped with the held one; one in the tray is taken, which sends the held one back.
    for (int i = 0; i < GetTileCount(); ++i) {
        if (i == m_held || !GetTile(i)->HitTestModel())
            continue;
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < GetColumnCount(r); ++c)
                if (GetTileIn(r, c) == i)
                    return PlaceHeldAndCheck(r, c);
        TakeTile(i);
        return false;
    }
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < GetColumnCount(r); ++c)
            if (GetBox(r, c)->HitTestModel()) {
                // When the placement is refused the tile stays held: a hit on a box ends the click
                // before the return to the tray below.
                PlaceHeldAndCheck(r, c);
                return true;
            }
    ReturnTile(m_held);
    PlaySound(m_putSound);
    return false;
}

void cDominoMinigame::OnInputSuspended() {
    if (m_held != kNone) {
        ReturnTile(m_held);
        PlaySound(m_putSound);
    }
}

std::string cDominoMinigame::HandleBoardInput() {
    std::string cursor = "cursor";
    if (WidgetInputWentDown(kInputCodeMouseLeft)) {
        HandleClick();
    } else if (m_held == kNone) {
        for (int i = 0; i < GetTileCount(); ++i)
            if (GetTile(i)->HitTestModel())
                cursor = "finger";
    }
    // Comes after the click, so a tile picked up in this pass can be turned in it too. Beyond the
    // dead zone the amount of wheel motion does not matter: a pass gives at most one quarter turn.
    if (m_held != kNone) {
        const float wheel = WidgetMouseMotion().z;
        if (WidgetInputWentDown(kInputCodeMouseRight) || wheel < -kDominoWheelDeadZone)
            TurnHeld(true);
        else if (wheel > kDominoWheelDeadZone)
            TurnHeld(false);
    }
    return cursor;
}

void cDominoMinigame::Update(float dt) {
    if (m_held != kNone) {
        const cVector3 at = PointerIn(*this);
        MoveLocalTo(*GetTile(m_held), cVector3(at.x, at.y, kHeldDepth));
    }
    cHardcodeForm::Update(dt);
}
