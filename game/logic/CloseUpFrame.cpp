#include "game/logic/GameHelpers.h"
#include "game/logic/CloseUpFrame.h"

#include "engine/app/Input.h"
#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/CameraObject.h"
#include "engine/scene/ObjectManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SubLocationManager.h"

#include <algorithm>

namespace {

// The developer's key that closes a close-up, a DirectInput key code.
constexpr int kKeyF5 = 0x3F;
// The pick point stays this many pixels inside the screen for the outside
// test: a pointer resting on the very edge of the window still counts as
// being over the picture that reaches the edge.
constexpr int kScreenMargin = 2;

cInput* GetInputIfAny() {
    return cInput::IsCreated() ? cInput::Instance() : nullptr;
}

bool HasPicture(cGameObject* object) {
    return object && object->GetTransform().GetCollisionRef().HasShape();
}

float WorldZ(cGameObject* object) {
    return object->GetTransform().GetWorldMatrix().m[14];
}

}  // namespace

cCloseUpFrame::cCloseUpFrame(cLocationForm& location)
    : m_location(location), m_self(std::make_shared<cCloseUpFrame*>(this)) {
    FindBackground();
}

cCloseUpFrame::~cCloseUpFrame() {
    // The handlers bound to the close button outlive the frame in the
    // button; they check this token and do nothing once it is gone.
    m_self.reset();
}

void cCloseUpFrame::FindBackground() {
    if (cGameObject* frame = m_location.GetNode().FindDescendant("frame")) {
        m_closeButton = frame->GetNode().FindDescendant("close");
        if (m_closeButton)
            BindCloseButton();
        m_background = frame->GetNode().FindDescendantByProperty("background", "true");
    }
    if (!m_background)
        m_background = m_location.FindObject("background");
    if (!m_background)
        m_background = m_location.GetNode().FindChildByProperty("background", "true");
    if (!m_background) {
        for (cGameObject* scriptable : m_location.GetScriptableObjects()) {
            m_background = scriptable->GetNode().FindChildByProperty("background", "true");
            if (m_background)
                break;
        }
    }
    if (!m_background) {
        // Without a picture nothing is ever outside the background, so such
        // a close-up closes only through its button or its script.
        cGameObject* root = m_location.GetSceneRoot();
        m_background = new cGameObject("fake background", root ? root : &m_location);
    }
}

void cCloseUpFrame::BindCloseButton() {
    std::weak_ptr<cCloseUpFrame*> self = m_self;
    m_closeButton->SetEventHandler("on_click", MakeDelegate([self](cGameObject* clicked) {
                                       const auto frame = self.lock();
                                       return frame ? (*frame)->OnCloseClick(clicked) : false;
                                   }));
    // A script may delete the button before the location goes.
    m_closeButton->ChainEventHandler("on_delete", MakeDelegate([self](cGameObject*) {
                                         if (const auto frame = self.lock())
                                             (*frame)->m_closeButton = nullptr;
                                         return true;
                                     }));
}

bool cCloseUpFrame::HandleInput() {
    cInput* input = GetInputIfAny();
    if (!input || (!input->WentDown(kInputCodeMouseLeft) && !input->WentUp(kInputCodeMouseLeft) &&
                   !input->IsDown(kInputCodeMouseLeft)))
        m_closeRequested = false;
    return false;
}

bool cCloseUpFrame::OnCloseClick(cGameObject* clicked) {
    // The click belongs to a scene object lying over the button, not to it.
    cGameObject* last = m_location.GetLogic().GetLastClicked();
    m_closeClicked = !(last && clicked && WorldZ(last) <= WorldZ(clicked));
    return true;
}

bool cCloseUpFrame::Update(float /*dt*/) {
    m_pointerInside = true;
    // The open diary covers the close-up: a press on it is the diary's, and
    // so is the press that closes it, which the first update after it has
    // closed skips (the frame is disarmed while the diary is open).
    const bool covered = IsOverlayOpen(eOverlay::Diary);
    bool close = false;
    if (m_armed && !covered && m_location.GetParentLocation() && !IsOverlayOpen(eOverlay::Tutorial) &&
        !IsOverlayOpen(eOverlay::Minigame))
        close = TestClose();

    bool asked = false;
    if (close && !IsOverlayOpen(eOverlay::Dialog) && !GetRole<cGamePanelLink>().IsMenuOpen()) {
        if (!GetRole<cGamePanelLink>().IsMouseOverPanel() && m_location.GetState() == gfsWorking)
            m_location.Close();
        asked = true;
    }
    m_armed = !covered;
    m_closeClicked = false;
    return asked;
}

bool cCloseUpFrame::TestClose() {
    // A deeper close-up owns the screen: its own button closes it first.
    if (m_closeButton)
        m_closeButton->GetProperties().SetEnabled(!m_location.GetSubLocations().GetOpen());

    cInput* input = GetInputIfAny();
    const bool pressed = input && input->WentDown(kInputCodeMouseLeft);
    const std::string& clickPath = m_location.GetLogic().GetClickPath();
    if ((pressed || m_closeClicked) && (clickPath.empty() || clickPath == "background"))
        m_closeRequested = true;

    bool close = false;
    if (m_closeRequested && HasPicture(m_background) && IsPickOutsideBackground()) {
        m_pointerInside = false;
        close = pressed;
    }
    if (input && input->WentDown(InputCode(kInputKeyboard, kKeyF5)) && IsDeveloperMode())
        close = true;
    if (m_closeButton && m_closeClicked && m_closeRequested && m_closeButton->HitTestModel())
        close = true;
    return close;
}

bool cCloseUpFrame::IsPickOutsideBackground() {
    cObjectManager* manager = cObjectManager::GetActive();
    if (!manager)
        return false;
    float saved[6];
    std::copy_n(manager->GetPickRay(), 6, saved);

    // A pointer beyond the game's picture (captured during a drag, or on a
    // bar beside it) is tested as if it were on the picture's edge.
    cInput* input = GetInputIfAny();
    cCameraObject* camera = manager->GetCameraObject();
    if (input && camera && cGraphics::IsCreated()) {
        const sGpuViewport picture = GetGraphics()->GetViewport();
        const cVector3& mouse = input->GetMousePosition();
        const float x =
            std::clamp(mouse.x, float(picture.x + kScreenMargin),
                       float(std::max(picture.x + kScreenMargin, picture.x + picture.width - kScreenMargin)));
        const float y = std::clamp(
            mouse.y, float(picture.y + kScreenMargin),
            float(std::max(picture.y + kScreenMargin, picture.y + picture.height - kScreenMargin)));
        if (x != mouse.x || y != mouse.y)
            camera->WritePickRay(x, y);
    }
    const bool outside = !m_background->HitTestModel();
    manager->SetPickRay(saved[0], saved[1], saved[2], saved[3], saved[4], saved[5]);
    return outside;
}
