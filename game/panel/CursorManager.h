#pragma once
// The game-side layer over the engine cursor: which cursor shape shows each
// frame, a cursor shape held for a few seconds, a picture carried at the
// cursor (the selected item or a taken scene object), objects that move with
// the cursor, and the click penalty: after too many clicks the pointer crawls
// for a while and an animation stands in for the cursor.
//
// The penalty slows the pointer through the application's mouse speed, which
// moves the system pointer too: the drawn cursor, the window's own pointer
// (hardware and system cursor modes) and the position every click is tested
// at stay one point, during the penalty and after it.
//
// Ownership: the manager owns the attached picture (a detached object, deleted
// when replaced or detached), its caption and its hot animation (a child).
// Hot objects and the panel hooks belong to others; a hot object must be
// removed before it dies. The panel installs the manager as the cursor role
// (game/logic/CursorRole.h) while it is published. Main thread only.

#include "core/Vector.h"
#include "engine/scene/GameObject.h"
#include "game/logic/CursorRole.h"
#include "game/panel/CursorPanelHooks.h"
#include "game/panel/ToolTip.h"

#include <memory>
#include <string>
#include <vector>

class cCursorManager : public cGameObject, public cCursorRole {
public:
    static constexpr const char* kObjectName = "cursor_manager";
    static constexpr const char* kDefaultCursor = "cursor";
    static constexpr const char* kPenaltySound = "click_penalty";
    static constexpr const char* kPenaltyEffect = "slowdown_effect";
    static constexpr const char* kPenaltyAnimation = "cursor_animation";
    static constexpr const char* kInterruptAnimation = "interrupt";
    static constexpr float kPenaltySeconds = 3.3f;
    static constexpr float kPenaltySpeed = 0.1f;
    // Drawn over the scene.
    static constexpr int kSortKey = 10000;

    // Without hooks the menu counts as closed and no close-up as open.
    cCursorManager(cCursorPanelHooks* panel, cGameObject* parent);
    ~cCursorManager() override;

    void SetCursor(const std::string& name);
    // The last non-empty request before the next Update wins.
    void RequestCursor(const std::string& name) override;
    void OverrideCursor(const std::string& name, float seconds) override;
    std::string GetCurrentCursor() const override;

    // Takes ownership; a different picture attached before is deleted. A
    // small picture hangs beside the pointer at 0.8 size.
    void AttachObject(std::unique_ptr<cGameObject> object, bool small, bool big);
    void DetachObject() override;

    // Each object once.
    void AddHotObject(cGameObject* object) override;
    // Null drops every hot object and the attached picture.
    void RemoveHotObject(cGameObject* object) override;

    void ShowSystemCursor(bool show) override;
    bool IsSystemCursorShown() const override { return m_systemCursorShown; }
    // The panel goes before the tree deletes the manager: from now on the
    // menu counts as closed, no close-up as open and no effect plays.
    void DetachPanel() { m_panel = nullptr; }

    // The caption at the pointer; empty hides it. A modal form on top
    // clears it, since the object it named is no longer under the pointer.
    void SetToolTip(const std::u16string& text) override;
    void SetSlotCaption(const std::u16string& text, cGameObject* slot, float slotWidth,
                        float clearance) override;
    cToolTip& GetToolTip() { return m_toolTip; }
    const cToolTip& GetToolTip() const { return m_toolTip; }

    // The object that plays the penalty animation; becomes a child, hidden.
    void AdoptHotAnimation(std::unique_ptr<cGameObject> animation);

    void StartClickPenalty() override;
    void EndClickPenalty() override;
    bool IsClickPenaltyActive() const override { return m_timer > 0.0f; }

    bool HandleInput() override;
    void Update(float dt) override;
    void Render() override;

    float GetCursorX() const { return m_cursorX; }
    float GetCursorY() const { return m_cursorY; }
    // Where the pointer stands in the world the screen camera shows.
    const cVector3& GetCursorWorld() const { return m_cursorWorld; }
    cGameObject* GetAttachedObject() const { return m_attached.get(); }
    const std::vector<cGameObject*>& GetHotObjects() const { return m_hotObjects; }
    cGameObject* GetHotAnimation() const { return m_hotAnimation; }
    bool IsInterruptPending() const { return m_interruptPending; }
    float GetTimer() const { return m_timer; }
    const std::string& GetSavedCursor() const { return m_savedCursor; }
    const std::string& GetRequestedCursor() const { return m_requestedCursor; }
    bool IsBigPicture() const { return m_bigPicture; }
    const cVector3& GetAttachOffset() const { return m_attachOffset; }
    float GetAttachScale() const { return m_attachScale; }

private:
    void DrawAttached();

    float m_cursorX = 0.0f;
    float m_cursorY = 0.0f;
    // Where the pointer is in the world the screen camera shows.
    cVector3 m_cursorWorld;
    cCursorPanelHooks* m_panel;
    std::vector<cGameObject*> m_hotObjects;
    std::unique_ptr<cGameObject> m_attached;
    cGameObject* m_hotAnimation = nullptr;
    bool m_interruptPending = false;
    cVector3 m_attachOffset;
    float m_attachScale = 1.0f;
    float m_timer = 0.0f;
    bool m_systemCursorShown = true;
    bool m_bigPicture = false;
    std::string m_savedCursor;
    // The shape shown while the saved cursor waits (the held one, or "empty"
    // behind the penalty's animation). The game loop asks the engine for
    // its default shape every frame, so each update asks for this one again.
    std::string m_heldCursor;
    cToolTip m_toolTip;
    std::string m_requestedCursor;
};
