/*
 * Fits parts with gaps onto a row of positions until the row is covered. m_cells holds what is
 * covered, and m_coveredCount sums it up for the win test in Update. A part is in supply, dragged
 * or placed: TakeFromSupply and TakePlaced start a drag, DropAt places the part and SendBack
 * returns it to supply. CanPlace has to approve a position before MarkCells covers it, since
 * MarkCells changes the count without checking the cells.
 */
#include "game/minigames/BridgeMinigame.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/FormQueries.h"
#include "engine/scene/SceneTreeUtils.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/minigames/BoardMoves.h"

namespace {

constexpr const char* kBridgePlaceSound = "wood_take";
constexpr const char* kBridgeTakeSound = "plastic_put";

// What each part does at its successive positions: 2 covers, 1 a gap.
const std::vector<int> kBridgeShapes[] = {
    {2, 1, 2, 2}, {2, 1, 1, 2, 1, 1, 1, 2}, {2, 1, 2}, {2, 1, 1, 1, 2}, {2, 1, 2, 2}, {2, 1, 1, 2},
};

bool BridgeOver(cGameObject* object) {
    return object && object->IsVisible() && object->HitTestModel();
}

}  // namespace

cBridgeMinigame::cBridgeMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent), m_placeSound(kBridgePlaceSound), m_takeSound(kBridgeTakeSound) {
    const cObjectNode& node = GetNode();
    if (cGameObject* place = node.FindDescendant("place"))
        SetAnimation(place, "show_place");
    m_positions = FindNumberedRun(this, "pos_");
    m_cells.assign(m_positions.size(), kFree);
    for (const auto& found :
         FindNumberedParts(this, {"part_", "pattern_", "center_"}, 1, std::size(kBridgeShapes))) {
        sPart part;
        part.part = found[0];
        part.pattern = found[1];
        part.center = found[2];
        // The shape index is the count of parts so far, so the shapes table has to follow the
        // numbering of the parts.
        part.shape = kBridgeShapes[m_parts.size()];
        SetVisibleFlag(part.part, false);
        m_parts.push_back(part);
    }
    // The shapes cover 3, 3, 2, 2, 3 and 2 positions, 15 together. A board with another count gets
    // a warning but is still set up.
    int covered = 0;
    for (const std::vector<int>& shape : kBridgeShapes)
        for (int cell : shape)
            covered += cell == kCovered ? 1 : 0;
    if (m_parts.size() != std::size(kBridgeShapes) || GetPositionCount() != covered)
        LOG_WARNING("mini-game %s: %zu parts over %d positions; the parts cover %d positions together",
                    name.c_str(), m_parts.size(), GetPositionCount(), covered);
    PlaceFirstPart();
}

cBridgeMinigame::~cBridgeMinigame() = default;

// Part 0 is a fixed start: disabling its pattern makes HandleBoardInput pass over it, and
// TakePlaced and SendBack refuse index 0 as well.
void cBridgeMinigame::PlaceFirstPart() {
    if (m_parts.empty() || m_positions.empty() || !CanPlace(0, 0))
        return;
    sPart& first = m_parts.front();
    SetVisibleFlag(first.pattern, false);
    first.pattern->GetProperties().SetEnabled(false);
    SetVisibleFlag(first.part, true);
    // Set before MovePart, which works out the placed depth from placedAt.
    first.placedAt = 0;
    const cVector3 at = LocalPosition(*m_positions.front());
    MovePart(0, at.x, at.y, true);
    MarkCells(0, 0, true);
}

// The whole length has to fit, gaps included: on 15 positions a shape of eight can start at 7 at
// the latest. Gaps may lie over covered cells. With part 0 covering 0, 2 and 3, the shape 2 1 1 1
// 2 fits at 1, covering 1 and 5, while 2 1 2 is refused there because it needs 3.
bool cBridgeMinigame::CanPlace(int part, int position) const {
    const std::vector<int>& shape = m_parts[static_cast<size_t>(part)].shape;
    if (position < 0 || position + static_cast<int>(shape.size()) > GetPositionCount())
        return false;
    for (size_t k = 0; k < shape.size(); ++k)
        if (shape[k] == kCovered && m_cells[static_cast<size_t>(position) + k] == kCovered)
            return false;
    return true;
}

// Each covering needs exactly one matching release with the same position; a second release would
// lower m_coveredCount again.
void cBridgeMinigame::MarkCells(int part, int position, bool cover) {
    const std::vector<int>& shape = m_parts[static_cast<size_t>(part)].shape;
    for (size_t k = 0; k < shape.size(); ++k) {
        const size_t cell = static_cast<size_t>(position) + k;
        if (shape[k] != kCovered || cell >= m_cells.size())
            continue;
        m_cells[cell] = cover ? kCovered : kFree;
        m_coveredCount += cover ? 1 : -1;
    }
}

void cBridgeMinigame::MovePart(int part, float x, float y, bool placed) {
    const sPart& entry = m_parts[static_cast<size_t>(part)];
    const float z =
        placed ? static_cast<float>(entry.placedAt) * kPlacedDepthStep + kPlacedDepth : kHangingDepth;
    MoveLocalTo(*entry.part, cVector3(x, y, z));
}

bool cBridgeMinigame::TakeFromSupply(int part, const cVector3& pointer) {
    if (m_dragged != kNone || part < 0 || part >= GetPartCount())
        return false;
    sPart& entry = m_parts[static_cast<size_t>(part)];
    if (!entry.pattern->IsVisible() || !entry.pattern->IsEnabled() || entry.placedAt != kNone)
        return false;
    PlaySound(m_takeSound);
    m_dragged = part;
    // The part's centre point comes under the pointer.
    const cVector3 center = LocalPosition(*entry.center);
    MovePart(part, pointer.x - center.x, pointer.y - center.y, false);
    // Measured after the move, so in x and y it is the centre negated. With the centre at (30, 5)
    // and the pointer at (200, 80), the part goes to (170, 75) and the offset is (-30, -5).
    m_grabOffset = LocalPosition(*entry.part) - pointer;
    SetVisibleFlag(entry.pattern, false);
    SetVisibleFlag(entry.part, true);
    return true;
}

bool cBridgeMinigame::TakePlaced(int part, const cVector3& pointer) {
    if (m_dragged != kNone || part <= 0 || part >= GetPartCount())
        return false;
    sPart& entry = m_parts[static_cast<size_t>(part)];
    if (entry.placedAt == kNone)
        return false;
    PlaySound(m_takeSound);
    // The cells are released while placedAt still tells where the part lay. From here on the part
    // may be dropped over its own former cells.
    MarkCells(part, entry.placedAt, false);
    entry.placedAt = kNone;
    m_dragged = part;
    m_grabOffset = LocalPosition(*entry.part) - pointer;
    return true;
}

bool cBridgeMinigame::DropAt(int position) {
    if (m_dragged == kNone || !CanPlace(m_dragged, position))
        return false;
    PlaySound(m_placeSound);
    m_parts[static_cast<size_t>(m_dragged)].placedAt = position;
    const cVector3 at = LocalPosition(*GetPosition(position));
    MovePart(m_dragged, at.x, at.y, true);
    MarkCells(m_dragged, position, true);
    m_dragged = kNone;
    return true;
}

void cBridgeMinigame::SendBack(int part) {
    if (part <= 0 || part >= GetPartCount())
        return;
    sPart& entry = m_parts[static_cast<size_t>(part)];
    PlaySound(m_placeSound);
    // A part taken by TakePlaced has already released its cells and has no position, so this frees
    // cells just for a part sent back straight from the board.
    if (entry.placedAt != kNone)
        MarkCells(part, entry.placedAt, false);
    entry.placedAt = kNone;
    SetVisibleFlag(entry.pattern, true);
    SetVisibleFlag(entry.part, false);
    if (m_dragged == part)
        m_dragged = kNone;
}

void cBridgeMinigame::Follow(const cVector3& pointer) {
    if (m_dragged != kNone)
        MovePart(m_dragged, pointer.x + m_grabOffset.x, pointer.y + m_grabOffset.y, false);
}

// Needs a dragged part. Looks for the first position whose box holds the part's origin and where
// the shape fits; overlapping boxes are tried in order, so a later one can still serve when an
// earlier one is blocked. anyHit lets the caller tell a blocked spot from a miss.
int cBridgeMinigame::FindDropPosition(bool& anyHit) const {
    anyHit = false;
    const cVector3 origin = LocalPosition(*GetPart(m_dragged));
    for (int i = 0; i < GetPositionCount(); ++i) {
        cGameObject* position = GetPosition(i);
        const cVector3 at = LocalPosition(*position);
        const cBox& box = position->GetTransform().GetCollisionRef().GetBoundingBox();
        // The box is relative to its position, so the part's origin is made relative to it too.
        const float x = origin.x - at.x;
        const float y = origin.y - at.y;
        if (x < box.m_min.x || x > box.m_max.x || y < box.m_min.y || y > box.m_max.y)
            continue;
        anyHit = true;
        if (CanPlace(m_dragged, i))
            return i;
    }
    return kNone;
}

std::string cBridgeMinigame::HandleBoardInput() {
    // A full board takes no more clicks, so the finished bridge cannot be taken apart.
    if (m_coveredCount == GetPositionCount())
        return "cursor";
    const bool left = WidgetInputWentDown(kInputCodeMouseLeft);
    const bool right = WidgetInputWentDown(kInputCodeMouseRight);
    if (m_dragged == kNone) {
        for (int i = 0; i < GetPartCount(); ++i) {
            const sPart& entry = m_parts[static_cast<size_t>(i)];
            if (entry.placedAt != kNone && entry.pattern->IsEnabled() && BridgeOver(entry.part)) {
                if (left)
                    TakePlaced(i, PointerIn(*this));
                else if (right)
                    SendBack(i);
                return "hand";
            }
            if (BridgeOver(entry.pattern) && entry.pattern->IsEnabled()) {
                if (left)
                    TakeFromSupply(i, PointerIn(*this));
                return "hand";
            }
        }
        return "cursor";
    }
    if (left) {
        // A left click has three outcomes: a fitting position takes the part, a blocked one leaves
        // it in hand, and a click away from the positions sends it back to supply.
        bool anyHit = false;
        const int position = FindDropPosition(anyHit);
        if (position != kNone)
            DropAt(position);
        else if (!anyHit)
            SendBack(m_dragged);
    } else if (right) {
        SendBack(m_dragged);
    } else {
        Follow(PointerIn(*this));
    }
    return "empty";
}

void cBridgeMinigame::Update(float dt) {
    // With no positions both counts are 0 and would match, so an empty board is kept from winning.
    if (!m_positions.empty() && m_coveredCount == GetPositionCount())
        Win();
    cHardcodeForm::Update(dt);
}
