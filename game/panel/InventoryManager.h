#pragma once
// The inventory of the game panel: a window ("cut_frame") of 7 visible
// slots over the strip of slot objects, with two arrows ("left", "right")
// that scroll the strip one slot at a time through the panel's clips
// "left1".."left7" and "right1".."right7". The counts live in the current
// profile, so the inventory is rebuilt from it when the game screen loads.
// Added items fly in from the scene, the strip scrolls by itself to show an
// item that was added or hinted, and several items combine into one.
//
// The scroll offset is the number of slots scrolled out to the left. It
// stays within the clips the panel has (7 steps) and never leaves fewer
// than 7 held items in view once there are more than 7.
//
// Ownership: the panel owns the manager; the slots, arrows, window and the
// combine effect ("combine", made here) belong to the panel's tree. Main
// thread only.

#include "game/panel/InventoryManagerBase.h"

#include <map>
#include <string>
#include <vector>

class cInventoryManager : public cInventoryManagerBase {
public:
    static constexpr int kVisibleSlots = 7;
    static constexpr int kScrollSteps = 7;
    static constexpr float kArrowScrollFactor = 1.0f;
    // Bringing an item into view scrolls faster than the arrows.
    static constexpr float kIntoViewScrollFactor = 0.3f;
    static constexpr const char* kArrowCursor = "cursor";

    explicit cInventoryManager(cInventoryHost& host);
    ~cInventoryManager() override;

    bool HasItem(const std::string& name, int count) override;
    bool HandleInput() override;
    void Update(float dt) override;
    void Activate() override;
    void AddItem(const cInventoryItemInfo& info) override;
    void RemoveItem(const std::string& name, int count) override;
    void UpdateArrows() override;
    bool GetCursor(std::string& name) override;
    void ScrollToItem(const std::string& name) override;
    bool IsBusy() override;
    void ScrollStep() override;
    void RestoreFromProfile() override;
    void SelectItem(cInventoryItem* item) override;
    void UpdateItemClipping(cInventoryItem* item) override;

    // One step that moves the strip left and shows the next item on the
    // right; the clip lasts its length times the factor.
    void ScrollLeft(float factor);
    // One step back.
    void ScrollRight(float factor);
    // One step toward the scroll target, or forgets the target once it is in
    // view (or is no longer held, or cannot be reached).
    void ScrollIntoView();
    // The ingredients of a combination have merged: the target takes the
    // result.
    void OnCombineSettled();

    int GetScrollOffset() const { return m_scrollOffset; }
    bool IsScrolling() const { return m_scrolling; }
    const std::string& GetScrollTarget() const { return m_scrollTarget; }
    cGameObject* GetLeftArrow() const { return m_leftArrow; }
    cGameObject* GetRightArrow() const { return m_rightArrow; }
    cGameObject* GetCombineEffect() const { return m_combineEffect; }

protected:
    void Combine(const std::vector<std::string>& parts) override;

private:
    cGameObject& Panel() const;
    // The clip of the last scroll still plays on the panel.
    bool IsScrollClipPlaying() const;
    // False when the step was refused (lock, a clip still playing, or no
    // clip for it).
    bool TryScroll(bool left, float factor);
    void PlayScrollClip(float factor);
    void EnableArrows(bool left, bool right);
    int HeldCount() const { return static_cast<int>(m_heldItems.size()); }

    int m_scrollOffset = 0;
    std::string m_scrollAnimation;
    cGameObject* m_cutFrame = nullptr;
    cGameObject* m_leftArrow = nullptr;
    cGameObject* m_rightArrow = nullptr;
    cGameObject* m_combineEffect = nullptr;
    cInventoryItem* m_combineTarget = nullptr;
    std::string m_combineResult;
    std::string m_scrollTarget;
    bool m_lastDirectionLeft = false;
    bool m_arrowsPending = false;
    bool m_scrolling = false;
    std::map<std::string, float> m_clipLengths;
};
