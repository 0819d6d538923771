#include "game/minigames/ZipperMinigame.h"

#include "core/Log.h"
#include "engine/scene/FormQueries.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/logic/GameHelpers.h"
#include "game/minigames/BoardMoves.h"

namespace {

constexpr const char* kZipperSound = "zipper";
constexpr const char* kTubeSound = "mg_tube";
constexpr const char* kZipperFinger = "finger";

bool IsOver(cGameObject* object) {
    return object && object->HitTestModel();
}

cMatrix Translation(float x, float y, float z) {
    cMatrix m;
    m.SetTranslation(x, y, z);
    return m;
}

}  // namespace

cZipperMinigame::cZipperMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent), m_moveSound(kZipperSound), m_tubeSound(kTubeSound) {
    const cObjectNode& node = GetNode();
    m_up = node.FindDescendant("up");
    m_down = node.FindDescendant("down");
    m_change = node.FindDescendant("change");
    m_slider = node.FindDescendant("slider");
    m_zipper = node.FindDescendant("zipper");
    for (cGameObject* tube : FindNumberedRun(this, "button"))
        m_tubes.push_back({tube, tube->GetNode().FindDescendant("click")});
    m_slots = FindNumberedRun(this, "point");
    // The start layout is a fixed table of six slots and five tubes: a scene
    // with fewer cannot hold it, and the game stays disabled.
    if (!m_rack.Bind(static_cast<int>(m_slots.size()), static_cast<int>(m_tubes.size())))
        LOG_ERROR(
            "mini-game %s: %zu slots and %zu tubes cannot hold the start layout (%d slots, %d tubes); "
            "the game is disabled",
            name.c_str(), m_slots.size(), m_tubes.size(), cTubeRack::kStartSlots, cTubeRack::kStartTubes);
    // The carriage starts at the first slot, the zipper closed down to it.
    ShowAnimationAt(m_slider, "1_2", 0.0f);
    ShowAnimationAt(m_zipper, "1_2", 0.0f);
    if (!m_slider || !m_up || !m_down || !m_change)
        LOG_WARNING("mini-game %s: its carriage or a control is missing", name.c_str());
}

cZipperMinigame::~cZipperMinigame() = default;

void cZipperMinigame::MoveCarriage(bool up) {
    m_state = eZipperPhase::CarriageMoving;
    const int target = m_rack.MoveTarget(up);
    if (target < 0)
        return;
    PlaySound(m_moveSound);
    const std::string clip = std::to_string(m_rack.GetCurrent() + 1) + "_" + std::to_string(target + 1);
    SetAnimation(m_slider, clip);
    SetAnimation(m_zipper, clip);
    m_rack.MoveTo(target);
}

void cZipperMinigame::GlideTube(cGameObject* tube, float x, float y) {
    if (!tube)
        return;
    const cVector3 from = LocalPosition(*tube);
    StartGlide(m_tubeTrack, tube, Translation(from.x, from.y, kTubeDepth), Translation(x, y, kTubeDepth),
               kGlideSeconds);
}

void cZipperMinigame::TakeTube() {
    m_state = eZipperPhase::TubeMoving;
    const int tube = m_rack.Take();
    if (tube < 0)
        return;
    PlaySound(m_tubeSound);
    if (m_slider) {
        const cVector3 at = LocalPosition(*m_slider);
        GlideTube(GetTube(tube), at.x, at.y);
    }
}

void cZipperMinigame::PutTube() {
    m_state = eZipperPhase::TubeMoving;
    const int slot = m_rack.GetCurrent();
    const int tube = m_rack.Put();
    if (tube < 0)
        return;
    PlaySound(m_tubeSound);
    const cVector3 at = LocalPosition(*m_slots[static_cast<size_t>(slot)]);
    GlideTube(GetTube(tube), at.x, at.y);
}

void cZipperMinigame::Change() {
    if (m_rack.GetHeld() == cTubeRack::kEmpty)
        TakeTube();
    else
        PutTube();
}

cGameObject* cZipperMinigame::TubeConcerned() const {
    const int held = m_rack.GetHeld();
    const int slotTube = m_rack.GetTubeAt(m_rack.GetCurrent());
    int tube = cTubeRack::kEmpty;
    if (held != cTubeRack::kEmpty && slotTube == cTubeRack::kEmpty)
        tube = held;
    else if (held == cTubeRack::kEmpty)
        tube = slotTube;
    if (tube < 0 || tube >= static_cast<int>(m_tubes.size()))
        return nullptr;
    return m_tubes[static_cast<size_t>(tube)].click;
}

std::string cZipperMinigame::HandleBoardInput() {
    std::string cursor = "cursor";
    const bool press = WidgetInputWentDown(kInputCodeMouseLeft) && m_state == eZipperPhase::Idle;
    // A rack never bound (no tubes in the model) has nothing to move.
    if (!IsDisabled()) {
        if (IsOver(m_up)) {
            cursor = kZipperFinger;
            if (press) {
                SetAnimation(m_up, "up_button");
                MoveCarriage(true);
            }
        } else if (IsOver(m_down)) {
            cursor = kZipperFinger;
            if (press) {
                SetAnimation(m_down, "down_button");
                MoveCarriage(false);
            }
        } else if (IsOver(m_change)) {
            cursor = kZipperFinger;
            if (press) {
                SetAnimation(m_change, "change_button");
                Change();
            }
        } else if (m_state == eZipperPhase::Idle && IsOver(TubeConcerned())) {
            cursor = kZipperFinger;
            if (press)
                Change();
        }
    }
    return cursor;
}

void cZipperMinigame::Update(float dt) {
    cHardcodeForm::Update(dt);
    if (m_state == eZipperPhase::CarriageMoving) {
        const int held = m_rack.GetHeld();
        if (held != cTubeRack::kEmpty && m_slider) {
            const cVector3 at = LocalPosition(*m_slider);
            MoveLocalTo(*GetTube(held), cVector3(at.x, at.y, kTubeDepth));
        }
        if (IsAnyAnimationPlaying(m_zipper))
            return;
        if (!IsAnyAnimationPlaying(m_slider))
            m_state = eZipperPhase::Idle;
    } else if (m_state == eZipperPhase::TubeMoving) {
        m_tubeTrack.Update(dt);
        if (IsAnyAnimationPlaying(m_change) || m_tubeTrack.IsPlaying())
            return;
        m_state = eZipperPhase::Idle;
        if (m_rack.IsSolved()) {
            Win();
            m_state = eZipperPhase::Solved;
        }
    }
}
