/*
 * Holds the inventory logic that does not depend on scrolling: the list of held items, the
 * selection and the answers to clicks, hovers and removals. SetupSlots connects slot events to the
 * handlers here and strip callbacks to the clean-up, while a derived class fills in the empty
 * virtual methods. HandleInput clears the per-frame flags, item events set them and Update reads
 * them, so input has to run before Update in a frame. A selection is made in two parts: the
 * SelectItem override decides, and ApplySelection changes the state and the cursor.
 */
#include "game/panel/InventoryManagerBase.h"

#include "engine/app/Input.h"
#include "core/Log.h"
#include "core/Matrix.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/GameObject.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameLogic.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/panel/CursorManager.h"
#include "game/panel/InventoryHost.h"
#include "game/panel/InventoryItem.h"
#include "game/panel/InventoryModels.h"
#include "game/panel/ItemPicture.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr const char* kClickEvent = "click";
constexpr const char* kSelectEvent = "select";
constexpr const char* kDropEvent = "drop";
constexpr const char* kCheckVisibleEvent = "check_visible";

// The developer's shortcut that takes one unit of a clicked item away.
bool IsRemoveShortcutHeld() {
    if (!IsDeveloperMode() || !cInput::IsCreated())
        return false;
    const cInput* input = GetInput();
    return input->IsDown(kInputCodeAlt) && input->IsDown(kInputCodeCtrl);
}

}  // namespace

cInventoryManagerBase::cInventoryManagerBase(cInventoryHost& owner) : m_owner(owner) {}

cInventoryManagerBase::~cInventoryManagerBase() {
    // The destructor body runs before the members are destroyed, so the role is withdrawn while
    // the object is still whole.
    UninstallRole<cInventoryRole>(this);
}

cDelegateHandle cInventoryManagerBase::GuardedHandler(std::function<void(cGameObject*)> handler) const {
    // Slots and arrows keep these handlers and may outlive the manager, whose pointer the handlers
    // capture. The weak pointer does not prolong its life; once the token is gone, the event is
    // swallowed and the handler is not run.
    std::weak_ptr<int> alive = m_lifeToken;
    return MakeDelegate([alive, handler = std::move(handler)](cGameObject* object) {
        if (alive.lock())
            handler(object);
        return true;
    });
}

bool cInventoryManagerBase::HasItem(const std::string& /*name*/, int /*count*/) {
    return false;
}

std::string cInventoryManagerBase::GetSelectedName() {
    return m_selectedName;
}

bool cInventoryManagerBase::HandleInput() {
    // A removal or combination of the last frame may have taken the selected
    // item; the selection is dropped now, before the items see the mouse.
    if (m_itemsChanged) {
        ResetSelection();
        m_itemsChanged = false;
    }
    // Cleared before the items see the mouse, so what the flags say in Update belongs to this
    // frame.
    m_clickedThisFrame = false;
    m_mouseTaken = false;
    return false;
}

void cInventoryManagerBase::Update(float dt) {
    // The caption of an item the mouse has left goes; an item that took the
    // mouse set it again in this frame. Only our own caption: the scene's
    // hover, which runs in the input walk before this update, keeps its
    // caption until it draws, and the diary's captions stay while it is
    // open (an item's caption still shown as it opened goes all the same).
    if (m_captionShown && !m_mouseTaken) {
        if (!IsOverlayOpen(eOverlay::Diary) || ShowsSlotCaption())
            GetRole<cScreenFlowRole>().ClearTooltip();
        // Lowered even when the diary kept the caption from being cleared, so a caption shown
        // later by someone else is not removed on our account.
        m_captionShown = false;
    }
    m_strip.Update(dt);
}

void cInventoryManagerBase::Activate() {
    SelectItem(nullptr);
}

void cInventoryManagerBase::Deselect() {
    SelectItem(nullptr);
}

void cInventoryManagerBase::AddItem(const cInventoryItemInfo& /*info*/) {}

void cInventoryManagerBase::RemoveItem(const std::string& name, int count) {
    cInventoryItem* item = FindItem(name);
    if (!item)
        return;
    // This changes the count and leaves m_heldItems alone; the item leaves that list in
    // OnItemRemoved or OnSlotEmptied. Hence the flag, which puts off the reset of the selection to
    // the next HandleInput.
    item->ChangeCount(cMatrix(), false, -count);
    m_itemsChanged = true;
}

void cInventoryManagerBase::UpdateArrows() {}

void cInventoryManagerBase::ResetSelection() {
    // OnItemClick sets the flag after its own reset. Later resets in the same frame, such as one
    // from a strip callback, then cannot undo the selection the click has just made.
    if (m_clickedThisFrame)
        return;
    SelectItem(nullptr);
    if (cLocationForm* location = GetRole<cScreenFlowRole>().GetTopLocation())
        location->GetLogic().SelectObject("");
}

bool cInventoryManagerBase::GetCursor(std::string& /*name*/) {
    return false;
}

void cInventoryManagerBase::ScrollToItem(const std::string& /*name*/) {}

bool cInventoryManagerBase::IsBusy() {
    return false;
}

bool cInventoryManagerBase::IsInventoryItem(const std::string& name) {
    // Asks the list of item models, so it is true for a known item whether or not the player holds
    // it.
    return GetInventoryModels().Contains(name);
}

void cInventoryManagerBase::Combine(const std::vector<std::string>& /*parts*/) {}

void cInventoryManagerBase::ScrollStep() {}

void cInventoryManagerBase::SelectItem(cInventoryItem* /*item*/) {}

void cInventoryManagerBase::UpdateItemClipping(cInventoryItem* /*item*/) {}

bool cInventoryManagerBase::CanSelect(cInventoryItem* /*item*/) {
    return true;
}

void cInventoryManagerBase::SetupSlots(const std::vector<cInventoryItem*>& slots, bool noEvents) {
    m_strip.SetSlots(std::vector<cGameObject*>(slots.begin(), slots.end()));
    // A changed number of slots in use can shift the others, so their place relative to the window
    // is worked out again.
    m_strip.m_countChangedHandler = [this] { UpdateAllClipping(); };
    m_strip.m_slotEmptiedHandler = [this](cGameObject* slot) { OnSlotEmptied(slot); };
    using Method = void (cInventoryManagerBase::*)(cInventoryItem*);
    // Turns a member function into a guarded event handler, so the four events below share one
    // null-safe cast; an object that is no inventory item is ignored.
    const auto itemHandler = [this](Method method) {
        return GuardedHandler([this, method](cGameObject* object) {
            if (auto* item = dynamic_cast<cInventoryItem*>(object))
                (this->*method)(item);
        });
    };
    for (cInventoryItem* slot : slots) {
        if (!slot)
            continue;
        // Null entries are left out here, so code that walks m_slots needs no null check. Slots
        // without events are listed too.
        m_slots.push_back(slot);
        if (noEvents)
            continue;
        slot->SetEventHandler(kClickEvent, itemHandler(&cInventoryManagerBase::OnItemClick));
        slot->SetEventHandler(kSelectEvent, itemHandler(&cInventoryManagerBase::OnItemHover));
        slot->SetEventHandler(kDropEvent, itemHandler(&cInventoryManagerBase::OnItemRemoved));
        slot->SetEventHandler(kCheckVisibleEvent, itemHandler(&cInventoryManagerBase::OnCheckVisible));
    }
}

void cInventoryManagerBase::Clear(bool deselect) {
    cLockGuard lock(GetObjectTreeLock());
    // Comes before the slots are wiped, while the selected item still has its name and picture.
    if (deselect)
        SelectItem(nullptr);
    m_strip.Reset();
    // Must be empty before UpdateArrows counts the held items. The profile is not touched, which
    // lets RestoreFromProfile clear the strip and then read the saved counts.
    m_heldItems.clear();
    for (cInventoryItem* slot : m_slots) {
        slot->SetName("");
        slot->ClearPicture();
    }
    UpdateArrows();
}

cInventoryItem* cInventoryManagerBase::FindItem(const std::string& name) const {
    // Searches held items only; slots that are free or fading out are not found.
    if (name.empty())
        return nullptr;
    for (cInventoryItem* item : m_heldItems)
        if (item->GetItemName() == name)
            return item;
    return nullptr;
}

bool cInventoryManagerBase::HasSelectedItem() {
    // The name can outlast the stock, for instance after the last unit is taken, so the count is
    // checked as well.
    return !m_selectedName.empty() && HasItem(m_selectedName, 1);
}

bool cInventoryManagerBase::IsAnyItemFlying() const {
    return std::any_of(m_heldItems.begin(), m_heldItems.end(),
                       [](const cInventoryItem* item) { return item->IsFlying(); });
}

bool cInventoryManagerBase::GetItemModelPath(const std::string& name, std::string& path) {
    path = GetInventoryModels().GetPath(name);
    // For "key", the path gets "_b" and the result is true if "key_b" is a known item. Otherwise
    // the path stays that of the small model and the result is false. The path is written in both
    // cases.
    if (!IsInventoryItem(name + "_b"))
        return false;
    path += "_b";
    return true;
}

void cInventoryManagerBase::SelectByName(const std::string& name, bool attach) {
    // Without this, ResetSelection would refuse in a frame with a click and the old selection
    // would stay.
    m_clickedThisFrame = false;
    ResetSelection();
    if (attach) {
        if (cInventoryItem* item = FindItem(name)) {
            SelectItem(item);
            return;
        }
    }
    // Reached when no picture is wanted or the item has no slot. The name alone is then selected:
    // m_selectedItem stays null and no slot is highlighted.
    m_selectedName = name;
    if (!attach)
        return;
    std::string path;
    const bool big = GetItemModelPath(name, path);
    // Without a large picture the item hangs small beside the pointer.
    if (cCursorManager* cursor = m_owner.GetInventoryCursor())
        cursor->AttachObject(MakeItemPicture(path), !big, big);
}

void cInventoryManagerBase::OnItemClick(cInventoryItem* item) {
    // A dialog about to start takes the next clicks; so does a location
    // switch that froze the logic.
    if (IsOverlayOpen(eOverlay::Dialog) || IsLogicFrozen())
        return;
    if (!CanSelect(item))
        return;
    // Both values must be read before ResetSelection clears m_selectedItem. With "rope" selected,
    // a click on "hook" gives used = "rope"; a click on "rope" itself gives wasSelected and an
    // empty name.
    const bool wasSelected = item == m_selectedItem;
    const std::string used = m_selectedItem && !wasSelected ? m_selectedItem->GetItemName() : std::string();
    m_mouseTaken = true;
    ResetSelection();
    // The slot may be empty. The click has then still put the selected item back, but there is
    // nothing to pick up.
    if (!IsHeld(item))
        return;
    // Set after the reset above, which it would have blocked, and before the selection below,
    // which it protects for the rest of the frame.
    m_clickedThisFrame = true;
    ClearLocationSelection();
    if (IsRemoveShortcutHeld()) {
        RemoveItem(item->GetItemName(), 1);
        return;
    }
    // The used item was dropped by the reset and is not selected again, so after the attempt the
    // cursor is free.
    if (!used.empty()) {
        UseItemOnItem(used, item->GetItemName());
        return;
    }
    // ResetSelection has dropped the selected item, so a click on it leaves
    // nothing selected.
    if (!wasSelected)
        SelectItem(item);
}

std::string ItemOnItemRemark(const std::string& used, const std::string& target) {
    // The part before the first '_' must be the same in two different names: "lamp_a" on "lamp_b"
    // gives "parts_of_lamp". "lamp" without '_', "_a" with nothing before it, and "lamp_a" on
    // itself give an empty string.
    const size_t usedEnd = used.find('_');
    const size_t targetEnd = target.find('_');
    if (usedEnd == std::string::npos || usedEnd == 0 || usedEnd != targetEnd || used == target ||
        used.compare(0, usedEnd, target, 0, targetEnd) != 0)
        return {};
    return "parts_of_" + used.substr(0, usedEnd);
}

void cInventoryManagerBase::UseItemOnItem(const std::string& used, const std::string& target) {
    const std::string remark = ItemOnItemRemark(used, target);
    const TextManager* texts = TextManager::IsCreated() ? GetTextManager() : nullptr;
    // The remark is spoken only if a text for it exists, so a family of parts without its own
    // phrase falls through to the location's usual reaction to a wrong click.
    if (!remark.empty() && texts && !texts->Lookup("ask", "special", remark).empty()) {
        GetRole<cScreenFlowRole>().SayHeroinePhrase("special", remark);
        return;
    }
    if (cLocationForm* location = GetRole<cScreenFlowRole>().GetTopLocation())
        location->GetLogic().PlayWrongClickReaction();
    else
        LOG_INFO("inventory: %s used on %s, with no location to answer", used.c_str(), target.c_str());
}

void cInventoryManagerBase::OnItemHover(cInventoryItem* item) {
    if (IsLogicFrozen())
        return;
    // Also for an item that is not held: the mouse is over the strip, not
    // over the scene behind it.
    m_mouseTaken = true;
    // The selected item hangs on the cursor and its slot is hidden, so it gets no caption there.
    if (!IsHeld(item) || !item->IsEnabled() || item == m_selectedItem)
        return;
    if (TextManager* texts = GetTextManager()) {
        GetRole<cScreenFlowRole>().SetSlotCaption(texts->Lookup("default", "inventory", item->GetItemName()),
                                                  item, SlotPitch(), CaptionClearance(item));
        // Tells Update that the caption is ours to clear once the mouse has left.
        m_captionShown = true;
    }
}

float cInventoryManagerBase::SlotPitch() const {
    // The first two slots stand for the whole strip, which takes even spacing for granted: x at
    // 100 and 190 gives 90. With fewer than two slots there is no distance to measure.
    if (m_slots.size() < 2)
        return 0.0f;
    const float first = m_slots[0]->GetTransform().GetWorldMatrix().GetTranslation().x;
    const float second = m_slots[1]->GetTransform().GetWorldMatrix().GetTranslation().x;
    return std::fabs(second - first);
}

float cInventoryManagerBase::CaptionClearance(const cInventoryItem* item) const {
    if (!m_captionBoard || !item)
        return 0.0f;
    cObjectTransform& board = m_captionBoard->GetTransform();
    if (board.AreBoundsDirty())
        board.UpdateBounds();
    const cBox& bounds = board.GetWorldBounds();
    if (bounds.IsEmpty())
        return 0.0f;
    // The distance from the item's origin to the top edge of the board: a top at 120 and an item
    // at 40 give 80.
    return bounds.m_max.y - item->GetTransform().GetWorldMatrix().GetTranslation().y;
}

bool cInventoryManagerBase::ShowsSlotCaption() const {
    const cCursorManager* cursor = m_owner.GetInventoryCursor();
    const cGameObject* owner = cursor ? cursor->GetToolTip().GetOwner() : nullptr;
    // Looks through all slots and not just the held items, so a caption still counts as ours after
    // its slot has been emptied.
    return owner && std::find(m_slots.begin(), m_slots.end(), owner) != m_slots.end();
}

void cInventoryManagerBase::OnItemRemoved(cInventoryItem* item) {
    if (IsHeld(item)) {
        ResetSelection();
        m_strip.StartDisappear(item, "");
        // The item leaves the list as soon as it starts to disappear, though its slot still shows
        // it. FindItem then no longer returns it, so adding the same name again takes a new slot.
        m_heldItems.erase(std::remove(m_heldItems.begin(), m_heldItems.end(), item), m_heldItems.end());
    }
    UpdateArrows();
}

void cInventoryManagerBase::OnCheckVisible(cInventoryItem* item) {
    UpdateItemClipping(item);
}

void cInventoryManagerBase::OnSlotEmptied(cGameObject* slot) {
    const auto found = std::find(m_slots.begin(), m_slots.end(), slot);
    if (found != m_slots.end()) {
        cInventoryItem* item = *found;
        // An item removed through OnItemRemoved has already left the list; one emptied in another
        // way may still be in it, and must go before UpdateArrows counts.
        const auto held = std::find(m_heldItems.begin(), m_heldItems.end(), item);
        if (held != m_heldItems.end())
            m_heldItems.erase(held);
        // The slot object itself stays in m_slots for reuse; its name and picture are all that
        // goes.
        item->SetName("");
        item->ClearPicture();
    }
    ResetSelection();
    UpdateArrows();
}

void cInventoryManagerBase::UpdateAllClipping() {
    // A copy: clipping may make an item report itself, and nothing here may
    // be cut short by a change of the list.
    const std::vector<cInventoryItem*> held = m_heldItems;
    for (cInventoryItem* item : held)
        UpdateItemClipping(item);
}

bool cInventoryManagerBase::IsHeld(const cInventoryItem* item) const {
    // Compares pointers, not names, so null and unused slots give false.
    return item && std::find(m_heldItems.begin(), m_heldItems.end(), item) != m_heldItems.end();
}

// The caller has to remove the old item's highlight first, because the pointer to it is
// overwritten here.
void cInventoryManagerBase::ApplySelection(cInventoryItem* item, bool bigPictures) {
    m_selectedItem = item;
    cCursorManager* cursor = m_owner.GetInventoryCursor();
    if (item) {
        item->SetHighlight(true);
        m_selectedName = item->GetItemName();
        std::string path;
        // GetItemModelPath must stay on the left of &&: it fills in the path, and the other way
        // round a false bigPictures would skip the call and leave the path empty.
        const bool big = GetItemModelPath(m_selectedName, path) && bigPictures;
        if (cursor)
            cursor->AttachObject(MakeItemPicture(path), false, big);
        // The owner is told last, when item, name and cursor already agree. Dropping a selection
        // sends no such notice.
        m_owner.OnInventoryItemSelected(m_selectedName);
        return;
    }
    if (cursor)
        cursor->DetachObject();
    m_selectedName.clear();
    ClearLocationSelection();
}

void cInventoryManagerBase::ClearLocationSelection() {
    // A scene object the player carried goes back to its place: the item
    // takes the cursor, or nothing does.
    if (cLocationForm* location = GetRole<cScreenFlowRole>().GetTopLocation())
        location->GetSelectableObjects().ClearSelection();
}
