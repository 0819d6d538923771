#pragma once
// The "focus_group" object: keyboard, mouse-motion and Enter navigation
// among its direct children, the only keyboard focus there is. One child at
// a time is focused and plays "focused" (the others "normal"); the press key
// makes the focused child play "pushed" and fires its "on_click". The group
// steps back and forward through its children in order, or, with
// "free_control", to the nearest child in one of four directions on screen.
// Mouse motion steps too, at most once every half second.
//
// A child is never focused while it is hidden, disabled or has the
// attribute "not_focused" = "true". The group fires "on_set_focus" with the
// child it focuses.
//
// Ownership: the focused child is one of the group's children (the tree
// owns it); the group forgets it when it leaves. Main thread only.

#include "engine/scene/GameObject.h"

#include <string>

// FocusNearest's directions; y grows upwards.
enum class eFocusDirection { Left = 0, Up = 1, Down = 2, Right = 3 };

class cGameFocusGroup : public cGameObject {
public:
    // The seconds mouse motion must wait after a step before it steps again.
    static constexpr float kRepeatDelay = 0.5f;

    cGameFocusGroup(const std::string& name, cGameObject* parent);

    const char* GetTypeName() const override { return "focus_group"; }
    // Plays "normal" over the group and focuses the child named by "focus".
    void OnLoaded() override;
    // At most one step per frame, then the press key; never takes the input
    // from the subtree.
    bool HandleInput() override;
    void OnEnabledChanged() override;
    // Counts the repeat delay down and ends "pushed".
    void Update(float dt) override;

    // Focuses a direct child; false when it is refused (see the top). Null,
    // or refusing the child that has the focus, clears the focus.
    bool Focus(cGameObject* object);
    // The next (previous) child that takes the focus, in child order; past
    // the last (first) only with "loop" or when nothing was focused.
    bool FocusNext();
    bool FocusPrevious();
    // The nearest focusable child in that direction within "max_dist".
    bool FocusNearest(eFocusDirection direction);

    // Null when nothing is focused; a child that left the group is forgotten.
    cGameObject* GetFocused();
    // "focus": the name given, and the direct child of that name is focused.
    void SetFocusName(const std::string& name);
    void GetFocusName(std::string& out) const { out = m_focusName; }
    // "vertical": Up and Down step instead of Left and Right; Enter presses.
    void SetVertical(bool vertical);

    // Input codes (device x 256 + index, Input.h); device 15 is none.
    void SetKeys(int previousKey, int nextKey, int pressKey);
    int GetPreviousKey() const { return m_previousKey; }

private:
    bool MayTakeFocus(cGameObject* object) const;
    bool IsChild(cGameObject* object) const;
    // Tries children [first, end) in order; the first that takes the focus.
    bool TryFocusForward(size_t first, size_t end);
    // Tries children from index first down to 0.
    bool TryFocusBackward(size_t first);
    void StepByKeys();
    void StepFreely();

    float m_repeatTimer = 0.0f;
    std::string m_focusName;
    cGameObject* m_focused = nullptr;
    bool m_loop = false;
    bool m_lastEnabled = true;
    bool m_mouseStepping = true;
    bool m_clickAllowed = true;
    bool m_freeControl = false;
    bool m_pushedPending = false;
    float m_maxDist = 60.0f;
    int m_previousKey;
    int m_nextKey;
    int m_pressKey;
};
