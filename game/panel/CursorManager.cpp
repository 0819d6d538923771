/*
 * Decides, frame by frame, what stands at the pointer: a cursor shape, a carried picture, a
 * caption or the penalty animation. Shape requests gather between frames and Update hands the
 * winner to the engine cursor. A non-empty m_savedCursor means a hold is running, either a held
 * shape or the click penalty; m_timer counts it down, and EndClickPenalty closes both kinds.
 * HandleInput turns the mouse position into the world point that hot objects and the animation
 * follow, so it has to run for them to move. The carried picture and the caption are not children,
 * so Render draws them itself.
 */
#include "game/panel/CursorManager.h"

#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "core/Log.h"
#include "engine/widgets/CursorSystem.h"
#include "engine/scene/ObjectManager.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/LocationSoundOutput.h"
#include "game/logic/RoleSlot.h"

#include <algorithm>

namespace {

// Where a small picture hangs relative to the pointer, and its size.
constexpr float kSmallOffsetX = 30.0f;
constexpr float kSmallOffsetY = -40.0f;
constexpr float kSmallScale = 0.8f;
// Depth of the penalty animation: in front of the scene, behind the cursor.
constexpr float kHotAnimationZ = -1700.0f;

}  // namespace

cCursorManager::cCursorManager(cCursorPanelHooks* panel, cGameObject* parent)
    : cGameObject(kObjectName, parent), m_panel(panel) {
    // It has no visual of its own but draws the attached picture and the
    // caption over everything.
    GetProperties().SetFlag(PF_ALWAYS_COLLECT, true);
}

cCursorManager::~cCursorManager() {
    // The role goes first, so that nothing asking for the cursor role is led to a manager that is
    // being torn down.
    UninstallRole<cCursorRole>(this);
    // A penalty cut short by the manager's end must not leave the mouse
    // slow, nor its sound playing.
    if (!m_savedCursor.empty()) {
        // At shutdown the application may already be gone, and its mouse speed with it.
        if (cWin32Application::IsCreated())
            GetApplication()->SetMouseSpeed(1.0f);
        GetLocationSoundOutput().Stop(kPenaltySound, 0.0f);
    }
}

std::string cCursorManager::GetCurrentCursor() const {
    return GetCursorSystem()->GetCursorName();
}

void cCursorManager::SetCursor(const std::string& name) {
    // An empty saved name means no hold is running, so the shape may change at once. While the
    // engine cursor is hidden, as under a carried picture, the name is dropped; Update asks again
    // every frame, so nothing is lost.
    if (m_savedCursor.empty()) {
        if (GetCursorSystem()->IsShown())
            GetCursorSystem()->SetCursor(name);
        return;
    }
    // A penalty or a held cursor runs: remember what to show afterwards.
    if (!name.empty())
        m_savedCursor = name;
}

void cCursorManager::RequestCursor(const std::string& name) {
    if (!name.empty())
        m_requestedCursor = name;
}

// Holds a shape for some seconds. Asking for the shape already showing changes nothing and does
// not extend a running hold.
void cCursorManager::OverrideCursor(const std::string& name, float seconds) {
    cCursorSystem* cursors = GetCursorSystem();
    if (cursors->GetCursorName() == name)
        return;
    // Only the first hold saves the shape to return to. A second one on top would otherwise save
    // the held shape and bring that back at the end.
    if (m_savedCursor.empty())
        m_savedCursor = cursors->GetCursorName();
    cursors->SetCursor(name);
    m_heldCursor = name;
    m_timer = seconds;
}

void cCursorManager::AttachObject(std::unique_ptr<cGameObject> object, bool small, bool big) {
    m_bigPicture = big;
    // Replacing a picture by itself must not delete it.
    if (object.get() != m_attached.get())
        m_attached = std::move(object);
    if (small) {
        m_attachOffset = cVector3(kSmallOffsetX, kSmallOffsetY, 0.0f);
        m_attachScale = kSmallScale;
    } else {
        m_attachOffset = cVector3();
        m_attachScale = 1.0f;
    }
    // The picture takes the place of the cursor, so the cursor hides while one is attached;
    // attaching null brings it back.
    GetCursorSystem()->Show(m_attached == nullptr);
}

void cCursorManager::DetachObject() {
    m_attached.reset();
    m_bigPicture = false;
    GetCursorSystem()->Show(true);
}

void cCursorManager::AddHotObject(cGameObject* object) {
    if (!object)
        return;
    if (std::find(m_hotObjects.begin(), m_hotObjects.end(), object) == m_hotObjects.end())
        m_hotObjects.push_back(object);
}

void cCursorManager::RemoveHotObject(cGameObject* object) {
    if (!object) {
        DetachObject();
        m_hotObjects.clear();
        return;
    }
    // Removing an object that was not added does nothing, and the others keep their order.
    m_hotObjects.erase(std::remove(m_hotObjects.begin(), m_hotObjects.end(), object), m_hotObjects.end());
}

void cCursorManager::ShowSystemCursor(bool show) {
    // The flag also gates Render, so hiding the cursor hides the carried picture and the caption
    // with it.
    m_systemCursorShown = show;
    GetCursorSystem()->Show(show);
}

void cCursorManager::SetToolTip(const std::u16string& text) {
    m_toolTip.SetText(text, nullptr);
}

void cCursorManager::SetSlotCaption(const std::u16string& text, cGameObject* slot, float slotWidth,
                                    float clearance) {
    m_toolTip.SetSlotText(text, slot, slotWidth, clearance);
}

void cCursorManager::AdoptHotAnimation(std::unique_ptr<cGameObject> animation) {
    if (!animation) {
        LOG_ERROR("CursorManager: no hot animation given");
        return;
    }
    if (m_hotAnimation)
        m_hotAnimation->DeleteLater();
    // The pointer is released because the animation becomes a child; m_hotAnimation only refers to
    // it from here on. That is also why a replaced animation goes through DeleteLater.
    m_hotAnimation = animation.release();
    GetNode().AddChild(m_hotAnimation);
    m_hotAnimation->GetProperties().SetVisible(false);
}

void cCursorManager::StartClickPenalty() {
    // A shape held by OverrideCursor uses the same timer, so no penalty starts until that hold has
    // run out.
    if (m_timer > 0.0f)
        return;
    GetLocationSoundOutput().Play(kPenaltySound, false, 0.0f, 1.0f);
    GetApplication()->SetMouseSpeed(kPenaltySpeed);
    cCursorSystem* cursors = GetCursorSystem();
    m_savedCursor = cursors->GetCursorName();
    m_heldCursor = m_savedCursor;
    m_timer = kPenaltySeconds;
    if (m_panel)
        m_panel->PlayEffect(kPenaltyEffect);
    // Drops the carried picture and shows the cursor again, so the penalty has a cursor to slow
    // down or replace.
    DetachObject();
    // The animation can stand in only for a cursor the engine draws. In hardware and system modes
    // the saved shape stays up and just moves slowly.
    if (m_hotAnimation && !cursors->IsHardwareCursor() && !cursors->IsSystemCursor()) {
        m_hotAnimation->GetProperties().SetVisible(true);
        m_interruptPending = false;
        m_hotAnimation->GetVisualAnimator().Play(kPenaltyAnimation);
        m_hotAnimation->GetVisualAnimator().SetTime(kPenaltyAnimation, 0.0f);
        cursors->SetCursor("empty");
        m_heldCursor = "empty";
    }
    // Refreshes the world position now, so that the animation appears at the pointer and not where
    // the last input left it.
    HandleInput();
}

void cCursorManager::EndClickPenalty() {
    // With an animation this takes two passes: the first starts the interrupt clip and sets the
    // pending flag, then Update hides the animation and calls again, which reaches the branch that
    // restores the cursor. Further calls while the flag is set change nothing here.
    if (!m_savedCursor.empty()) {
        m_timer = 0.0f;
        GetApplication()->SetMouseSpeed(1.0f);
        if (m_hotAnimation && m_hotAnimation->IsVisible()) {
            // The animation closes itself first; the next Update finishes.
            if (!m_interruptPending) {
                cVisualAnimator& animator = m_hotAnimation->GetVisualAnimator();
                animator.Play(kInterruptAnimation);
                animator.SetTime(kInterruptAnimation, 0.0f);
                animator.SetLoop(kPenaltyAnimation, false);
                m_interruptPending = true;
            }
        } else {
            cCursorSystem* cursors = GetCursorSystem();
            cursors->Show(true);
            cursors->SetCursor(m_savedCursor);
            m_savedCursor.clear();
            m_heldCursor.clear();
        }
    }
    GetLocationSoundOutput().Stop(kPenaltySound, 0.0f);
}

bool cCursorManager::HandleInput() {
    const cVector3& position = GetInput()->GetMousePosition();
    m_cursorX = position.x;
    m_cursorY = position.y;
    ClampToGamePicture(m_cursorX, m_cursorY);
    // The pointer is in window pixels; what follows it lives in the world
    // the screen camera shows.
    if (!WindowPointToWorld(m_cursorX, m_cursorY, m_cursorWorld))
        m_cursorWorld = cVector3(m_cursorX, m_cursorY, 0.0f);
    for (cGameObject* object : m_hotObjects) {
        cMatrix world = object->GetTransform().GetWorldMatrix();
        // Only x and y follow the pointer; the object keeps its depth, rotation and scale.
        world.SetTranslation(m_cursorWorld.x, m_cursorWorld.y, world.GetTranslation().z);
        object->GetTransform().SetWorldMatrix(world);
    }
    return false;
}

void cCursorManager::Update(float dt) {
    cObjectManager* objects = cObjectManager::GetActive();
    if (objects && objects->GetModalTop())
        m_toolTip.SetText(std::u16string(), nullptr);

    cCursorSystem* cursors = GetCursorSystem();
    cursors->SetColor(cColor(1.0f, 1.0f, 1.0f, 1.0f));
    cursors->UpdateCursorObject();

    // The hold ends once the timer is below zero, not at zero: 0.5 seconds with steps of 0.25
    // gives 0.25, 0, -0.25, so the third update ends it. With no hold the timer keeps falling, and
    // EndClickPenalty then only stops the penalty sound.
    m_timer -= dt;
    if (m_timer < 0.0f)
        EndClickPenalty();

    if (m_hotAnimation && m_hotAnimation->IsVisible()) {
        // Under the menu the animation is made transparent, not invisible, because its visible
        // flag is what tells EndClickPenalty that an animation still has to be closed.
        float alpha = (m_panel && m_panel->IsMenuOpen()) ? 0.0f : 1.0f;
        m_hotAnimation->GetTransform().SetColor(1.0f, 1.0f, 1.0f, alpha);
        cMatrix world;
        world.SetTranslation(m_cursorWorld.x, m_cursorWorld.y, kHotAnimationZ);
        m_hotAnimation->GetTransform().SetWorldMatrix(world);
        if (m_interruptPending) {
            // Cleared and hidden before the call, so that EndClickPenalty takes its restoring
            // branch.
            m_interruptPending = false;
            m_hotAnimation->GetProperties().SetVisible(false);
            EndClickPenalty();
        }
    }

    SetSort(kSortKey);
    // A request lasts one frame. Whoever wants a shape must ask again before each update, or the
    // default returns. During a hold this only changes the shape shown afterwards.
    if (m_requestedCursor.empty()) {
        SetCursor(kDefaultCursor);
    } else {
        SetCursor(m_requestedCursor);
        m_requestedCursor.clear();
    }
    if (!m_savedCursor.empty() && !m_heldCursor.empty())
        cursors->SetCursor(m_heldCursor);
    cGameObject::Update(dt);
}

void cCursorManager::Render() {
    if (!m_systemCursorShown)
        return;
    DrawAttached();
    if (!m_toolTip.IsEmpty())
        m_toolTip.DrawAt(GetInput()->GetMousePosition(), GetCursorSystem()->GetExtentBelowPoint());
}

void cCursorManager::DrawAttached() {
    if (!m_attached || !m_attached->GetVisual())
        return;
    // A big picture is halved unless a close-up is open. Small and big together give 0.8 * 0.5 =
    // 0.4, while the offset stays 30, -40 because it is not scaled.
    float factor = (m_bigPicture && !(m_panel && m_panel->IsCloseUpOpen())) ? 0.5f : 1.0f;
    float scale = m_attachScale * factor;
    // The mouse itself, not our clamped pointer, carries the picture.
    const cVector3& mouse = GetInput()->GetMousePosition();
    cVector3 at;
    if (!WindowPointToWorld(mouse.x, mouse.y, at))
        at = cVector3(mouse.x, mouse.y, 0.0f);
    cMatrix world;
    world.SetScaleTranslation(cVector3(at.x + m_attachOffset.x, at.y + m_attachOffset.y, 0.0f),
                              cVector3(scale, scale, scale));
    m_attached->GetTransform().SetWorldMatrix(world);
    m_attached->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The picture hangs in no tree that would update it, so its new matrix has to be worked
    // through before it is drawn.
    m_attached->UpdateWorld(true, true);
    m_attached->Render();
}
