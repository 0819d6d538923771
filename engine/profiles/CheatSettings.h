#pragma once
// Developer ("cheat") mode. It is off at start, is not saved, and is asked
// for by whatever offers developer shortcuts. The main menu's console turns
// it on when the console word is typed (EnterConsoleWord); the main menu's
// "cheats" button toggles it with gestures. While it is on with gestures,
// the scene object "cheat_manager" (cCheatManager) recognises slides of the
// mouse (press, drag more than kGestureDistance, release) and fires
// "on_slide_left", "on_slide_right", "on_slide_up" or "on_slide_down", and
// "on_multy_touch" when Ctrl was held; a slide up with Ctrl held switches
// the object manager's hit-shape display.
//
// The console word is the setting kConsoleWordSetting, by default
// kDefaultConsoleWord. What the player typed is never written to the log.
//
// Ownership: a process-wide service; the gesture object belongs to the tree
// (it is deleted with DeleteLater). Main thread only.

#include "core/Singleton.h"
#include "core/Vector.h"
#include "engine/scene/GameObject.h"

#include <string>

class cCheatManager;

// Gesture kinds.
enum eGesture : int {
    kGestureNone = 0,
    kGestureLeft = 1,
    kGestureRight = 2,
    kGestureUp = 3,
    kGestureDown = 4,
};

// What a frame's gesture step reads of the input.
struct sGestureInput {
    // The primary mouse button, now and in the previous frame.
    bool down = false;
    bool wasDown = false;
    // A Ctrl key is held.
    bool ctrl = false;
    // The input's third pointer coordinate (0 for a mouse).
    float pointerZ = 0.0f;
    // The pointer in the world: the origin of the object manager's pick ray.
    cVector3 pointer;
};

class cCheatSettings : public cSingleton<cCheatSettings> {
public:
    static constexpr const char* kConsoleWordSetting = "console_word";
    static constexpr const char* kDefaultConsoleWord = "walnut";
    static constexpr float kGestureDistance = 100.0f;
    static constexpr const char* kTitle = "Cheat mode";

    cCheatSettings();
    ~cCheatSettings() override;

    bool IsCheatMode() const { return m_cheatMode; }
    // Switches developer mode; with gestures (and enable) the gesture object
    // exists, otherwise it goes. Switching off also ends the gesture and
    // the hit-shape display. announce: an OK dialog "Cheats" says the new
    // state.
    void SetCheatMode(bool enable, bool announce, bool withGestures);

    // The console's text: the word itself or the word after one other
    // character turns developer mode on (announced, without gestures) and
    // makes the window title "Cheat mode". True when it did. Only the
    // text's length and the answer are logged.
    bool EnterConsoleWord(const std::u16string& text);
    // The word of the setting, else the default.
    static std::u16string GetConsoleWord();
    // The typed text equals the word, or does without its first character
    // (a console may keep the key that opened it); never for an empty word.
    static bool MatchesTypedWord(const std::u16string& typed, const std::u16string& word);

    // One frame of the gesture object: the kind of slide that ended in this
    // frame (kGestureNone mostly) and whether it counted as multi-touch.
    int UpdateGesture(bool& multiTouch);
    int UpdateGesture(const sGestureInput& input, bool& multiTouch);

    cCheatManager* GetGestureObject() const { return m_gestureObject; }

private:
    // While the button is down: a Ctrl key (or a second touch) makes the
    // gesture multi-touch.
    void BeginGesture(const sGestureInput& input);
    // On the release: the slide from the gesture's start to the pointer.
    int ClassifyGesture(const sGestureInput& input);
    bool OnGestureObjectDeleted(cGameObject* object);

    cVector3 m_gestureStart;
    bool m_gestureActive = false;
    bool m_multiTouch = false;
    bool m_cheatMode = false;
    cCheatManager* m_gestureObject = nullptr;
};

cCheatSettings* GetCheatSettings();

// The gesture object: fires the slide events of cCheatSettings each frame.
class cCheatManager : public cGameObject {
public:
    static constexpr const char* kName = "cheat_manager";

    // Queued for attachment under the object manager's camera.
    cCheatManager();

    void Update(float dt) override;
    // Fires the events of one frame's gesture.
    void FireGesture(int kind, bool multiTouch);
};
