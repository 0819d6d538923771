/*
 * Runs a board of three rings with eight stones each, in which two stones of one ring trade slots
 * until each is home. A click selects a stone or completes a swap; the swap changes slots and
 * positions at once, while arcs carry the objects there over the following updates. A column
 * lights and locks when its three stones are home and at rest, and all eight columns together win.
 * The moving flag links the two sides: it is set when an arc starts and cleared when the stone's
 * last arc ends.
 */
#include "game/minigames/GateMinigame.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/minigames/BoardMoves.h"

namespace {

constexpr const char* kGateClickSound = "coin02";
constexpr const char* kGateWinSound = "l3_1_gate_end";
constexpr const char* kGateWinAnimation = "end";
constexpr const char* kGateSelected = "light_ring_1";
constexpr const char* kGateDropped = "light_ring_off";
constexpr const char* kGateLocked = "light_ring_2";
constexpr const char* kGateLampOn = "light";
constexpr const char* kGateMovingProperty = "isAnimated";

// The scramble: the slot each stone of numbers 1 to 8 starts in, ring by
// ring. No stone starts at home.
constexpr int kGateStartSlots[cGateMinigame::kRings][cGateMinigame::kSlots] = {
    {2, 8, 5, 7, 1, 3, 6, 4},
    {3, 4, 6, 1, 7, 8, 2, 5},
    {6, 4, 1, 8, 3, 7, 5, 2},
};

// Replaces the whole local matrix with a bare translation, so any rotation or scale the object had
// is lost.
void PlacePure(cGameObject* object, const cVector3& at) {
    cMatrix matrix;
    matrix.SetTranslation(at.x, at.y, at.z);
    object->GetTransform().SetLocalMatrix(matrix);
}

}  // namespace

cGateMinigame::cGateMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent), m_clickSound(kGateClickSound) {
    // The order matters: the stones' places in the model are recorded as the slot positions before
    // the scramble moves the stones away from them.
    BindSegments();
    ScrambleSegments();
    const cObjectNode& node = GetNode();
    // A lamp that is not found still gets its entry, so the index stays the column number less 1.
    for (int c = 1; c <= kSlots; ++c)
        m_columnLights.push_back(node.FindDescendant("light_" + std::to_string(c)));
    m_centerLight = node.FindDescendant("light9");
    if (m_centerLight)
        m_centre = LocalPosition(*m_centerLight);
    else
        LOG_WARNING("mini-game %s: no centre lamp \"light9\"; the stones swap around the origin",
                    name.c_str());
    SetWinAnimation(kGateWinAnimation);
    m_winSound.SetByName(kGateWinSound);
}

cGateMinigame::~cGateMinigame() = default;

// Records every stone as home, with its place in the model as the position of that slot. A missing
// stone keeps its entry with a null segment, so the indices of the others do not shift.
void cGateMinigame::BindSegments() {
    const cObjectNode& node = GetNode();
    m_segments.resize(kSegments);
    m_slotPositions.resize(kSegments);
    int missing = 0;
    for (int r = 1; r <= kRings; ++r) {
        for (int s = 1; s <= kSlots; ++s) {
            const std::string id = std::to_string(s) + "_" + std::to_string(r);
            // CheckColumns finds stones by c + r * kSlots, so IndexOf has to keep the same layout,
            // ring by ring.
            sGateSegment& entry = m_segments[static_cast<size_t>(IndexOf(r, s))];
            entry.segment = node.FindDescendant("ring_" + id);
            entry.light = node.FindDescendant("light_ring_" + id);
            entry.ring = r;
            entry.home = s;
            entry.slot = s;
            entry.isHome = true;
            if (!entry.segment) {
                ++missing;
                continue;
            }
            entry.position = LocalPosition(*entry.segment);
            m_slotPositions[static_cast<size_t>(IndexOf(r, s))] = entry.position;
        }
    }
    if (missing > 0)
        LOG_WARNING("mini-game %s: %d of the %d stones are missing; their columns never light",
                    GetName().c_str(), missing, kSegments);
}

void cGateMinigame::ScrambleSegments() {
    for (sGateSegment& entry : m_segments) {
        // The table is read by ring and home number: stone 1 of ring 1 starts in slot 2, stone 2
        // in slot 8.
        entry.slot = kGateStartSlots[entry.ring - 1][entry.home - 1];
        entry.isHome = entry.slot == entry.home;
        entry.position = m_slotPositions[static_cast<size_t>(IndexOf(entry.ring, entry.slot))];
        if (entry.segment) {
            PlacePure(entry.segment, entry.position);
            SetMoving(entry, false);
        }
    }
}

// Slots count from 1, so 0 stands for a bad index or a missing stone.
int cGateMinigame::GetSlot(int index) const {
    if (index < 0 || index >= kSegments || !m_segments[static_cast<size_t>(index)].segment)
        return 0;
    return m_segments[static_cast<size_t>(index)].slot;
}

// Keeps the flag that CheckColumns reads and the object's own property in step, so change the
// state through here only.
void cGateMinigame::SetMoving(sGateSegment& entry, bool moving) {
    entry.moving = moving;
    if (entry.segment)
        entry.segment->GetProperties().SetByName(kGateMovingProperty, moving ? "true" : "false");
}

int cGateMinigame::HoveredSegment() const {
    for (size_t i = 0; i < m_segments.size(); ++i)
        if (m_segments[i].segment && m_segments[i].segment->HitTestModel())
            return static_cast<int>(i);
    return -1;
}

std::string cGateMinigame::HandleBoardInput() {
    if (WidgetInputWentDown(kInputCodeMouseLeft)) {
        const int hovered = HoveredSegment();
        if (hovered >= 0)
            ClickSegment(hovered);
    }
    return {};
}

// Returns true when the click changed something: a first stone is selected, the same stone again
// is dropped, a second stone of the same ring is swapped, and one of another ring takes over the
// selection.
bool cGateMinigame::ClickSegment(int index) {
    if (IsFinished() || index < 0 || index >= kSegments)
        return false;
    sGateSegment& clicked = m_segments[static_cast<size_t>(index)];
    // A lit column is locked: its stones answer no click.
    if (!clicked.segment || ColumnOfSlotLit(clicked))
        return false;
    PlaySound(m_clickSound);
    if (!m_hasSelection) {
        SetAnimation(clicked.light, kGateSelected);
        m_selected = index;
        // This flag alone says whether a selection exists; m_selected keeps its old index after a
        // drop or a swap.
        m_hasSelection = true;
        return true;
    }
    sGateSegment& selected = m_segments[static_cast<size_t>(m_selected)];
    if (m_selected == index) {
        SetAnimation(selected.light, kGateDropped);
        m_hasSelection = false;
    } else if (selected.ring == clicked.ring) {
        SetAnimation(selected.light, kGateDropped);
        SwapSegments(index);
        m_hasSelection = false;
    } else {
        SetAnimation(selected.light, kGateDropped);
        SetAnimation(clicked.light, kGateSelected);
        m_selected = index;
    }
    return true;
}

void cGateMinigame::StartArc(sGateSegment& entry, const cVector3& from, const cVector3& to) {
    cRotationAnimator& arc = m_arcs.emplace_back(m_centre);
    arc.SetObject(entry.segment);
    arc.SetEndPoints(from, to);
    arc.SetDuration(kSwapSeconds);
    arc.Start();
    SetMoving(entry, true);
}

// Swaps the selected stone with the clicked one. With stone 1 of ring 1 in slot 2 and stone 5 in
// slot 1, the swap brings stone 1 home and puts stone 5 into slot 2.
void cGateMinigame::SwapSegments(int clicked) {
    sGateSegment& a = m_segments[static_cast<size_t>(m_selected)];
    sGateSegment& b = m_segments[static_cast<size_t>(clicked)];
    // Both arcs must get their end points before the positions are exchanged below. A position is
    // where a stone belongs, not where it is drawn, so a stone swapped in mid-flight starts its
    // new arc from the slot it was heading for.
    StartArc(a, a.position, b.position);
    StartArc(b, b.position, a.position);
    std::swap(a.position, b.position);
    std::swap(a.slot, b.slot);
    a.isHome = a.slot == a.home;
    b.isHome = b.slot == b.home;
}

// Lights columns that have become complete and returns true once none is left incomplete. A lit
// column is skipped from then on and never goes dark; column 3 is bit 2 of m_columnLit, value 4.
bool cGateMinigame::CheckColumns() {
    bool allComplete = true;
    for (int c = 0; c < kSlots; ++c) {
        if (m_columnLit & (1u << c))
            continue;
        bool complete = true;
        for (int r = 0; r < kRings; ++r) {
            const sGateSegment& entry = m_segments[static_cast<size_t>(c + r * kSlots)];
            // A swapped stone counts as home as soon as its arc starts, so the moving test holds
            // the lamp back until it arrives.
            if (!entry.segment || !entry.isHome || entry.moving)
                complete = false;
        }
        if (!complete) {
            allComplete = false;
            continue;
        }
        m_columnLit |= 1u << c;
        for (int r = 0; r < kRings; ++r)
            SetAnimation(m_segments[static_cast<size_t>(c + r * kSlots)].segment, kGateLocked);
        SetAnimation(m_columnLights[static_cast<size_t>(c)], kGateLampOn);
    }
    return allComplete;
}

void cGateMinigame::Update(float dt) {
    // Once there is a result, arcs and columns are left alone and only the base form is updated.
    if (GetResult().empty()) {
        for (auto arc = m_arcs.begin(); arc != m_arcs.end();) {
            arc->Update(dt);
            if (arc->IsPlaying()) {
                ++arc;
                continue;
            }
            // The object is noted before the arc is erased, and the erase comes before the search
            // below, so the finished arc cannot be mistaken for one still to run.
            cGameObject* stopped = arc->m_object;
            arc = m_arcs.erase(arc);
            // A stone swapped again while it moved still has an arc to run.
            bool stillMoving = false;
            for (const cRotationAnimator& other : m_arcs)
                stillMoving = stillMoving || other.m_object == stopped;
            for (sGateSegment& entry : m_segments)
                if (entry.segment && entry.segment == stopped && !stillMoving)
                    SetMoving(entry, false);
        }
        // Checked after the arcs, so a stone that arrives in this update can light its column, and
        // win, in the same update.
        if (CheckColumns()) {
            SetAnimation(m_centerLight, kGateLampOn);
            Win();
        }
    }
    cHardcodeForm::Update(dt);
}
