#pragma once
// The tutorial hints: a small help window with an arrow that points at an
// object of the screen (a panel button, an inventory slot, a thing of the
// location), its localised text, a "skiptutor" check box that switches
// tutorials off, and optionally a blinking object the player should click.
// Each hint id is shown at most once per profile; a click dismisses it (on
// the blinking object when there is one) and then goes on, once, to what
// lies under the mouse.
//
// The help form "help" is built from the model "arrow_help": its arrows
// "arrow_d", "arrow_lt", "arrow_rt" and "arrow_dr" (the kinds "d", "lt",
// "rt", "dr"), each with its text at "help_window/text_help" and a
// "skiptutor" check box.
//
// Who may show a hint (ShowHelp's gate, in this order):
//   - never in expert mode, forced or not: expert play has no tutorials;
//   - not when the player switched tutorials off (the profile's help flag,
//     the "skiptutor" box), unless forced;
//   - not when the id (a non-empty one) was shown to this profile before,
//     forced or not: force overrides the player's switch, never the
//     once-per-profile rule, so a forced hint still never repeats.
//
// The dismissing click is not replayed: the manager puts itself first among
// the children of the game screen's effect form, before the panel and the
// locations, so the tree's input walk reaches it first; it dismisses the
// hint and lets the click go on (HandleInput answers "not taken"), and the
// panel and the location, which held back while the hint was shown, take it
// in the same walk. The click therefore arrives once, and never past a
// modal form over them. Others later in the walk that the window may lie
// over (the diary's frame) ask IsHintPress and leave that press alone. A hint the scripts ask for in that frame shows at
// the next update (RequestHelp), after the click has had its effect.
//
// The help window follows its target while the hint is up (a sliding panel
// carries it along), and a target in the game panel keeps the panel raised.
//
// While a hint is on screen the children of its target carry "light" =
// "true"; the light goes out again whenever the hint goes (dismissed,
// skipped, hidden or closed).
//
// Ownership: the scene tree owns the manager and the help form. The target
// and the blink object belong to the tree too: the manager forgets them
// when a location closes (OnLocationClosed) and when the hint goes. The
// manager plays the tutorial role and the tutorial overlay from its attach
// until it is destroyed. Main thread only, except construction (the game
// screen's loader thread).

#include "engine/widgets/GameForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/TutorialRole.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class cGameProfile;

class cHelpManager : public cGameForm, public cOverlay, public cTutorialRole {
public:
    static constexpr const char* kObjectName = "help_manager";
    static constexpr const char* kHelpFormName = "help";
    static constexpr const char* kModelName = "arrow_help";
    // Clicks count only once the hint has been up this long.
    static constexpr float kClickDelay = 0.3f;
    // The blink object's alpha swings between these, by one per second.
    static constexpr float kBlinkLow = 0.4f;
    static constexpr float kBlinkHigh = 1.0f;

    // Builds the help form and queues the manager for attachment under the
    // owner (when there is an object manager); it installs its roles there.
    explicit cHelpManager(cGameObject* owner);
    ~cHelpManager() override;
    cHelpManager(const cHelpManager&) = delete;
    cHelpManager& operator=(const cHelpManager&) = delete;

    const char* GetTypeName() const override { return "help_manager"; }
    bool HandleInput() override;
    void Update(float dt) override;
    // Hides the help form and every arrow; the manager works at once.
    void Show() override;
    // The hint goes (its light out, its blink reset) and the manager closes.
    void Close() override;

    // kind: the arrow ("d", "lt", "rt", "dr"); id: the hint's id (text
    // "help\help_" + id; empty = shown every time); target: what the arrow
    // points at (null: the window appears where it was, without an arrow);
    // blink: the object whose alpha pulses and which alone dismisses the
    // hint (null: any click does). The gate is in the header's prose.
    // True when the hint went up.
    bool ShowHelp(const std::string& kind, const std::string& id, cGameObject* target, cGameObject* blink,
                  bool force);
    // ShowHelp, or, in the frame whose click dismissed the last hint, the
    // same at the next update, once that click has had its effect. One hint
    // waits at a time: while one does, a further request is refused (false)
    // and its asker tries again later, so hints show in the order asked.
    bool RequestHelp(const std::string& kind, const std::string& id, cGameObject* target, cGameObject* blink,
                     bool force);
    // A request waits for the next update (see RequestHelp).
    bool HasWaitingHint() const { return m_pending != nullptr; }
    // Hides the hint at once, without marking it shown (expert mode).
    void HideHelp();
    // The "skiptutor" box's "on_click".
    bool OnSkipTutorClick(cGameObject* box);

    bool IsShown() const { return m_shown; }
    const std::string& GetHelpId() const { return m_helpId; }
    cGameObject* GetHelpForm() const { return m_helpForm; }
    // The arrow of that kind; null when the model has none.
    cGameObject* GetArrow(const std::string& kind) const;
    // Installs the roles (the attach does it in the game; tests call it).
    void Publish();

    // The tutorial role and overlay.
    bool IsHintShown() override { return m_shown; }
    bool IsHintPress() override;
    cGameObject* GetHintTarget() override { return m_shown ? m_target : nullptr; }
    void OnLocationShown(bool topLevel) override;
    void OnLocationClosed(bool zoomIn) override;
    bool IsOverlayOpen() const override { return m_shown; }
    void HideOverlay() override { HideHelp(); }
    void CloseOverlay() override { HideHelp(); }

private:
    // The help form's arrows all hidden.
    void HideArrows();
    // The hint leaves the screen: target's light out, blink object reset to
    // opaque (or left as it is), both forgotten, not shown.
    void DropHint(bool resetBlink);
    void SetTargetLight(bool on);
    // The help form stands at the target's world position, in front of it.
    void PlaceAtTarget();
    // The object lies in the game panel (which then stays raised).
    static bool IsInPanel(cGameObject* object);
    // The "skiptutor" box of the current arrow; null when none.
    cGameObject* FindSkipBox() const;
    static cGameProfile* GetProfile();

    std::map<std::string, cGameObject*> m_arrows;
    cGameForm* m_helpForm = nullptr;
    cGameObject* m_target = nullptr;
    cGameObject* m_blinkObject = nullptr;
    std::string m_helpId;
    std::string m_arrowKind;
    float m_delay = 0.0f;
    bool m_shown = false;
    bool m_blinkRising = false;
    bool m_published = false;
    // The input walk whose press dismissed the last hint: the object
    // manager's update count during it, plus one (0: none yet).
    uint64_t m_dismissWalk = 0;
    // Updates left until a requested hint may show after a dismissal, and
    // the hint requested meanwhile.
    int m_quietUpdates = 0;
    struct sPendingHint {
        std::string kind;
        std::string id;
        cGameObject* target = nullptr;
        cGameObject* blink = nullptr;
        bool force = false;
    };
    std::unique_ptr<sPendingHint> m_pending;
    // Cleared first by the destructor: queued handlers then do nothing.
    std::shared_ptr<cHelpManager*> m_self;
};

// The game screen's companion: the factory the game screen builds the help
// manager with (TutorialRole.h). Call once at start-up.
void InstallHelpManager();
