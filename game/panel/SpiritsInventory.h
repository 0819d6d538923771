#pragma once
// The inventory of a spirits scene: while such a scene runs, the panel shows
// its sub-panel "spirits_panel" and this manager, which the location owns,
// is the current inventory. Every spirit to find first takes a slot as a
// silhouette (its picture followed by "_sh", count 1, disabled, so it shows
// no caption and cannot be selected); a find adds one unit, and the spirit
// flies into its slot and shows its real picture once it has landed. A
// spirit's count in the strip thus includes one unit for its silhouette.
//
// The counts belong to the location: they live in the spirits list of its
// record, so they are saved and restored with the location, not with the
// profile's inventory. Without a record the strip still works, unsaved.
//
// The strip has no arrows, no scrolling and no cursor of its own, is never
// busy and cannot combine; every slot counts as inside the window.
//
// Ownership: the location owns the manager; the slots belong to the panel's
// tree. The slots are bound on the first Activate; a panel without
// "spirits_panel" is logged and leaves the strip without slots, so nothing
// is ever added. Main thread only.

#include "game/panel/InventoryManagerBase.h"

#include <string>
#include <vector>

class cLocationForm;
class LocationFormProfile;

class SpiritsInventoryManager : public cInventoryManagerBase {
public:
    static constexpr const char* kPanelName = "spirits_panel";
    // The board under the strip (in the panel): the spirits' captions
    // stand above it.
    static constexpr const char* kBoardName = "spirits_board";
    static constexpr const char* kSilhouetteStyle = "shadow";
    static constexpr const char* kSilhouetteSuffix = "_sh";

    // location may be null (no record: nothing is counted).
    SpiritsInventoryManager(cInventoryHost& panel, cLocationForm* location);
    ~SpiritsInventoryManager() override;

    // At least count units besides the silhouette, by the location's list.
    bool HasItem(const std::string& name, int count) override;
    // Landed spirits show their real picture.
    void Update(float dt) override;
    void Activate() override;
    // Style "shadow": a new silhouette; any other style: a find of a spirit
    // whose silhouette is held (at most one unit joins the slot).
    void AddItem(const cInventoryItemInfo& info) override;
    void RemoveItem(const std::string& name, int count) override;
    // Rebuilds the strip from the location's spirits list.
    void RestoreFromProfile() override;
    void SelectItem(cInventoryItem* item) override;
    void UpdateItemClipping(cInventoryItem* item) override;
    // Silhouettes (count 1) cannot be selected.
    bool CanSelect(cInventoryItem* item) override;

    bool IsBound() const { return m_bound; }
    const std::vector<cInventoryItem*>& GetLandingItems() const { return m_landingItems; }

private:
    // Null without a location or while it has no record.
    LocationFormProfile* Record() const;
    void ChangeListCount(const std::string& name, int delta);
    void BindSlots();
    void AddSilhouette(const cInventoryItemInfo& info);
    void AddFound(const cInventoryItemInfo& info);
    // The held slot of the spirit, or null.
    cInventoryItem* FindHeld(const std::string& name) const;

    cLocationForm* m_location = nullptr;
    std::vector<cInventoryItem*> m_landingItems;
    bool m_bound = false;
};
