/*
 * Answers a press of the hint button: it skips a running mini-game, lets the open list or puzzle
 * give its own hint, or searches for the next action and marks it on screen. OnClick picks the
 * case and ShowAction stores the action in m_currentAction with a mode in m_showMode. Update
 * finishes the work over later frames, waiting for the inventory before it places the arrow and
 * showing queued effects when their delay has run out. The mascot is the timer: it is locked after
 * a hint, and the button stays disabled until it is ready again.
 */
#include "game/panel/HintButton.h"

#include "engine/app/Input.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "engine/scene/Animator.h"
#include "engine/scene/Delegate.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/ActiveAreaStars.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/LocationForm.h"
#include "game/logic/LocationSoundOutput.h"
#include "game/logic/MinigameRole.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SubLocationManager.h"
#include "game/logic/TutorialRole.h"
#include "game/panel/HintButtonHost.h"
#include "game/panel/HintMascot.h"
#include "game/panel/InventoryItem.h"
#include "game/panel/InventoryManagerBase.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

namespace {

constexpr const char* kCaptionObject = "text";
constexpr const char* kCaptionProperty = "text_id";
constexpr const char* kHintCaption = "hint";
constexpr const char* kSkipCaption = "skip_movie";
constexpr const char* kStaticCenter = "static_center";
constexpr const char* kArrowClip = "arrow";
constexpr const char* kHideArrowClip = "hide_arrow";
constexpr const char* kEffectClip = "hint";
// The cursor whose effect is the plain one.
constexpr const char* kLensCursor = "lens";
// The puzzle spot effect lies in front of the scene, flattened in depth.
constexpr float kSpotDepth = -800.0f;
constexpr float kSpotDepthScale = 0.1f;
// An effect lies just in front of its object, but never behind the floor of
// the open close-ups (a close-up lies in front of its location, a nested
// one further still).
constexpr float kEffectOffset = 0.1f;
constexpr float kFloorNoCloseUp = -39.0f;
constexpr float kFloorOneCloseUp = -190.0f;
constexpr float kFloorNested = -600.0f;
// The developer key H (its keyboard index): the mascot is ready at once.
constexpr int kKeyH = 0x23;

float CloseUpFloor(int depth) {
    if (depth <= 0)
        return kFloorNoCloseUp;
    return depth == 1 ? kFloorOneCloseUp : kFloorNested;
}

// The diary is open, or the profile says it was left open.
bool IsDiaryOpen() {
    const cGameProfile* profile = GetScriptProfile();
    return (profile && profile->m_diaryOpen) || IsOverlayOpen(eOverlay::Diary);
}

// A mini-game form runs, or a plain form holds the mini-game overlay.
bool IsMinigameOnScreen() {
    return HasRole<cMinigameRole>() || IsOverlayOpen(eOverlay::Minigame);
}

// A mini-game form is skipped (it finishes as solved); a plain form in the
// mini-game overlay can only be closed.
void SkipMinigame() {
    if (HasRole<cMinigameRole>())
        GetRole<cMinigameRole>().SkipMinigame();
    else
        GetOverlay(eOverlay::Minigame).CloseOverlay();
}

}  // namespace

// The arrow, the button and its caption are looked up in the host's form and may be missing, so
// later code tests them for null. The spot effect is made here once, disabled and hidden, and
// ShowHintOn reuses it.
cHintButton::cHintButton(cHintButtonHost& host, GamePanelMascot* mascot) : m_host(host), m_mascot(mascot) {
    cGameObject& form = host.GetHintForm();
    m_hintArrow = form.GetNode().FindDescendant(kArrowName);
    m_button = form.GetNode().FindDescendant(kButtonName);
    if (m_button) {
        m_caption = m_button->GetNode().FindDescendant(kCaptionObject);
        // The handler stays with the button, which may outlive this object. It holds only a weak
        // pointer to m_lifeToken, and once that has expired it returns true without touching this.
        std::weak_ptr<int> alive = m_lifeToken;
        // Chained: a button type's own click handling (its sound) still runs.
        m_button->ChainEventHandler("on_click", MakeDelegate([this, alive](cGameObject* object) {
                                        return alive.lock() ? OnClick(object) : true;
                                    }));
    }
    cResourceRef<cSceneResource> model(kEffectModel);
    const cSceneNode* root = model ? model->GetRootNode() : nullptr;
    cObjectManager* objects = cObjectManager::GetActive();
    if (root && objects)
        m_hintEffect = objects->CreateObjectFromNode(root, &form);
    if (m_hintEffect) {
        m_hintEffect->GetProperties().SetEnabled(false);
        m_hintEffect->GetProperties().SetVisible(false);
    }
    // The reload time is set first and the mascot unlocked after it, so the first hint is ready at
    // once.
    StartReload();
    if (m_mascot)
        m_mascot->Unlock();
}

// Destroying m_lifeToken is what disarms the click handler left on the button.
cHintButton::~cHintButton() = default;

// Sets only the length of the wait; locking the mascot is the caller's step. The cheat time is set
// last so that it replaces the expert or casual one.
void cHintButton::StartReload() {
    if (!m_mascot)
        return;
    m_mascot->SetReloadTime(m_host.IsExpert() ? kExpertReload : kCasualReload);
    if (m_host.IsCheatMode())
        m_mascot->SetReloadTime(kCheatReload);
}

void cHintButton::PlaySound() {
    GetLocationSoundOutput().Play(kSound, false, 0.0f, 1.0f);
}

// Goes through the button's event so that the chained handlers run as they do for a real click.
// Without a button OnClick gets null, which is fine because it does not use its argument.
void cHintButton::FireClick() {
    if (m_button)
        m_button->FireEvent("on_click");
    else
        OnClick(nullptr);
}

// The cases are tried in a fixed order and the first match ends the press: open diary, mini-game,
// list hint, puzzle hint, tutorial hint, then the search. Except under an open diary, the
// inventory selection is dropped first, even when no hint follows. The result is true in each
// case.
bool cHintButton::OnClick(cGameObject* /*object*/) {
    if (IsDiaryOpen())
        return true;
    if (cInventoryManagerBase* inventory = m_host.GetHintInventory())
        inventory->ResetSelection();
    if (IsMinigameOnScreen()) {
        SkipMinigame();
        return true;
    }
    // Every hint the player gets counts, the list's and the puzzle's too,
    // not only the searched ones: the chapter's end tells how many were used.
    if (m_host.ShowIspyHint()) {
        TakeSourceHint(false);
        return true;
    }
    if (m_host.ShowPuzzleHint()) {
        TakeSourceHint(true);
        return true;
    }
    if (GetRole<cTutorialRole>().IsHintShown())
        return true;

    m_host.CountHintUsed();
    std::vector<cHintAction> actions;
    const bool verbose = m_host.IsCheatMode() && m_host.IsCtrlDown();
    bool shown = false;
    if (m_host.FindHint(actions, verbose)) {
        // Actions without an object are passed over. When several are shown, m_currentAction keeps
        // the last one, since ShowAction overwrites it each time.
        for (const cHintAction& action : actions) {
            if (action.m_object.empty())
                continue;
            ShowAction(action);
            if (m_mascot) {
                m_mascot->Lock();
                // A hint of kind Action costs the full reload, the other kinds only the short one.
                if (action.m_kind == static_cast<int32_t>(eHintKind::Action))
                    StartReload();
                else
                    m_mascot->SetReloadTime(kShortReload);
            }
            PlaySound();
            m_host.OnHintShown();
            shown = true;
        }
    }
    // Reached with nothing shown both when the search fails and when no found action names an
    // object.
    if (!shown)
        m_host.SayNoHint();
    return true;
}

// Shared ending for hints that the list or the puzzle has already shown itself: it counts the
// hint, locks the mascot with the full reload and tells the host. OnClick asks for the sound only
// for the puzzle.
void cHintButton::TakeSourceHint(bool withSound) {
    m_host.CountHintUsed();
    if (m_mascot)
        m_mascot->Lock();
    StartReload();
    if (withSound)
        PlaySound();
    m_host.OnHintShown();
}

// Returns false and changes nothing when the item is not in the inventory. Otherwise it only
// starts the work: the panel is raised, scrolling is locked and the strip moves to the item.
// UpdateInventoryItemHint places the arrow once the inventory is no longer busy.
bool cHintButton::PointAtHeldItem(const std::string& itemName) {
    cInventoryManagerBase* inventory = m_host.GetHintInventory();
    if (!inventory || !inventory->FindItem(itemName))
        return false;
    m_showMode = smInventoryItem;
    m_inventoryWait = 0.0f;
    GetRole<cGamePanelLink>().ShowPanel(true);
    inventory->SetScrollLock(true);
    inventory->ScrollToItem(itemName);
    return true;
}

// The action is stored first because the update steps read it later. An action with an item waits
// for Update: a held item gets the arrow, one not held becomes smItemToTake. Without an item the
// effect shows now. For a location switch the cursor picks the model, so "lens" loads
// kEffectPrefix + "all" and another cursor loads kEffectPrefix + its own name.
void cHintButton::ShowAction(const cHintAction& action) {
    m_currentAction = action;
    if (!action.m_item.empty()) {
        if (!PointAtHeldItem(action.m_item))
            m_showMode = smItemToTake;
    } else if (action.m_kind == static_cast<int32_t>(eHintKind::SwitchLocation) && !action.m_cursor.empty()) {
        ShowEffect(action.m_object, kEffectPrefix, action.m_cursor == kLensCursor ? "all" : action.m_cursor);
    } else {
        ShowEffect(action.m_object, kEffectAll, "");
    }
    PlaySound();
}

void cHintButton::UpdateCaption() {
    if (!m_button)
        return;
    const char* caption = IsMinigameOnScreen() ? kSkipCaption : kHintCaption;
    // The property is compared first, so the caption is written only when it changes and not on
    // each update.
    if (m_caption && m_caption->GetProperties().GetByName(kCaptionProperty) != caption)
        m_caption->GetProperties().SetByName(kCaptionProperty, caption);
    // Without a mascot there is no wait and the button stays enabled.
    m_button->GetProperties().SetEnabled(!m_mascot || m_mascot->IsReady());
}

void cHintButton::Update(float dt) {
    UpdateCaption();
    // The test comes before the subtraction below. ShowHintOn sets the timer to 0, which is not
    // below 0, so the first update only lowers it, say to -0.016, and the second one shows the
    // effect.
    if (m_hintEffectPending && m_hintEffectTimer < 0.0f) {
        if (m_hintEffect) {
            m_hintEffect->GetProperties().SetVisible(true);
            SetAnimation(m_hintEffect, kEffectClip);
        }
        m_hintEffectPending = false;
        m_hintEffectTimer = 0.0f;
    }
    m_hintEffectTimer -= dt;
    if (m_showMode == smInventoryItem)
        UpdateInventoryItemHint(dt);
    else if (m_showMode == smItemToTake)
        UpdateItemToTake();
    cInventoryManagerBase* inventory = m_host.GetHintInventory();
    // Gives back the scrolling that PointAtHeldItem locked, but not while the strip still moves or
    // the arrow clip plays, since the item would slide away from under the arrow.
    if (inventory && !inventory->IsBusy() && (!m_hintArrow || !IsAnimationPlaying(m_hintArrow, kArrowClip)))
        inventory->SetScrollLock(false);
    UpdateEffects(dt);
}

// Runs on each update while m_showMode is smInventoryItem, asking again for the raised panel. It
// returns early while the inventory is busy, until the waits add up to kInventoryWaitSeconds; then
// or when the strip is at rest it shows the effect and goes back to idle.
void cHintButton::UpdateInventoryItemHint(float dt) {
    GetRole<cGamePanelLink>().ShowPanel(true);
    cInventoryManagerBase* inventory = m_host.GetHintInventory();
    bool gaveUp = false;
    if (inventory && inventory->IsBusy()) {
        m_inventoryWait += dt;
        if (m_inventoryWait < kInventoryWaitSeconds)
            return;
        // The strip may never settle (its target went, a clip is stuck): the
        // hint shows without the arrow rather than keep the button waiting.
        LOG_WARNING("hint: the inventory is still busy after %.1f s; \"%s\" is shown without the arrow",
                    static_cast<double>(kInventoryWaitSeconds), m_currentAction.m_item.c_str());
        gaveUp = true;
        inventory->SetScrollLock(false);
    }
    // A spot hint has marked its place already and names no object.
    if (!m_currentAction.m_object.empty())
        ShowEffect(m_currentAction.m_object, kEffectAll, "");
    // The item is looked up again by name because it may have left the inventory during the wait;
    // then no arrow is placed.
    cInventoryItem* item = inventory && !gaveUp ? inventory->FindItem(m_currentAction.m_item) : nullptr;
    if (item && m_hintArrow)
        PlaceArrow(item);
    m_showMode = smIdle;
    m_inventoryWait = 0.0f;
}

// The caller must have checked m_hintArrow and the item for null. The arrow takes x from the item
// and y from the form's "static_center" child if there is one, so its height does not depend on
// the item's own position.
void cHintButton::PlaceArrow(cGameObject* item) {
    const cVector3 at = item->GetTransform().GetWorldMatrix().GetTranslation();
    float y = at.y;
    if (cGameObject* center = m_host.GetHintForm().GetNode().FindChild(kStaticCenter))
        y = center->GetTransform().GetWorldMatrix().GetTranslation().y;
    cMatrix world;
    world.SetTranslation(at.x, y, at.z - kEffectOffset);
    m_hintArrow->GetTransform().SetWorldMatrix(world);
    // The base is captured after the move and before the clip starts, so that the clip plays from
    // the new place.
    m_hintArrow->GetKeyframeAnimator().CaptureBase(false);
    SetAnimation(m_hintArrow, kArrowClip);
    m_hintArrow->GetProperties().SetVisible(true);
}

// The hinted item is not held yet, so the action that yields it is looked up. Its object is marked
// now and the place of use kUseSpotDelay later, which shows the player the order of the two steps.
// If no such action is found nothing is marked, and the mode returns to idle either way.
void cHintButton::UpdateItemToTake() {
    cHintAction pair;
    if (m_host.FindAction(m_currentAction.m_item, pair)) {
        ShowEffect(pair.m_object, kEffectAll, "");
        QueueEffect(m_currentAction.m_object, kEffectAll, kUseSpotDelay, "");
    }
    m_showMode = smIdle;
}

// Due effects are moved out of the queue before they are shown, so showing them cannot disturb the
// loop over it, and they keep their queue order. The delay must fall below zero: 0.5 s with steps
// of 0.25 s goes 0.25, 0, -0.25 and fires on the third update.
void cHintButton::UpdateEffects(float dt) {
    std::vector<cQueuedHintEffect> due;
    for (auto it = m_queuedEffects.begin(); it != m_queuedEffects.end();) {
        it->m_delay -= dt;
        if (it->m_delay < 0.0f) {
            due.push_back(std::move(*it));
            it = m_queuedEffects.erase(it);
        } else {
            ++it;
        }
    }
    for (const cQueuedHintEffect& effect : due) {
        // An empty target marks an entry from AddHintTarget, which has a position instead of a
        // name.
        if (!effect.m_target.empty())
            ShowEffect(effect.m_target, effect.m_prefix, effect.m_suffix);
        else
            ShowEffectAt(effect.m_position, kEffectAll, "");
    }
}

// The name is looked up when the effect is shown, in the innermost location open at that time. A
// queued effect whose object is no longer found there returns false and shows nothing.
bool cHintButton::ShowEffect(const std::string& target, const std::string& prefix,
                             const std::string& suffix) {
    cLocationForm* location = GetInnermostLocation(GetRole<cScreenFlowRole>().GetTopLocation());
    cGameObject* object = location ? location->FindObject(target) : nullptr;
    if (!object)
        return false;
    return ShowEffectAt(GetPictureCentre(object), prefix, suffix);
}

// The model's name is prefix + suffix. A missing location, model or object manager returns false
// before anything is created.
bool cHintButton::ShowEffectAt(const cVector3& position, const std::string& prefix,
                               const std::string& suffix) {
    int depth = 0;
    cLocationForm* location = GetInnermostLocation(GetRole<cScreenFlowRole>().GetTopLocation(), &depth);
    if (!location)
        return false;
    cResourceRef<cSceneResource> model(prefix + suffix);
    const cSceneNode* root = model ? model->GetRootNode() : nullptr;
    cObjectManager* objects = cObjectManager::GetActive();
    if (!root || !objects)
        return false;
    // Made without a parent because the attachment is queued below.
    cGameObject* effect = objects->CreateObjectFromNode(root, nullptr);
    if (!effect)
        return false;
    float z = position.z - kEffectOffset;
    const float floor = CloseUpFloor(depth);
    if (floor > z && floor <= position.z)
        z = floor;
    // Attached with the next frame: a click arrives during the tree's walk.
    objects->QueueAttach(effect, location, {});
    effect->SetSortRecursive(location->GetSort());
    cMatrix world;
    world.SetTranslation(position.x, position.y, z);
    // The location is passed in because the effect is not yet its child, so the world matrix has
    // to be converted for the parent it will get.
    SetWorldMatrixUnder(*effect, *location, world);
    // From here on the location's star list runs the effect's hint animation; this class keeps no
    // pointer to it.
    location->GetActiveAreaStars().AddTimedEffect(
        {effect, cActiveAreaStars::kHintKey, 0.0f, cActiveAreaStars::kHintAnimation});
    return true;
}

// Marks a spot with the one reusable effect, so a second call moves it instead of adding another.
// The mode is stored first because PointAtHeldItem replaces it with smInventoryItem when the item
// is held.
bool cHintButton::ShowHintOn(eHintShowMode mode, const cVector3& position, const std::string& itemName) {
    m_showMode = mode;
    // A spot that wants an item: the arrow also shows which one to use.
    m_currentAction = cHintAction();
    // Only the item is filled in; the empty object keeps UpdateInventoryItemHint from showing a
    // second effect for this spot.
    m_currentAction.m_item = itemName;
    if (!itemName.empty())
        PointAtHeldItem(itemName);
    if (m_hintEffect) {
        cMatrix world;
        // Only x and y come from the caller; the depth is fixed at kSpotDepth whatever position.z
        // holds.
        world.SetScaleTranslation(cVector3(position.x, position.y, kSpotDepth),
                                  cVector3(1.0f, 1.0f, kSpotDepthScale));
        m_hintEffect->GetTransform().SetWorldMatrix(world);
        m_hintEffect->SetSortRecursive(0);
    }
    PlaySound();
    // Shown by the second update from now, once the matrix has settled.
    m_hintEffectPending = true;
    m_hintEffectTimer = 0.0f;
    return true;
}

// Leaves m_target empty on purpose: UpdateEffects then uses the position. The prefix matches the
// model it uses for such entries.
bool cHintButton::AddHintTarget(const cVector3& position, float delay) {
    cQueuedHintEffect effect;
    effect.m_prefix = kEffectAll;
    effect.m_position = position;
    effect.m_delay = delay;
    m_queuedEffects.push_back(std::move(effect));
    return true;
}

void cHintButton::QueueEffect(const std::string& target, const std::string& prefix, float delay,
                              const std::string& suffix) {
    cQueuedHintEffect effect;
    effect.m_target = target;
    effect.m_prefix = prefix;
    effect.m_suffix = suffix;
    effect.m_delay = delay;
    m_queuedEffects.push_back(std::move(effect));
}

void cHintButton::HideHint() {
    if (m_hintArrow)
        m_hintArrow->GetProperties().SetVisible(false);
    if (m_hintEffect)
        m_hintEffect->GetProperties().SetVisible(false);
    if (cInventoryManagerBase* inventory = m_host.GetHintInventory())
        inventory->SetScrollLock(false);
    // Without this an effect asked for just before would still appear on a following update.
    m_hintEffectPending = false;
}

// Does nothing if the hiding clip is already the current one, so it is not started over, or if the
// name is not the item of the current hint.
void cHintButton::HideArrowFor(const std::string& itemName) {
    if (!m_hintArrow || m_hintArrow->GetKeyframeAnimator().IsCurrent(kHideArrowClip))
        return;
    if (itemName == m_currentAction.m_item)
        SetAnimation(m_hintArrow, kHideArrowClip);
}

// Tells the inventory that the mouse is taken while it is over the button, so that one click does
// not reach both. The result is false even then.
bool cHintButton::HandleInput() {
    // The button's own model takes the mouse from the inventory.
    if (m_button && m_button->HitTestModel())
        if (cInventoryManagerBase* inventory = m_host.GetHintInventory())
            inventory->SetMouseTaken();
    if (m_host.IsCheatMode() && m_mascot && cInput::IsCreated() &&
        cInput::Instance()->WentDown(InputCode(kInputKeyboard, kKeyH)))
        m_mascot->Unlock();
    return false;
}
