/*
 * Welds hidden spots on a plate while the player drags a burner flame over it, and leaves fading
 * burn marks where there is no spot to weld. IsMouseOver and HandleMouse turn pointer and button
 * into calls of SetFlame, which queues clips that UpdateFlame plays in turn. A stroke goes first
 * to WeldUnderPointer and, if that welds nothing, to PlaceMark, which recycles marks from a pool
 * aged by UpdateMarks. Update finishes the puzzle once the welded count reaches the number of
 * spots. OnEnter creates the flame and the marks, and OnLeave deletes them.
 */
#include "game/puzzles/WeldingPuzzle.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/ObjectManager.h"
#include "engine/sound/SoundPlayer.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <cmath>

namespace {

constexpr const char* kFireModel = "l8_3_fire";
constexpr const char* kMarkModel = "l8_3_hole_anim";
constexpr const char* kShowFlame = "show";
constexpr const char* kHideFlame = "hide";
constexpr const char* kFlameLoop = "main";
constexpr int kMarkShapes = 6;
// A mark starts to fade this long after it was placed.
constexpr float kMarkFadeStart = 3.0f;
constexpr float kBurnerFade = 0.5f;

}  // namespace

HcL8Welding::HcL8Welding(const std::string& name, cGameObject* parent) : cHardcodeObject(name, parent) {
    m_burnerSound.SetByName("l8_3_gas_burner");
}

HcL8Welding::~HcL8Welding() = default;

bool HcL8Welding::IsBurnerSelected() const {
    return GetRole<cInventoryRole>().GetSelectedName() == kBurnerItem;
}

void HcL8Welding::OnEnter() {
    // Entering again without leaving keeps the objects already bound; OnLeave clears the flag so
    // that the next entry builds them anew.
    if (!m_setUp) {
        m_area = GetNode().FindDescendant("area");
        m_plate = GetNode().FindDescendant("plane03");
        m_spots.clear();
        GetNode().CollectNumberedDescendants(m_spots, "welding", 1);
        for (cGameObject* spot : m_spots)
            spot->GetProperties().SetVisible(m_done);
        BuildFlame();
        if (m_marks.empty()) {
            CreateMarks(kPoolSize);
            // The serial sets the depth of marks and flame, so a new pool starts again from the
            // front of that range.
            m_markSerial = 0;
        }
        m_setUp = true;
    }
    // The spots must be collected before this, because LoadState sets them by index. It also
    // deletes the flame just built when all spots are welded.
    RestoreStateVariable();
    PosePartAtEnd(m_flame, kHideFlame);
}

void HcL8Welding::BuildFlame() {
    DeleteFlame();
    m_fireModel.SetByName(kFireModel);
    cObjectManager* objects = cObjectManager::GetActive();
    const cSceneNode* root = m_fireModel ? m_fireModel.Get()->GetRootNode() : nullptr;
    if (root && objects)
        m_flame = objects->CreateObjectFromNode(root, this);
    if (!m_flame)
        LOG_WARNING("welding %s: no flame model \"%s\"", GetName().c_str(), kFireModel);
    m_flameShown = false;
}

void HcL8Welding::DeleteFlame() {
    if (m_flame)
        m_flame->DeleteLater();
    // The object goes later, but the pointer is cleared now so that no later call here reaches it.
    m_flame = nullptr;
    m_flameShown = false;
}

void HcL8Welding::CreateMarks(int count) {
    // The shapes are looked up once and reused whenever the pool grows. A missing piece is
    // skipped, so the list may hold fewer than six.
    if (m_markShapes.empty()) {
        m_markModel.SetByName(kMarkModel);
        for (int i = 0; i < kMarkShapes && m_markModel; ++i) {
            const std::string path = std::string(kMarkModel) + "/plane01/piece" + std::to_string(i);
            if (const cSceneNode* shape = m_markModel.Get()->FindNode(path))
                m_markShapes.push_back(shape);
        }
        if (m_markShapes.empty()) {
            LOG_WARNING("welding %s: no burn mark shapes in \"%s\"", GetName().c_str(), kMarkModel);
            return;
        }
    }
    cObjectManager* objects = cObjectManager::GetActive();
    if (!objects)
        return;
    for (int i = 0; i < count; ++i) {
        const unsigned pick = RandomInRange(0, static_cast<unsigned>(m_markShapes.size()));
        cGameObject* mark = objects->CreateObjectFromNode(m_markShapes[pick], this);
        if (!mark)
            continue;
        mark->GetProperties().SetVisible(false);
        // New marks go to the front, where PlaceMark takes them before those still glowing.
        m_marks.push_front(sMark{mark, 0.0f, 0, false});
    }
}

void HcL8Welding::OnLeave() {
    DeleteFlame();
    m_setUp = false;
    m_flameQueueSize = 0;
    if (m_burnerSound)
        GetSoundPlayer()->StopSound(m_burnerSound, kBurnerFade);
    for (sMark& mark : m_marks)
        mark.object->DeleteLater();
    m_marks.clear();
}

bool HcL8Welding::IsMouseOver() {
    const bool selected = IsBurnerSelected();
    if (selected && m_area && m_area->HitTestOwnModel())
        return true;
    // Asking for the pointer has an effect: off the area the flame goes out, at once if the burner
    // is no longer selected, otherwise through its hide clip. Forgetting the button makes a return
    // with it held count as a new press.
    SetFlame(false, !selected);
    m_buttonWasDown = false;
    return false;
}

void HcL8Welding::SetFlame(bool show, bool immediate) {
    const char* name = show ? kShowFlame : kHideFlame;
    // The sound follows changes of m_flameShown, so this has to come before the flag is updated
    // below.
    if (m_burnerSound && show != m_flameShown) {
        if (show)
            GetSoundPlayer()->PlaySound(m_burnerSound, true, kBurnerFade, 1.0f);
        else
            GetSoundPlayer()->StopSound(m_burnerSound, kBurnerFade);
    }
    // An immediate change drops the waiting clips and jumps to the end pose, so nothing queued
    // earlier can bring the flame back.
    if (immediate) {
        m_flameQueueSize = 0;
        PosePartAtEnd(m_flame, name);
        m_flameShown = show;
        return;
    }
    if (m_flameShown == show)
        return;
    m_flameShown = show;
    if (m_flameQueueSize > 0 && m_flameQueue[m_flameQueueSize - 1] == name)
        return;
    m_flameQueue[m_flameQueueSize++] = name;
    // Between calls at most two names wait; the third slot is used only here. With show, hide,
    // show the last replaces the second, the two are then equal, and a single show remains.
    if (m_flameQueueSize >= 3) {
        // Only the first and the last wait on.
        m_flameQueue[1] = m_flameQueue[m_flameQueueSize - 1];
        m_flameQueueSize = m_flameQueue[0] == m_flameQueue[1] ? 1 : 2;
    }
}

bool HcL8Welding::WeldUnderPointer() {
    if (!m_plate || m_spots.empty())
        return false;
    const cVector3 pointer = PointerIn(*m_plate);
    // The pointer is given the depth of the first spot, so for spots at that same depth only the
    // distance in x and y counts.
    const float pz = m_spots.front()->GetTransform().GetLocalMatrix().m[14];
    bool welded = false;
    for (cGameObject* spot : m_spots) {
        // Spots already shown are passed over, so each adds to the count once. One call can weld
        // several spots.
        if (spot->GetProperties().IsVisible())
            continue;
        const cMatrix& at = spot->GetTransform().GetLocalMatrix();
        const float dx = at.m[12] - pointer.x;
        const float dy = at.m[13] - pointer.y;
        const float dz = at.m[14] - pz;
        if (dx * dx + dy * dy + dz * dz < kWeldRadius * kWeldRadius) {
            ++m_weldedCount;
            spot->GetProperties().SetVisible(true);
            welded = true;
        }
    }
    return welded;
}

void HcL8Welding::HandleMouse() {
    if (m_done || !m_area || !m_area->HitTestOwnModel()) {
        SetFlame(false, false);
        m_buttonWasDown = false;
        return;
    }
    const bool down = LeftButtonHeld();
    const cVector3 pointer = PointerIn(*this);
    const float x = pointer.x;
    const float y = pointer.y;
    // A new press starts the trail at the pointer; otherwise marks would run from the end of the
    // last stroke to here.
    if (down && !m_buttonWasDown) {
        m_lastX = x;
        m_lastY = y;
    }
    // The flame is only for show: if its model is missing, welding and marks still work.
    if (m_flame) {
        if (down && !m_buttonWasDown)
            SetFlame(true, false);
        else if (!down && m_buttonWasDown)
            SetFlame(false, false);
    }
    m_buttonWasDown = down;
    if (!down)
        return;
    // The trail restarts at a weld, so the stretch leading to it gets no marks.
    if (WeldUnderPointer()) {
        m_lastX = x;
        m_lastY = y;
        return;
    }
    const float dx = x - m_lastX;
    const float dy = y - m_lastY;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // The last position stays as it is, so slow movement adds up over several calls until it makes
    // a full step. This also keeps a zero distance out of the division below.
    if (distance < kMarkStep)
        return;
    const float stepX = dx / distance * kMarkStep;
    const float stepY = dy / distance * kMarkStep;
    // A distance of 3.5 steps places three marks. The half step left lies between the last mark
    // and the pointer and counts towards the next call.
    for (float along = kMarkStep; along < distance; along += kMarkStep) {
        m_lastX += stepX;
        m_lastY += stepY;
        PlaceMark(m_lastX, m_lastY);
    }
}

void HcL8Welding::PlaceMark(float x, float y) {
    if (m_marks.empty())
        return;
    // The oldest mark still glows: the pool grows before it is reused.
    if (m_marks.front().active)
        CreateMarks(kPoolGrowth);
    // After growth the front is a fresh mark. If none could be created, it is still the oldest
    // glowing one, which is then moved here.
    sMark& mark = m_marks.front();
    ++m_markSerial;
    // Each mark lies 0.1 further along z than the one before, -0.1 for the first and -0.2 for the
    // second, so overlapping marks do not share a depth.
    MoveLocalTo(*mark.object, cVector3(x, y, static_cast<float>(m_markSerial) * -0.1f));
    mark.object->GetProperties().SetVisible(true);
    // A recycled mark still has the alpha it had faded to.
    mark.object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    mark.age = 0.0f;
    mark.serial = m_markSerial;
    mark.active = true;
    // To the back: the pool stays ordered oldest first, and a splice moves
    // the node without allocating.
    m_marks.splice(m_marks.end(), m_marks, m_marks.begin());
}

void HcL8Welding::UpdateMarks(float dt) {
    for (sMark& mark : m_marks) {
        if (!mark.active)
            continue;
        mark.age += dt;
        if (mark.age >= kMarkLife) {
            mark.active = false;
            mark.object->GetProperties().SetVisible(false);
        } else if (mark.age > kMarkFadeStart) {
            // The alpha is the life that remains, so it falls one for one with age and nears zero
            // as the mark expires.
            mark.object->GetTransform().SetColor(1.0f, 1.0f, 1.0f, kMarkLife - mark.age);
        }
    }
}

void HcL8Welding::UpdateFlame() {
    if (!m_flame)
        return;
    const cKeyframeClipPlayer* player = m_flame->GetKeyframeAnimator().GetPlayer();
    // The loop does not count as busy: a queued clip may cut it short, while show and hide play to
    // their end first.
    const bool looping = player && player->GetCurrentName() == kFlameLoop;
    const bool busy = IsAnyAnimationPlaying(m_flame) && !looping;
    if (!busy) {
        if (m_flameQueueSize > 0) {
            PlayPartAnimation(m_flame, m_flameQueue[0]);
            // The clip just started leaves the queue and the rest move up one place.
            for (size_t i = 1; i < m_flameQueueSize; ++i)
                m_flameQueue[i - 1] = m_flameQueue[i];
            --m_flameQueueSize;
        } else if (m_buttonWasDown && !IsAnyAnimationPlaying(m_flame)) {
            PlayPartAnimation(m_flame, kFlameLoop);
        }
    }
    const cVector3 pointer = PointerIn(*this);
    // The flame keeps a distance of 10 in z from the newest mark: with serial 5 the mark is at
    // -0.5 and the flame at -10.5.
    MoveLocalTo(*m_flame, cVector3(pointer.x, pointer.y, static_cast<float>(m_markSerial) * -0.1f - 10.0f));
    if (!IsBurnerSelected())
        SetFlame(false, true);
}

void HcL8Welding::Update(float dt) {
    cHardcodeObject::Update(dt);
    if (dt == 0.0f)
        return;
    UpdateMarks(dt);
    UpdateFlame();
    // A puzzle without spots never finishes. The state is saved before the event is raised, so
    // whatever reacts to it finds the result stored.
    if (!m_done && !m_spots.empty() && m_weldedCount >= static_cast<int>(m_spots.size())) {
        DeleteFlame();
        m_done = true;
        SaveStateVariable();
        RaiseLocationEvent(m_location, kDoneEvent);
    }
}

void HcL8Welding::SaveState(std::string& out) {
    // One character for each spot in the order of m_spots: "1010" means that the first and third
    // of four are welded.
    out.clear();
    for (cGameObject* spot : m_spots)
        out += spot->GetProperties().IsVisible() ? '1' : '0';
}

void HcL8Welding::LoadState(const std::string& text) {
    // The count is rebuilt from the text, and m_done is derived from it, since the text holds only
    // the spots.
    m_weldedCount = 0;
    const sSavedFields saved = ReadSavedCharacters(GetName(), text, m_spots.size());
    for (size_t i = 0; i < saved.fields.size(); ++i) {
        const bool welded = saved.fields[i] == "1";
        m_spots[i]->GetProperties().SetVisible(welded);
        if (welded)
            ++m_weldedCount;
    }
    m_done = !m_spots.empty() && m_weldedCount >= static_cast<int>(m_spots.size());
    if (m_done)
        DeleteFlame();
}
