#pragma once
// A form whose content is a horizontal strip of pages. Every page is a child
// of one object, the pages parent; the window scrolls by moving that
// object's local translation. The player turns pages by dragging with the
// left button (a quick flick turns one page, a slow drag snaps to the
// nearest page) or with the Left and Right arrow keys; a turn is an eased
// animation of the pages parent, run by Update.
//
// The window builds no pages itself: a derived form hands them over with
// SetPages. Pages must sit at distinct positions along the scroll axis (the
// paged lists place them one window width apart).
//
// The pointer is where the object manager's pick ray meets the plane of the
// pages (for an orthographic camera the ray's origin moved onto that plane),
// the time the application clock; only the horizontal part of every
// movement counts.
//
// Ownership: pages, indicators and the pages parent belong to the tree; the
// window only points at them. Main thread only.

#include "core/Vector.h"
#include "engine/widgets/GameForm.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class cPagedListWindow : public cGameForm {
public:
    // Seconds a whole page turn takes.
    static constexpr float kPageAnimTime = 0.3f;
    // Pointer distance (scene units) before a press becomes a drag.
    static constexpr float kDragThreshold = 20.0f;
    // Recent pointer movements kept for the flick test.
    static constexpr size_t kMaxDragSamples = 30;

    cPagedListWindow(const std::string& name, cGameObject* parent);

    // Press, drag, release and the arrow keys, then the base handler.
    bool HandleInput() override;
    // Disabled while the button is held: the press ends as on a release.
    void OnEnabledChanged() override;
    // The form's update, then one step of the page animation.
    void Update(float dt) override;
    void Show() override;

    virtual void UpdatePageIndicators();
    // Told when the current page changes; nothing here.
    virtual void OnPageChanged() {}

    // The pages in order; the pages parent becomes the first page's parent
    // (none for an empty list).
    void SetPages(const std::vector<cGameObject*>& pages);
    // One indicator per page, visible only for the page in view.
    void SetPageIndicators(const std::vector<cGameObject*>& indicators) { m_pageIndicators = indicators; }
    // Turns to the page, animated over the seconds, or at once for 0. Only
    // when idle, for an existing page other than the current one.
    void GoToPage(uint32_t index, float seconds);
    void SetCurrentPage(uint32_t index);

    uint32_t GetCurrentPage() const { return m_currentPage; }
    size_t GetPageCount() const { return m_pages.size(); }
    cGameObject* GetPagesParent() const { return m_pagesParent; }
    bool IsAnimating() const { return m_animating; }
    bool IsPressed() const { return m_pressed; }
    bool IsDragging() const { return m_dragging; }
    float GetAnimTotal() const { return m_animTotal; }
    bool IsEasingOut() const { return m_easeOut; }

protected:
    struct sDragSample {
        cVector3 delta;
        float time = 0.0f;
    };

    // Component-wise with the scroll axis: only movement along it counts.
    cVector3 AxisProjected(const cVector3& v) const;
    cVector3 PointerNow() const;
    cVector3 PagesParentPosition() const;
    void SetPagesParentPosition(const cVector3& position);
    cVector3 PagePosition(uint32_t index) const;

    void AddDragSample();
    void DragMove();
    // The summed deltas of the samples within window seconds of the newest;
    // window shrinks to the span actually taken.
    cVector3 RecentMotion(float& window) const;
    void ReleasePress();
    void Snap();
    uint32_t NearestPage(const cVector3& dragged) const;

    std::vector<cGameObject*> m_pages;
    std::vector<cGameObject*> m_pageIndicators;
    std::deque<sDragSample> m_dragSamples;
    cGameObject* m_pagesParent = nullptr;
    bool m_animating = false;
    bool m_pressed = false;
    bool m_grabbedDuringAnimation = false;
    bool m_dragging = false;
    float m_pageAnimTime = kPageAnimTime;
    float m_animRemaining = 0.0f;
    float m_animTotal = 0.0f;
    float m_dragThreshold = kDragThreshold;
    bool m_easeOut = false;
    cVector3 m_releaseMotion;
    cVector3 m_pointer;
    cVector3 m_scrollAxis{1.0f, 0.0f, 0.0f};
    uint32_t m_currentPage = 0;
    cVector3 m_pressPos;
    cVector3 m_prevPos;
    cVector3 m_animStart;
    cVector3 m_animTarget;
    cVector3 m_grabOffset;
};
