#pragma once
// An inventory slot: a scene object of type "inventory" placed in the panel
// model that shows one item. Its picture comes from the inventory models; an
// optional count text (its descendant "count") shows "2/5" for an item whose
// name carries a total after "!" ("shell!5"), a bare count for a name ending
// in "!", and nothing for any other name; the picture grows to 1.12 while
// hovered. It raises "select" on hover, "click" on a press and "drop" when
// its count falls to zero; its manager handles them.
//
// Ownership: the slot owns its picture and its flight child "fly". Main
// thread only.

#include "core/Matrix.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PictureVisual.h"
#include "game/logic/InventoryItemInfo.h"

#include <memory>
#include <string>

class cIspyTrail;
class cItemPicture;

class cInventoryItem : public cGameObject {
public:
    static constexpr const char* kTypeName = "inventory";
    static constexpr float kMaxScale = 1.12f;

    cInventoryItem(const std::string& name, cGameObject* parent);
    ~cInventoryItem() override;

    const char* GetTypeName() const override { return kTypeName; }
    void OnLoaded() override;
    bool HandleInput() override;
    void Update(float dt) override;
    void Render() override;

    // The slot takes a new item (empty: the slot is free): colour white,
    // count and total 0, total from the text after "!", count text hidden,
    // not shown until placed or landed, picture of the name.
    void SetName(const std::string& name);
    // "name" or "name#count" (count 1 without "#"), placed without a flight.
    void SetNameWithCount(const std::string& text);
    void ChangeCount(const cMatrix& transform, bool fly, int count);
    // Changes the count by info.count; positive units with fly set fly in
    // from info.transform; a count that falls to zero raises "drop".
    void ApplyInfo(const cInventoryItemInfo& info);
    void UpdateCountText();
    // The flight has landed: the picture and its count show.
    void ShowCount();
    // The selected slot hides (its picture hangs at the cursor).
    void SetHighlight(bool highlighted);
    // Empty deletes the picture.
    void SetPicture(const std::string& name);
    // Deletes the picture and stops the flight.
    void ClearPicture();

    const std::string& GetItemName() const { return m_itemName; }
    int GetCount() const { return m_count; }
    int GetTotal() const { return m_total; }
    float GetScale() const { return m_scale; }
    bool IsShown() const { return m_shown; }
    bool IsHovered() const { return m_hovered; }
    bool IsHighlighted() const { return m_highlighted; }
    bool IsInsideWindow() const { return m_insideWindow; }
    void SetInsideWindow(bool inside) { m_insideWindow = inside; }
    void SetClipFrame(cGameObject* frame) { m_clipFrame = frame; }
    cGameObject* GetClipFrame() const { return m_clipFrame; }
    cGameObject* GetCountText() const { return m_countText; }
    cItemPicture* GetPicture() const { return m_picture.get(); }
    cIspyTrail* GetFlight() const { return m_flight; }
    bool IsFlying() const;

    // The count text for a count and total (see the top of the file); a
    // count of 0 or less hides the text.
    static std::string FormatCount(int count, int total);
    // The total a name carries after "!": -1 when "!" is first or last, 0
    // without "!".
    static int ParseTotal(const std::string& name);

private:
    cGameObject* m_clipFrame = nullptr;
    cGameObject* m_countText = nullptr;
    cIspyTrail* m_flight = nullptr;
    bool m_shown = false;
    bool m_insideWindow = false;
    bool m_hovered = false;
    bool m_highlighted = false;
    bool m_skipNextInput = false;
    int m_clickEvent = 0;
    int m_selectEvent = 0;
    int m_dropEvent = 0;
    int m_checkVisibleEvent = 0;
    cPictureVisual m_ownVisual;
    std::string m_itemName;
    int m_total = 0;
    int m_count = 0;
    float m_scale = 1.0f;
    std::unique_ptr<cItemPicture> m_picture;
};
