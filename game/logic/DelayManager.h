#pragma once
// Timed fades of scene objects and numbered count-down timers.
//
// A location form owns one (a script thread may own another). A fade shows
// or hides an object over a time through its colour's alpha; when it ends,
// the object's final visibility and alpha are logged in the location's
// record, so the state survives a save and a rebuild of the scene without
// the object saving anything itself. A manager without a location fades
// the same way and records nothing. The timers serve the script commands
// that wait: they count down in Update and vanish once below zero.
//
// Ownership: the objects are not owned. Whoever deletes a fading object
// first ends its fades (Complete), and the location form finishes every
// fade when it closes, so no entry outlives its object.
//
// Main thread only.

#include <cstddef>
#include <map>
#include <vector>

class cGameObject;
class cLocationForm;

class cDelayManager {
public:
    // A fade given a negative duration takes this long.
    static constexpr float kDefaultDuration = 0.5f;
    // The id of the first timer.
    static constexpr int kFirstTimerId = 10000;

    explicit cDelayManager(cLocationForm* location);
    virtual ~cDelayManager();
    cDelayManager(const cDelayManager&) = delete;
    cDelayManager& operator=(const cDelayManager&) = delete;

    // Starts a fade of the object, or reverses the running one from where
    // it is. The same direction twice changes nothing. onlyRedirect: only a
    // running fade the other way is reversed; no new fade starts.
    void Fade(cGameObject* object, bool show, bool onlyRedirect, float duration);
    // Advances the fades (recording the ones that end) and the timers.
    void Update(float dt);
    // Ends every fade now and records each; the timers are left alone.
    void FinishAll();
    // Ends the fades of one object now without recording them.
    void Complete(cGameObject* object);
    // A fade hides the object: it no longer takes hovers or clicks.
    bool IsFadingOut(cGameObject* object) const;
    bool IsFading(cGameObject* object) const;
    size_t GetFadeCount() const { return m_fades.size(); }

    int AddTimer(float seconds);
    // True once the timer has run out, and for an id never issued.
    bool IsTimerDone(int id) const;

private:
    struct sFade {
        cGameObject* object = nullptr;  // the object given to Fade; its path is recorded
        cGameObject* driven = nullptr;  // whose colour and visibility change
        bool show = false;
        float remaining = 0.0f;
        float duration = 0.0f;
        bool redirected = false;
    };

    // True when the fade has ended.
    static bool Advance(sFade& fade, float dt);
    static void Finish(sFade& fade);
    void Record(const sFade& fade);

    cLocationForm* m_location;
    std::vector<sFade> m_fades;
    std::map<int, float> m_timers;
    int m_nextTimerId = kFirstTimerId;
};
