/*
 * Keeps the developer mode flag and, while a gesture object exists, turns mouse drags into slide
 * events. On each Update that object asks the service for the frame's result; the service samples
 * the input, remembers where the press began and classifies the slide on release, and the object
 * then fires the events. The gesture state lives in the service, so the object can be deleted and
 * made again. The object belongs to the scene tree, and its on_delete event keeps the service's
 * pointer to it valid.
 */
#include "engine/profiles/CheatSettings.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/app/Input.h"
#include "engine/app/Win32Application.h"
#include "engine/profiles/PlayerNotice.h"
#include "engine/resources/Config.h"
#include "engine/scene/ObjectManager.h"

#include <cmath>

namespace {

// Indexed by eGesture, so the order must follow the enum; slot 0 means no slide and FireGesture
// skips it.
const char* const kSlideEvents[] = {nullptr, "on_slide_left", "on_slide_right", "on_slide_up",
                                    "on_slide_down"};
constexpr const char* kMultiTouchEvent = "on_multy_touch";

}  // namespace

cCheatSettings::cCheatSettings() = default;

cCheatSettings::~cCheatSettings() {
    // The gesture object may outlive the service, so the delegate that points back here is removed
    // first.
    if (m_gestureObject)
        m_gestureObject->SetEventHandler("on_delete", cDelegateHandle());
}

cCheatSettings* GetCheatSettings() {
    return cCheatSettings::Get();
}

void cCheatSettings::SetCheatMode(bool enable, bool announce, bool withGestures) {
    m_cheatMode = enable;
    if (withGestures && enable) {
        if (!m_gestureObject) {
            m_gestureObject = new cCheatManager();
            m_gestureObject->SetEventHandler("on_delete",
                                             MakeDelegate(this, &cCheatSettings::OnGestureObjectDeleted));
        }
    } else if (m_gestureObject) {
        // Deletion is deferred, so the handler goes now: if gestures came back on before it
        // happened, the old object's event would clear the pointer to the new one.
        m_gestureObject->SetEventHandler("on_delete", cDelegateHandle());
        m_gestureObject->DeleteLater();
        m_gestureObject = nullptr;
    }
    if (!m_cheatMode) {
        // A gesture under way ends with the mode.
        m_gestureActive = false;
        m_multiTouch = false;
        GetObjectManager()->SetShowShapes(false);
    }
    if (announce)
        ShowPlayerNotice(u"Cheats", enable ? u"Cheat mode enabled." : u"Cheat mode disabled.");
}

bool cCheatSettings::OnGestureObjectDeleted(cGameObject* /*object*/) {
    m_gestureObject = nullptr;
    return true;
}

std::u16string cCheatSettings::GetConsoleWord() {
    std::string word;
    if (cConfig::IsCreated() && GetConfig()->GetByName(kConsoleWordSetting, word) && !word.empty())
        return Utf8ToWideString(word);
    return Utf8ToWideString(kDefaultConsoleWord);
}

bool cCheatSettings::MatchesTypedWord(const std::u16string& typed, const std::u16string& word) {
    // An empty word would otherwise match any single typed character, since nothing is left after
    // it.
    if (word.empty())
        return false;
    // "xwalnut" matches "walnut" through substr(1); the empty check comes first because substr(1)
    // throws on an empty string.
    return typed == word || (!typed.empty() && typed.substr(1) == word);
}

bool cCheatSettings::EnterConsoleWord(const std::u16string& text) {
    const bool accepted = MatchesTypedWord(text, GetConsoleWord());
    // The word is a key: what was typed stays out of the log.
    const size_t shownLength = text.empty() ? 0 : text.size() - 1;
    LOG_INFO("Word: %zu characters, %s\n", shownLength, accepted ? "accepted" : "not accepted");
    if (!accepted)
        return false;
    // Passing false for gestures also removes a gesture object that an earlier call made.
    SetCheatMode(true, true, false);
    if (cWin32Application::IsCreated())
        GetApplication()->SetTitle(std::string(kTitle));
    return true;
}

int cCheatSettings::UpdateGesture(bool& multiTouch) {
    if (!m_cheatMode || !cInput::IsCreated())
        return kGestureNone;
    const cInput* input = GetInput();
    sGestureInput frame;
    frame.down = input->IsDown(kInputCodeMouseLeft);
    // The previous state is rebuilt from this frame's edges: held but not just pressed, or up and
    // just released, both mean the button was down.
    frame.wasDown = frame.down ? !input->WentDown(kInputCodeMouseLeft) : input->WentUp(kInputCodeMouseLeft);
    frame.ctrl = input->IsDown(kInputCodeCtrl);
    frame.pointerZ = input->GetMousePosition().z;
    const float* ray = GetObjectManager()->GetPickRay();
    frame.pointer = cVector3(ray[0], ray[1], ray[2]);
    return UpdateGesture(frame, multiTouch);
}

int cCheatSettings::UpdateGesture(const sGestureInput& input, bool& multiTouch) {
    if (!m_cheatMode)
        return kGestureNone;
    const bool released = !input.down && input.wasDown;
    // The release frame keeps the flag because it is still to be reported; other frames without an
    // active gesture start clean.
    if (!released && !m_gestureActive)
        m_multiTouch = false;
    if (input.down && !input.wasDown)
        m_gestureStart = input.pointer;
    if (input.down)
        BeginGesture(input);
    if (!released)
        return kGestureNone;
    const int kind = ClassifyGesture(input);
    // Written only on a release, so the caller has to set it to false beforehand.
    multiTouch = m_multiTouch;
    m_gestureActive = false;
    return kind;
}

// The first multi-touch frame moves the start to the pointer. Press at x = 0, press Ctrl at 80 and
// release at 150: the slide measures 70, under the limit of 100, so no direction is reported,
// though the gesture still counts as multi-touch.
void cCheatSettings::BeginGesture(const sGestureInput& input) {
    if (input.pointerZ == 0.0f && !input.ctrl)
        return;
    m_multiTouch = true;
    if (!m_gestureActive) {
        m_gestureStart = input.pointer;
        m_gestureActive = true;
    }
}

int cCheatSettings::ClassifyGesture(const sGestureInput& input) {
    const float dx = input.pointer.x - m_gestureStart.x;
    const float dy = input.pointer.y - m_gestureStart.y;
    const float dz = input.pointer.z - m_gestureStart.z;
    int kind = kGestureNone;
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > kGestureDistance) {
        // The larger axis wins and a tie goes to the vertical one: dx = 90, dy = -90 is about 127
        // long and gives kGestureDown.
        if (std::fabs(dy) < std::fabs(dx))
            kind = dx > 0.0f ? kGestureRight : kGestureLeft;
        else
            kind = dy > 0.0f ? kGestureUp : kGestureDown;
    }
    if (m_multiTouch && kind == kGestureUp) {
        cObjectManager* manager = GetObjectManager();
        manager->SetShowShapes(!manager->GetShowShapes());
    }
    return kind;
}

cCheatManager::cCheatManager() : cGameObject(kName, nullptr) {
    cObjectManager* manager = GetObjectManager();
    cGameObject* camera = manager->GetCamera();
    manager->QueueAttach(this, camera ? camera : manager->GetRoot(), cDelegateHandle());
}

void cCheatManager::Update(float dt) {
    cGameObject::Update(dt);
    bool multiTouch = false;
    const int kind = GetCheatSettings()->UpdateGesture(multiTouch);
    FireGesture(kind, multiTouch);
}

void cCheatManager::FireGesture(int kind, bool multiTouch) {
    if (multiTouch)
        FireEvent(kMultiTouchEvent);
    // Both events can fire in one frame, the multi-touch one first; the range check keeps kind
    // inside the table.
    if (kind > kGestureNone && kind <= kGestureDown)
        FireEvent(kSlideEvents[kind]);
}
