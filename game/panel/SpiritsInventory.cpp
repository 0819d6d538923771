#include "game/panel/SpiritsInventory.h"

#include "core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/logic/LocationForm.h"
#include "game/panel/CursorManager.h"
#include "game/panel/InventoryHost.h"
#include "game/panel/InventoryItem.h"
#include "game/panel/ItemPicture.h"
#include "game/state/LocationRecord.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kSpiritSlotPrefix = "inventory_";
constexpr const char* kSpiritFlyEffect = "fly_effect";

}  // namespace

SpiritsInventoryManager::SpiritsInventoryManager(cInventoryHost& panel, cLocationForm* location)
    : cInventoryManagerBase(panel), m_location(location) {
    Clear(false);
}

SpiritsInventoryManager::~SpiritsInventoryManager() = default;

LocationFormProfile* SpiritsInventoryManager::Record() const {
    return m_location ? m_location->GetRecord() : nullptr;
}

void SpiritsInventoryManager::ChangeListCount(const std::string& name, int delta) {
    if (LocationFormProfile* record = Record())
        record->ChangeSpiritCount(name, delta);
}

bool SpiritsInventoryManager::HasItem(const std::string& name, int count) {
    const LocationFormProfile* record = Record();
    return record && record->HasSpiritCount(name, count + 1);
}

void SpiritsInventoryManager::RemoveItem(const std::string& name, int count) {
    ChangeListCount(name, -count);
    cInventoryManagerBase::RemoveItem(name, count);
}

bool SpiritsInventoryManager::CanSelect(cInventoryItem* item) {
    return item && item->GetCount() > 1;
}

void SpiritsInventoryManager::UpdateItemClipping(cInventoryItem* item) {
    if (item)
        item->SetInsideWindow(true);
}

void SpiritsInventoryManager::Update(float dt) {
    auto landed = [](cInventoryItem* item) { return !item->IsFlying(); };
    for (cInventoryItem* item : m_landingItems)
        if (landed(item))
            item->SetPicture(item->GetItemName());
    m_landingItems.erase(std::remove_if(m_landingItems.begin(), m_landingItems.end(), landed),
                         m_landingItems.end());
    cInventoryManagerBase::Update(dt);
}

void SpiritsInventoryManager::BindSlots() {
    cGameObject* panel = m_owner.GetInventoryForm().GetNode().FindDescendant(kPanelName);
    if (!panel) {
        // The strip stays without slots: silhouettes find no free slot and
        // finds no held spirit, so the scene runs without its inventory.
        LOG_ERROR("\"spirits_panel\" object NOT FOUND in game_panel.");
        return;
    }
    std::vector<cInventoryItem*> slots;
    for (int i = 0;; ++i) {
        const std::string name = kSpiritSlotPrefix + std::to_string(i);
        cGameObject* object = panel->GetNode().FindDescendant(name);
        if (!object)
            break;
        auto* slot = dynamic_cast<cInventoryItem*>(object);
        if (!slot) {
            LOG_ERROR("Spirits Inventory: %s is not an inventory slot; the slots end before it",
                      name.c_str());
            break;
        }
        slots.push_back(slot);
    }
    LOG_INFO("Spirits Inventory: Slots=%d", static_cast<int>(slots.size()));
    SetupSlots(slots, false);
    for (cInventoryItem* slot : slots)
        slot->SetClipFrame(panel);
    m_captionBoard = panel->GetNode().FindDescendant(kBoardName);
}

void SpiritsInventoryManager::Activate() {
    if (m_bound)
        return;
    BindSlots();
    Deselect();
    for (cInventoryItem* item : m_heldItems)
        item->UpdateCountText();
    UpdateWorldAll(&m_owner.GetInventoryForm());
    UpdateAllClipping();
    UpdateArrows();
    m_bound = true;
}

void SpiritsInventoryManager::AddItem(const cInventoryItemInfo& info) {
    LOG_INFO("Adding inventory item: %s #%d, style=\"%s\", fly=%s", info.name.c_str(), info.count,
             info.style.c_str(), info.fly ? "yes" : "no");
    if (LocationFormProfile* record = Record())
        record->m_spiritsEnabled = true;
    if (info.style == kSilhouetteStyle)
        AddSilhouette(info);
    else
        AddFound(info);
}

void SpiritsInventoryManager::AddSilhouette(const cInventoryItemInfo& info) {
    cGameObject* slotObject = m_strip.AddItem("");
    if (!slotObject)
        return;
    auto* slot = static_cast<cInventoryItem*>(slotObject);
    ChangeListCount(info.name, info.count);
    m_heldItems.push_back(slot);
    slot->UpdateWorld(true, true);
    UpdateItemClipping(slot);
    slot->SetName(info.name);
    cInventoryItemInfo still = info;
    still.fly = false;
    slot->ApplyInfo(still);
    slot->SetPicture(info.name + kSilhouetteSuffix);
    // A silhouette shows no caption.
    slot->GetProperties().SetEnabled(false);
}

cInventoryItem* SpiritsInventoryManager::FindHeld(const std::string& name) const {
    const auto held = std::find_if(m_heldItems.begin(), m_heldItems.end(),
                                   [&](const cInventoryItem* item) { return item->GetItemName() == name; });
    return held == m_heldItems.end() ? nullptr : *held;
}

void SpiritsInventoryManager::AddFound(const cInventoryItemInfo& info) {
    cInventoryItem* item = FindHeld(info.name);
    if (!item)
        return;
    ChangeListCount(info.name, info.count);
    // The slot shows the silhouette plus one unit per spirit, however many
    // units the list takes.
    int change = 1;
    if (info.count < 0)
        change = -item->GetCount();
    else if (item->GetCount() + info.count == 1)
        change = 0;
    if (change != 0) {
        item->GetProperties().SetEnabled(true);
        item->ChangeCount(info.transform, info.fly, change);
        // An emptied slot keeps no picture; a found spirit shows its own
        // once it is in its slot.
        if (change > 0 && info.fly)
            m_landingItems.push_back(item);
        else if (change > 0)
            item->SetPicture(item->GetItemName());
    }
    if (info.fly)
        m_owner.PlayEffectAt(kSpiritFlyEffect, info.transform.GetTranslation());
}

void SpiritsInventoryManager::SelectItem(cInventoryItem* item) {
    // Selecting null again still drops a name selected without an item.
    if (item == m_selectedItem && (item || m_selectedName.empty()))
        return;
    if (m_selectedItem)
        m_selectedItem->SetHighlight(false);
    if (item && item->IsFlying())
        return;
    ApplySelection(item, false);
}

void SpiritsInventoryManager::RestoreFromProfile() {
    Clear(true);
    m_landingItems.clear();
    LocationFormProfile* record = Record();
    if (!record)
        return;
    // The silhouette and the rest of the count are written back, so the list
    // ends as it was stored. A stored count costs one step however large it
    // is: the slot takes the units at once, as one find after another would
    // leave it. A spirit the strip has no slot for (a panel with fewer slots
    // than the list, or none) stays in the list as stored, unshown, so the
    // player's finds are not lost with the next save.
    const std::vector<sSpiritCount> entries = std::move(record->m_spirits);
    record->m_spirits.clear();
    for (const sSpiritCount& entry : entries) {
        if (entry.m_count <= 0)
            continue;
        LOG_INFO("Adding item to SpiritsHOG while loading from profile: %s #%d", entry.m_name.c_str(),
                 entry.m_count);
        cInventoryItemInfo silhouette;
        silhouette.name = entry.m_name;
        silhouette.count = 1;
        silhouette.style = kSilhouetteStyle;
        AddItem(silhouette);
        cInventoryItem* item = FindHeld(entry.m_name);
        if (!item) {
            LOG_WARNING(
                "Spirits Inventory: no free slot for the saved \"%s\" #%d; kept in the list, not shown",
                entry.m_name.c_str(), entry.m_count);
            record->m_spirits.push_back(entry);
            continue;
        }
        const int32_t rest = entry.m_count - 1;
        if (rest == 0)
            continue;
        ChangeListCount(entry.m_name, rest);
        item->GetProperties().SetEnabled(true);
        item->ChangeCount(cMatrix(), false, rest);
        item->SetPicture(item->GetItemName());
    }
}
