#pragma once
// "sublocation": opens a close-up of the location and waits until the
// player has closed it, or closes the open one.
//
//   <sublocation><item name="hall_drawer" arg="drawer_open"/></sublocation>   open, sound "drawer_open"
//   <sublocation><item name="!"/></sublocation>                                close now
//   <sublocation/>                                                             close after a pause
//
// Items: "instant_close" (done as soon as the close-up opened),
// "no_fade" (open and close without the fades), "fullscreen"; any other
// non-empty name is the close-up, "arg" its opening sound ("window" when
// absent). An empty name or "!" closes. Directly below a "delay" an empty
// name closes at once; elsewhere it closes 1.3 s later (the location's
// delay-manager timer), so the player sees what the close-up's script did
// before it goes, and from then on the command closes at once.
//
// While the game panel is hidden nothing opens: the command reports "not
// executed" each time it runs.
//
// Main thread only.

#include "game/script/Command.h"

#include <cstdint>
#include <string>

class cLocationForm;

class cSublocationCmd : public cCommand {
public:
    // The pause before a plain close, and the shorter one of a close that
    // was waiting when the game was saved (its timer is not saved).
    static constexpr float kClosePause = 1.3f;
    static constexpr float kResumedClosePause = 0.6f;

    static const char* Keyword();

    void Start() override;
    eCommandCode Update() override;
    bool ParseItem(const cXmlNode& item) override;
    // The close-up is made when the script binds, so it is ready to open.
    void OnBind() override;
    void OnUnbind() override { m_boundForm = nullptr; }
    const char* GetKeyword() const override { return Keyword(); }
    void CollectHints(cHintNode& node) override;
    // Listed only while it waits on a close-up it has made.
    void CollectProcessing(std::vector<cCommand*>& list) override;

    bool IsOpening() const { return !m_name.empty() && m_name != "!"; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetSound() const { return m_sound; }
    bool IsInstantClose() const { return m_instantClose; }
    bool IsNoFade() const { return m_noFade; }
    bool IsFullscreen() const { return m_fullscreen; }
    bool IsWaitingTimer() const { return m_waitingTimer; }
    cLocationForm* GetBoundForm() const { return m_boundForm; }

private:
    void Open(cLocationForm& location);
    // Waits kClosePause (or the given pause) before closing.
    void StartCloseTimer(float seconds);
    bool IsCloseTimerDone() const;
    // An empty name below anything but a "delay" closes after a pause.
    bool ClosesAfterPause() const;

    std::string m_name;
    std::string m_sound = "window";
    bool m_instantClose = false;
    bool m_opened = false;
    bool m_noFade = false;
    bool m_fullscreen = false;
    bool m_waitingTimer = false;
    int32_t m_timer = -1;
    cLocationForm* m_boundForm = nullptr;
    bool m_skipped = false;
};
