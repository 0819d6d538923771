/*
 * Runs a lock of masks pressed in order as a small state machine. HandleMouse gathers the values
 * of the pressed masks in m_entered and moves from waiting to checking. Update then compares that
 * text with the code and goes on to unlocked, or through springing back to waiting. The masks must
 * be found before the saved state is restored, because LoadState addresses them by index.
 */
#include "game/puzzles/CinemaDoor.h"

#include "core/Log.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/HintRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/PuzzleNames.h"

#include <string_view>

namespace {

// The length of the code also decides how many entered characters end an attempt.
constexpr std::string_view kDoorCode = "123";

}  // namespace

HcL6CinemaDoor::HcL6CinemaDoor(const std::string& name, cGameObject* parent)
    : cHardcodeObject(name, parent), m_pressSound("plastic_put") {}

// A mask matches only when its value is exactly one character, so a value of "12" matches neither
// '1' nor '2'. The result points into m_masks and is good only until that list changes.
const HcL6CinemaDoor::Mask* HcL6CinemaDoor::MaskCarrying(char c) const {
    for (const Mask& mask : m_masks) {
        if (mask.value.size() == 1 && mask.value[0] == c)
            return &mask;
    }
    return nullptr;
}

// Appends to m_masks, so it has to start from an empty list, as OnEnter ensures. A mask lacking
// either object is left out, so an index here need not be the mask's number minus one.
void HcL6CinemaDoor::BuildMasks() {
    cGameObject* root = PuzzleSearchRoot(this, m_location);
    for (int n = 1; n <= kMaskCount; ++n) {
        const std::string name = "mask_" + std::to_string(n);
        Mask mask;
        mask.mask = root->GetNode().FindDescendant(name);
        mask.area = root->GetNode().FindDescendant("c_" + name);
        if (!mask.mask || !mask.area) {
            LOG_ERROR("cinema door %s: no %s or c_%s", GetName().c_str(), name.c_str(), name.c_str());
            continue;
        }
        mask.value = mask.area->GetProperties().GetByName("val");
        m_masks.push_back(mask);
    }
    m_openable = !m_masks.empty();
    for (char c : kDoorCode) {
        if (!MaskCarrying(c)) {
            LOG_ERROR("cinema door %s: no mask carries '%c' of the code; the door cannot open",
                      GetName().c_str(), c);
            m_openable = false;
        }
    }
}

void HcL6CinemaDoor::OnEnter() {
    if (m_masks.empty())
        BuildMasks();
    RestoreStateVariable();
}

bool HcL6CinemaDoor::IsMouseOver() {
    if (m_mode == mdUnlocked)
        return false;
    return IsAnyPartHit(m_masks, &Mask::area);
}

void HcL6CinemaDoor::GetCursorName(std::string& cursor) {
    if (m_mode == mdUnlocked)
        cursor.clear();
    else
        GetFingerCursor(cursor);
}

void HcL6CinemaDoor::HandleMouse() {
    if (m_mode != mdWaiting || !m_openable || !LeftButtonWentDown())
        return;
    for (Mask& mask : m_masks) {
        // A mask that is already in is skipped, so it cannot add its value twice in one attempt.
        if (mask.pressed || !IsPartHit(mask.area))
            continue;
        PlayPuzzleSound(m_pressSound);
        PlayPartAnimation(mask.mask, "pushed");
        mask.pressed = true;
        m_entered += mask.value;
        // Written at once, so that a save before the location is left keeps
        // the press.
        SaveStateVariable();
        // The mode changes only after the save, because SaveState writes '*' only while waiting:
        // with three masks the third press is stored as "***", where checking mode would give
        // "---". Pressing 1, 3, 2 makes "132", which is long enough to be checked but wrong.
        if (m_entered.size() >= kDoorCode.size()) {
            m_mode = mdChecking;
            m_checkTimer = kCheckDelay;
            if (m_entered != kDoorCode && HasRole<cScreenFlowRole>())
                GetRole<cScreenFlowRole>().SayHeroinePhrase("special", "incorrect_mask");
        }
    }
}

void HcL6CinemaDoor::ResetMasks() {
    for (Mask& mask : m_masks) {
        PlayPartAnimation(mask.mask, "normal");
        mask.pressed = false;
    }
    m_mode = mdSpringing;
}

void HcL6CinemaDoor::Update(float dt) {
    if (m_mode == mdChecking) {
        m_checkTimer -= dt;
        if (m_checkTimer < 0.0f) {
            if (m_entered == kDoorCode) {
                // ResetMasks leaves the mode at springing, so unlocked must be set after it, and
                // the save must follow that to store "V".
                ResetMasks();
                RaiseLocationEvent(m_location, kUnlockedName);
                m_mode = mdUnlocked;
                SaveStateVariable();
            } else {
                m_entered.clear();
                ResetMasks();
            }
        }
    } else if (m_mode == mdSpringing) {
        // Presses stay blocked until no mask is still playing "normal".
        bool springing = false;
        for (const Mask& mask : m_masks)
            springing = springing || IsAnimationPlaying(mask.mask, "normal");
        if (!springing)
            m_mode = mdWaiting;
    }
    cHardcodeObject::Update(dt);
}

std::vector<cGameObject*> HcL6CinemaDoor::GetHintTargets() const {
    std::vector<cGameObject*> targets;
    if (m_mode == mdChecking || m_mode == mdUnlocked)
        return targets;
    for (char c : kDoorCode) {
        if (const Mask* mask = MaskCarrying(c))
            targets.push_back(mask->mask);
    }
    return targets;
}

bool HcL6CinemaDoor::ShowHint() {
    const std::vector<cGameObject*> targets = GetHintTargets();
    if (targets.empty() || !HasRole<cHintRole>())
        return false;
    float delay = 0.0f;
    for (cGameObject* target : targets) {
        GetRole<cHintRole>().AddHintTarget(GetPictureCentre(target), delay);
        // The marks follow the order of the code, at 0, 0.6 and 1.2 seconds for three targets.
        delay += kHintStep;
    }
    return true;
}

void HcL6CinemaDoor::SaveState(std::string& out) {
    if (m_mode == mdUnlocked) {
        out = "V";
        return;
    }
    out.clear();
    for (const Mask& mask : m_masks)
        out += mask.pressed && m_mode == mdWaiting ? '*' : '-';
}

void HcL6CinemaDoor::LoadState(const std::string& text) {
    if (text == "V") {
        m_mode = mdUnlocked;
        return;
    }
    m_entered.clear();
    const sSavedFields saved = ReadSavedCharacters(GetName(), text, m_masks.size());
    for (size_t i = 0; i < saved.fields.size(); ++i) {
        Mask& mask = m_masks[i];
        mask.pressed = saved.fields[i] == "*";
        if (mask.pressed) {
            PosePartAtEnd(mask.mask, "pushed");
            m_entered += mask.value;
        }
    }
    if (m_entered.size() < kDoorCode.size()) {
        m_mode = mdWaiting;
    } else {
        // A complete entry goes straight back to checking. With the timer at zero, the next Update
        // with a positive dt takes it below zero and decides without a second wait.
        m_checkTimer = 0.0f;
        m_mode = mdChecking;
    }
}
