/*
 * Shows the held items on a scrolling strip and keeps it in step with the counts in the script
 * profile. AddItem and RemoveItem change the profile first and the strip second, so an item can be
 * held without a slot. Scroll steps pass through TryScroll, which moves the offset and starts a
 * panel clip; Update then follows the clip to its end and keeps stepping toward a scroll target,
 * while HandleInput refreshes clipping and arrows. Combine settles the profile at once, but with
 * two or more ingredients the target slot takes its new name later, in OnCombineSettled.
 */
#include "game/panel/InventoryManager.h"

#include "engine/app/Input.h"
#include "core/Box.h"
#include "core/Log.h"
#include "core/NumberText.h"
#include "core/Ray.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneResource.h"
#include "game/logic/LocationSoundOutput.h"
#include "game/panel/CursorManager.h"
#include "game/panel/InventoryHost.h"
#include "game/panel/InventoryItem.h"
#include "game/panel/InventoryModels.h"
#include "game/panel/ItemPicture.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kCutFrame = "cut_frame";
constexpr const char* kInventoryPanel = "inv_panel";
constexpr const char* kLeftArrow = "left";
constexpr const char* kRightArrow = "right";
constexpr const char* kSlotsParent = "slots_parent";
constexpr const char* kSlotPrefix = "inventory_";
constexpr const char* kCombineObject = "combine";
constexpr const char* kCombineModel = "item_combine_sfx";
constexpr const char* kCombineAnimation = "combine";
constexpr const char* kCombineSound = "combine";
constexpr const char* kFlyEffect = "fly_effect";
constexpr const char* kPanelRaising = "up";
constexpr const char* kPanelLowering = "down";
// The combine target is the leftmost ingredient in view; every slot lies
// left of the screen's right edge.
constexpr float kScreenWidth = 1024.0f;

// ScrollClipName(true, 3) gives "left3". The same text names the clip on the panel and keys
// m_clipLengths, so both must be built here.
std::string ScrollClipName(bool left, int step) {
    return (left ? "left" : "right") + std::to_string(step);
}

// The mouse's pick ray passes through the object's bounding box.
bool PickRayHitsBox(cGameObject& object) {
    // Box and ray are both in the object's own space, so its position, turn and scale need no
    // handling here.
    const cBox& box = object.GetTransform().GetLocalBounds();
    // An object without extent is not hit; for the cut frame this means that HandleInput does not
    // deselect on a press.
    if (box.IsEmpty())
        return false;
    float ray[6];
    object.GetLocalPickRay(ray);
    float distance = 0.0f;
    return box.RayTest(sRay(cVector3(ray[0], ray[1], ray[2]), cVector3(ray[3], ray[4], ray[5])), distance);
}

// World bounds are cached behind a dirty flag. This must run before GetWorldBounds is read, or a
// moved object is judged by its old place.
void RefreshBounds(cGameObject& object) {
    if (object.GetTransform().AreBoundsDirty())
        object.GetTransform().UpdateBounds();
}

// "name" or "name#count"; the count is 1 without "#".
void SplitCountedName(const std::string& text, std::string& name, int& count) {
    // "key#3" gives "key" and 3. Without '#', find returns npos, substr takes the whole text and
    // the count is 1. "#2" gives an empty name, which Combine does not credit to the profile.
    const size_t hash = text.find('#');
    name = text.substr(0, hash);
    count = hash == std::string::npos ? 1 : ReadLeadingInt(std::string_view(text).substr(hash + 1));
}

}  // namespace

cInventoryManager::cInventoryManager(cInventoryHost& host) : cInventoryManagerBase(host) {
    cGameObject& panel = Panel();
    m_cutFrame = panel.GetNode().FindDescendant(kCutFrame);
    if (!m_cutFrame)
        LOG_ERROR("inventory: the panel has no \"%s\"; no item counts as in view", kCutFrame);
    m_captionBoard = panel.GetNode().FindDescendant(kInventoryPanel);
    if (m_captionBoard) {
        m_leftArrow = panel.GetNode().FindDescendant(kLeftArrow);
        m_rightArrow = panel.GetNode().FindDescendant(kRightArrow);
        if (m_leftArrow)
            m_leftArrow->SetEventHandler(
                "on_click", GuardedHandler([this](cGameObject*) { ScrollLeft(kArrowScrollFactor); }));
        if (m_rightArrow)
            m_rightArrow->SetEventHandler(
                "on_click", GuardedHandler([this](cGameObject*) { ScrollRight(kArrowScrollFactor); }));
    } else {
        LOG_ERROR("inventory: the panel has no \"%s\"; the strip has no arrows", kInventoryPanel);
    }

    // UpdateArrows runs inside this call and, with nothing held, disables both arrows, so they
    // must have been looked up by now. Nothing is selected yet, hence false.
    Clear(false);

    std::vector<cInventoryItem*> slots;
    if (cGameObject* slotsParent = panel.GetNode().FindDescendant(kSlotsParent)) {
        std::vector<cGameObject*> numbered;
        slotsParent->GetNode().CollectNumberedChildren(numbered, kSlotPrefix, 0);
        for (cGameObject* object : numbered) {
            auto* slot = dynamic_cast<cInventoryItem*>(object);
            // A child of another type ends the list instead of being skipped, so the strip has no
            // gap: if the third child is wrong, just the first two become slots.
            if (!slot) {
                LOG_ERROR("inventory: \"%s\" is not an inventory slot; the strip ends before it",
                          object->GetName().c_str());
                break;
            }
            slots.push_back(slot);
        }
    } else {
        LOG_ERROR("inventory: the panel has no \"%s\"; nothing can be held", kSlotsParent);
    }
    // SetupSlots appends to m_slots, so a second call with the same slots would list them twice.
    SetupSlots(slots, false);
    for (cInventoryItem* slot : slots)
        slot->SetClipFrame(m_cutFrame);
    m_strip.m_settledHandler = [this] { OnCombineSettled(); };

    // The object is made even when its model cannot be loaded, because Combine uses it without a
    // null check. It starts under the panel and moves under a slot with the first merge.
    m_combineEffect = new cGameObject(kCombineObject, &panel);
    cResourceRef<cSceneResource> model(kCombineModel);
    if (model && model->GetRootNode())
        LoadObjectFromNode(*m_combineEffect, *model->GetRootNode());
    m_combineEffect->GetProperties().SetVisible(false);

    // Kept here because a scroll into view shortens the clip it plays.
    for (int step = 1; step <= kScrollSteps; ++step)
        for (bool left : {true, false}) {
            // Seven steps in two directions make 14 entries, read before a clip has been
            // shortened.
            const std::string clip = ScrollClipName(left, step);
            m_clipLengths[clip] = panel.GetKeyframeAnimator().GetLength(clip);
        }
}

cInventoryManager::~cInventoryManager() = default;

cGameObject& cInventoryManager::Panel() const {
    return m_owner.GetInventoryForm();
}

// The profile is asked, not the strip, so an item that found no free slot still counts as held.
// The first entry with the name decides: with 3 held, a request for 2 is true and one for 4 is
// false.
bool cInventoryManager::HasItem(const std::string& name, int count) {
    const cGameProfile* profile = GetScriptProfile();
    if (!profile)
        return false;
    for (const sInventoryEntry& entry : profile->m_inventory)
        if (entry.name == name)
            return entry.count >= count;
    return false;
}

bool cInventoryManager::HandleInput() {
    // The base call clears the per-frame flags, so it must come before the selected item's input,
    // whose click sets them again.
    cInventoryManagerBase::HandleInput();
    // The selected slot is hidden, so the tree's input walk passes it by;
    // it still has to see a click on itself to be deselected.
    if (m_selectedItem)
        m_selectedItem->HandleInput();

    const bool pressed = cInput::IsCreated() && GetInput()->WentDown(kInputCodeMouseLeft);
    // A press inside the window that hits no visible slot puts the selected item back. A press
    // outside the window leaves the selection alone, so the item can still be used on the scene.
    if (pressed && m_selectedItem && m_cutFrame && PickRayHitsBox(*m_cutFrame)) {
        const bool onItem = std::any_of(m_slots.begin(), m_slots.end(), [](cInventoryItem* slot) {
            return slot->IsInsideWindow() && slot->HitTestModel();
        });
        if (!onItem)
            SelectItem(nullptr);
    }

    if (m_arrowsPending) {
        const cKeyframeAnimator& animator = Panel().GetKeyframeAnimator();
        if (animator.IsPlaying(kPanelRaising) || animator.IsPlaying(kPanelLowering)) {
            // The panel slides: the arrows wait until it rests.
            EnableArrows(false, false);
            UpdateAllClipping();
        } else {
            // TryScroll raised the flag because the strip moves. UpdateArrows leaves the arrows as
            // they are while the scroll clip plays; Update sets them once it has ended.
            UpdateAllClipping();
            UpdateArrows();
            m_arrowsPending = false;
        }
    }

    // Resting the mouse on an arrow scrolls step after step.
    if (m_leftArrow && m_leftArrow->IsEnabled() && m_leftArrow->HitTestModel())
        ScrollLeft(kArrowScrollFactor);
    // This runs every frame, but TryScroll refuses while a clip plays, so a resting mouse gives
    // one step per clip. If the left arrow has just started a step, this one is refused too.
    if (m_rightArrow && m_rightArrow->IsEnabled() && m_rightArrow->HitTestModel())
        ScrollRight(kArrowScrollFactor);
    return false;
}

void cInventoryManager::Update(float dt) {
    ScrollIntoView();
    // m_scrolling still true with no clip playing means that the last step has ended. UpdateArrows
    // may start a further step to close a gap, which is why the state is read from the animator
    // again afterwards.
    if (m_scrolling && !IsScrollClipPlaying())
        UpdateArrows();
    m_scrolling = IsScrollClipPlaying();
    // Combine starts the animation on both animators, and they may differ in length; the effect
    // stays visible until neither plays.
    if (m_combineEffect && m_combineEffect->IsVisible() &&
        !m_combineEffect->GetVisualAnimator().IsPlaying(kCombineAnimation) &&
        !m_combineEffect->GetKeyframeAnimator().IsPlaying(kCombineAnimation))
        m_combineEffect->GetProperties().SetVisible(false);
    cInventoryManagerBase::Update(dt);
}

void cInventoryManager::Activate() {
    Deselect();
    m_scrollOffset = 0;
    for (cInventoryItem* item : m_heldItems)
        item->UpdateCountText();
    // A preset that UpdateArrows replaces below, unless a scroll clip is still playing.
    EnableArrows(true, false);
    // Clipping compares world bounds, so the whole panel's world matrices have to be current
    // first.
    UpdateWorldAll(&Panel());
    UpdateAllClipping();
    m_lastDirectionLeft = false;
    m_arrowsPending = false;
    UpdateArrows();
}

// The profile takes the change whatever happens on the strip. After that the item either changes
// its existing slot, takes a free one, or is just logged when the count is not positive or no slot
// is free.
void cInventoryManager::AddItem(const cInventoryItemInfo& info) {
    if (cGameProfile* profile = GetScriptProfile())
        profile->ChangeInventoryCount(info.name, info.count);
    if (info.fly)
        m_owner.PlayEffectAt(kFlyEffect, info.transform.GetTranslation());

    // A held item takes the change in its own slot; without this search the same name would fill
    // two slots.
    if (cInventoryItem* held = FindItem(info.name)) {
        held->ApplyInfo(info);
        ScrollToItem(info.name);
        return;
    }
    // Taking away what is not held leaves the strip as it is; a slot for it
    // would show a count below one.
    if (info.count <= 0) {
        LOG_WARNING("inventory: \"%s\" is not held; a change of %d shows nothing", info.name.c_str(),
                    info.count);
        UpdateArrows();
        return;
    }
    if (cGameObject* slot = m_strip.AddItem("")) {
        // The cast needs no check because SetupSlots gave the strip cInventoryItem objects and
        // nothing else.
        auto* item = static_cast<cInventoryItem*>(slot);
        // The position in this list is what ScrollIntoView compares with the scroll offset, so new
        // items go to the end. The item must be listed and named before ScrollToItem, which would
        // otherwise not find it and drop the target.
        m_heldItems.push_back(item);
        // The slot's world matrix must be current before UpdateItemClipping reads its bounds.
        item->UpdateWorld(true, true);
        UpdateItemClipping(item);
        item->SetName(info.name);
        item->ApplyInfo(info);
        ScrollToItem(info.name);
    } else {
        LOG_WARNING("inventory: every slot is in use; \"%s\" is held but not shown", info.name.c_str());
    }
    UpdateArrows();
}

void cInventoryManager::RemoveItem(const std::string& name, int count) {
    // Charged even if the strip shows no slot for the name; the base call then changes the slot,
    // if there is one. The count is passed as a positive number and negated here.
    if (cGameProfile* profile = GetScriptProfile())
        profile->ChangeInventoryCount(name, -count);
    cInventoryManagerBase::RemoveItem(name, count);
}

void cInventoryManager::SelectItem(cInventoryItem* item) {
    // Selecting null again still drops a picture attached by name alone.
    if (item == m_selectedItem && (item || m_selectedName.empty()))
        return;
    // The old item loses its highlight before ApplySelection overwrites m_selectedItem, the
    // pointer needed to reach it.
    if (m_selectedItem)
        m_selectedItem->SetHighlight(false);
    ApplySelection(item, true);
}

// Moves back at most one step per call. After taking away several items the gap closes step by
// step, because Update calls this again at the end of each clip.
void cInventoryManager::UpdateArrows() {
    // With 10 held and offset 2, 8 items remain from the window's left edge, so the left arrow is
    // on; at offset 3 exactly 7 remain and it goes off. If one of the 10 is then removed, 9 - 3 =
    // 6 is below 7 and the strip steps back to offset 2.
    if (!IsScrollClipPlaying())
        EnableArrows(HeldCount() - m_scrollOffset > kVisibleSlots, m_scrollOffset > 0);
    // Items were taken away: the window would show empty slots on the right.
    if (m_scrollOffset > 0 && HeldCount() - m_scrollOffset < kVisibleSlots)
        ScrollRight(kArrowScrollFactor);
}

void cInventoryManager::ScrollLeft(float factor) {
    TryScroll(true, factor);
}

void cInventoryManager::ScrollRight(float factor) {
    TryScroll(false, factor);
}

bool cInventoryManager::TryScroll(bool left, float factor) {
    // One step at a time: a second clip started over a running one would move the offset twice
    // while the strip shows one move.
    if (m_scrollLock || IsScrollClipPlaying())
        return false;
    // With 9 held, steps are allowed up to offset 2. With 5 held the second limit is -2, so the
    // first step is refused. With 20 held the clips end at offset 7, which brings the first 14
    // items within reach.
    if (left) {
        // The panel has clips for 7 steps only, and a step never leaves
        // fewer than 7 held items in view.
        if (m_scrollOffset >= kScrollSteps || m_scrollOffset >= HeldCount() - kVisibleSlots)
            return false;
        ++m_scrollOffset;
        m_scrollAnimation = ScrollClipName(true, m_scrollOffset);
    } else {
        if (m_scrollOffset <= 0)
            return false;
        // A step back plays the clip numbered with the offset it leaves, a step forward the one it
        // reaches: from 2 to 3 plays "left3", and from 3 back to 2 plays "right3". The decrement
        // must therefore follow the name.
        m_scrollAnimation = ScrollClipName(false, m_scrollOffset);
        --m_scrollOffset;
    }
    // Set here and not left to the next Update, so IsBusy reports the step at once.
    m_scrolling = true;
    m_lastDirectionLeft = left;
    m_arrowsPending = true;
    PlayScrollClip(factor);
    // Just the arrow for the way back is set now, since this step may have made it usable. The
    // arrow for the same direction waits for UpdateArrows after the clip.
    if (left) {
        if (m_rightArrow)
            m_rightArrow->GetProperties().SetEnabled(m_scrollOffset > 0);
    } else if (m_leftArrow) {
        m_leftArrow->GetProperties().SetEnabled(HeldCount() - m_scrollOffset > kVisibleSlots);
    }
    return true;
}

void cInventoryManager::PlayScrollClip(float factor) {
    cKeyframeAnimator& animator = Panel().GetKeyframeAnimator();
    // The duration is set on each play from the stored length: a 0.5 second clip lasts 0.15 at
    // factor 0.3, and the next arrow step at factor 1 has to bring back the full 0.5.
    animator.SetDuration(m_scrollAnimation, m_clipLengths[m_scrollAnimation] * factor);
    animator.Play(m_scrollAnimation);
}

bool cInventoryManager::IsScrollClipPlaying() const {
    // The name stays after the clip has ended, so it is the animator that tells; an empty name
    // means that no step has been made yet.
    return !m_scrollAnimation.empty() && Panel().GetKeyframeAnimator().IsPlaying(m_scrollAnimation);
}

void cInventoryManager::EnableArrows(bool left, bool right) {
    if (m_leftArrow)
        m_leftArrow->GetProperties().SetEnabled(left);
    if (m_rightArrow)
        m_rightArrow->GetProperties().SetEnabled(right);
}

// A new target replaces one still pending. The first step is tried at once, and Update carries on
// from there.
void cInventoryManager::ScrollToItem(const std::string& name) {
    m_scrollTarget = name;
    ScrollIntoView();
}

void cInventoryManager::ScrollIntoView() {
    if (m_scrollTarget.empty() || m_heldItems.empty())
        return;
    const auto found = std::find_if(m_heldItems.begin(), m_heldItems.end(), [&](const cInventoryItem* item) {
        return item->GetItemName() == m_scrollTarget;
    });
    // The item went before it came into view; waiting for it would keep
    // the inventory busy for ever.
    if (found == m_heldItems.end()) {
        m_scrollTarget.clear();
        return;
    }
    cInventoryItem* item = *found;
    // The strip may have moved since the flag was last set, so it is worked out again before it
    // decides whether the target is reached.
    UpdateItemClipping(item);
    if (item->IsInsideWindow()) {
        m_scrollTarget.clear();
        return;
    }
    // A hint holds the strip still for the player, not for the item it
    // points at.
    const bool locked = m_scrollLock;
    // TryScroll refuses under the lock, so it is lifted for this one call and put back whatever
    // the result.
    m_scrollLock = false;
    // At offset 2, an out-of-view item at index 9 lies to the right and the strip moves left; one
    // at index 1 has been scrolled out and the strip moves back.
    const bool left = found - m_heldItems.begin() >= m_scrollOffset;
    const bool stepped = TryScroll(left, kIntoViewScrollFactor);
    m_scrollLock = locked;
    // A refusal while a clip plays just means waiting, so the target stays. A refusal with no clip
    // playing means that the offset is at its limit, and keeping the target would leave IsBusy
    // true.
    if (!stepped && !IsScrollClipPlaying()) {
        LOG_INFO("inventory: no scroll step brings \"%s\" into view", m_scrollTarget.c_str());
        m_scrollTarget.clear();
    }
}

// Goes against the last accepted step, so repeated calls swing the strip to and fro. Before the
// first step it moves left.
void cInventoryManager::ScrollStep() {
    if (m_lastDirectionLeft)
        ScrollRight(kArrowScrollFactor);
    else
        ScrollLeft(kArrowScrollFactor);
}

bool cInventoryManager::IsBusy() {
    // The target is tested as well because between two steps toward it no clip may be playing.
    return m_scrolling || !m_scrollTarget.empty();
}

bool cInventoryManager::GetCursor(std::string& name) {
    // Whether the arrow is enabled is not asked here, unlike in HandleInput.
    if ((m_leftArrow && m_leftArrow->HitTestModel()) || (m_rightArrow && m_rightArrow->HitTestModel())) {
        name = kArrowCursor;
        return true;
    }
    return false;
}

void cInventoryManager::UpdateItemClipping(cInventoryItem* item) {
    if (!item || !m_cutFrame)
        return;
    RefreshBounds(*item);
    RefreshBounds(*m_cutFrame);
    const cBox& slot = item->GetTransform().GetWorldBounds();
    const cBox& window = m_cutFrame->GetTransform().GetWorldBounds();
    // Depth is ignored and partial overlap counts, touching edges included: a slot from 100 to 150
    // is inside a window that starts at 150.
    item->SetInsideWindow(slot.m_max.x >= window.m_min.x && slot.m_min.x <= window.m_max.x &&
                          slot.m_max.y >= window.m_min.y && slot.m_min.y <= window.m_max.y);
}

void cInventoryManager::Combine(const std::vector<std::string>& parts) {
    // The first part names the result and may carry a count, as in "lamp#2". The list must not be
    // empty, since front() is read unchecked.
    m_combineResult = parts.front();
    m_combineTarget = nullptr;

    cGameProfile* profile = GetScriptProfile();
    std::vector<cInventoryItem*> ingredients;
    float leftmost = kScreenWidth;
    for (cInventoryItem* item : m_heldItems) {
        if (std::find(parts.begin(), parts.end(), item->GetItemName()) == parts.end())
            continue;
        // The whole count goes, not one unit: an ingredient held three times is reduced by 3.
        if (profile)
            profile->ChangeInventoryCount(item->GetItemName(), -item->GetCount());
        ingredients.push_back(item);
        const float x = item->GetTransform().GetWorldMatrix().GetTranslation().x;
        if (item->IsInsideWindow() && x < leftmost) {
            leftmost = x;
            m_combineTarget = item;
        }
    }
    // With no ingredient held the result is not credited either.
    if (ingredients.empty())
        return;
    // If no ingredient is in view, the first one in strip order takes the merge.
    if (!m_combineTarget)
        m_combineTarget = ingredients.front();

    if (ingredients.size() >= 2) {
        m_combineEffect->GetProperties().SetVisible(true);
        m_combineEffect->GetNode().SetParent(m_combineTarget, false);
        // The identity matrix puts the effect exactly on its new parent, whatever place it had
        // under the previous one.
        m_combineEffect->GetTransform().SetLocalMatrix(cMatrix());
        m_combineEffect->GetVisualAnimator().Play(kCombineAnimation);
        m_combineEffect->GetKeyframeAnimator().Play(kCombineAnimation);
        GetLocationSoundOutput().Play(kCombineSound, false, 0.0f, 1.0f);
        for (cInventoryItem* item : ingredients)
            if (item != m_combineTarget)
                m_strip.Retarget(item, m_combineTarget);
    } else {
        // With a single ingredient there is no merge to wait for, so it is renamed now, and the
        // cleared target keeps OnCombineSettled from renaming it again.
        m_combineTarget->SetNameWithCount(m_combineResult);
        m_combineTarget = nullptr;
    }

    std::string name;
    int count = 0;
    // The profile gets the result while the merge is still being shown, so HasItem already finds
    // it then and a save does not lose it.
    SplitCountedName(m_combineResult, name, count);
    if (!name.empty() && profile)
        profile->ChangeInventoryCount(name, count);
    // One of the ingredients may be the selected item; the flag makes the next HandleInput call
    // ResetSelection.
    m_itemsChanged = true;
}

void cInventoryManager::OnCombineSettled() {
    // A strip settles only after a merge this manager started; the target
    // is renamed once.
    if (m_combineTarget && IsHeld(m_combineTarget))
        m_combineTarget->SetNameWithCount(m_combineResult);
    m_combineTarget = nullptr;
    // Merged ingredients no longer fill the strip, so the window may have to step back.
    UpdateArrows();
}

void cInventoryManager::RestoreFromProfile() {
    Clear(true);
    cGameProfile* profile = GetScriptProfile();
    if (!profile)
        return;
    // AddItem writes every count back, so the profile's list ends as it was.
    const std::vector<sInventoryEntry> entries = std::move(profile->m_inventory);
    // A moved-from vector has no specified content, so it is emptied explicitly. If old entries
    // stayed, AddItem would add to them and a saved count of 2 would become 4.
    profile->m_inventory.clear();
    const cInventoryModels& models = GetInventoryModels();
    for (const sInventoryEntry& entry : entries) {
        // A game saved by another build can hold an item this one does not
        // have (no picture, no use): the strip leaves it out rather than
        // show an empty slot, but the profile keeps it in its place, so
        // every later save holds it and a build that has it shows it again.
        // Only item models read whole can tell that an item is unknown; a
        // missing or damaged one shows every saved item.
        if (models.KnowsEveryItem() && !models.Contains(entry.name)) {
            LOG_WARNING(
                "inventory: the saved item \"%s\" is no item of this game; kept in the save, not shown",
                entry.name.c_str());
            profile->ChangeInventoryCount(entry.name, entry.count);
            continue;
        }
        LOG_INFO("Adding item on loading location from profile: %s", entry.name.c_str());
        cInventoryItemInfo info;
        info.name = entry.name;
        info.count = entry.count;
        // Each item given a slot becomes the new scroll target, so after loading the strip heads
        // for the last one shown.
        AddItem(info);
    }
}
