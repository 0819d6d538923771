#pragma once
// The mini-game form: the base of every mini-game screen. A mini-game is a
// form laid over the current location, built from the scene model that
// bears its name. It fades in, runs until the player solves it (Win) or
// gives up through the hint button (Skip), plays its win effects and then
// closes itself. Its result text is "win" once it was won or skipped (a
// game that ends one of several ways gives its own text), empty before.
// The script command "game" takes the result once the form is neither
// appearing nor working.
//
// A finished form (won, skipped or finished quietly) is never shown again:
// Show leaves it closed with its result, so the script goes on as after the
// first time. Shown again, a game would find its board solved and win at
// once, counting a second won mini-game (and its points) for nothing.
//
// What the base does for every mini-game:
//   - keeps the form 900 units in front of the location's camera, flattened
//     in depth, whatever the camera does;
//   - on Show: the cursor, the "start" and "main" animations, the panel's
//     mini-game sub-panel with the description text ("minigames\" + name,
//     else "vx\minigames\" + name), the hint button as skip button;
//   - on Win and Skip: the panel's end effect, the win animations and sound;
//     a win (never a skip) counts one won mini-game in the statistics;
//   - closes once no win animation plays, CanFinish holds and the panel's end
//     effect is at least kEndEffectCloseProgress through, then puts the
//     inventory panel, the house button and the mascot back.
//
// While shown, the form is the active mini-game (GetActiveMinigame,
// DiaryRole.h) and plays the mini-game role (MinigameRole.h): the hint
// button skips it, the diary disables it while open, the location's logic
// takes no clicks.
//
// Input: the base alone decides whether the game takes an input pass
// (TakesInput): not once it has finished (won, skipped or finished
// quietly), not while its form is disabled (the diary, a dialog started by
// SayAndHide) and not while the diary lies over it. While it takes input the
// game's board has the pass (HandleBoardInput) and names the cursor; while
// it does not, the plain pointer shows and a game still running may put
// back what the player holds (OnInputSuspended). A game's own phases (a
// swap or jump under way, a solved board waiting for its win) stay the
// game's to check. Without a game screen (the "-minigame" test switch) every
// panel, camera, dialog and statistics step is left out and the form never
// closes itself after a win.
//
// Ownership: the tree owns the form (a child of the location or the root);
// the form holds its win sound. Main thread only.

#include "core/Matrix.h"
#include "engine/sound/SoundHandle.h"
#include "game/screens/FadeForm.h"
#include "game/logic/MinigameRole.h"

#include <string>
#include <vector>

class cLocationForm;

class cHardcodeForm : public cFadeForm, public cMinigameRole {
public:
    static constexpr const char* kWinResult = "win";
    // The panel's end effect must be this far through (0 to 1) before a won
    // mini-game closes.
    static constexpr float kEndEffectCloseProgress = 0.3f;
    // Depth of the form in front of the camera, and its depth scale.
    static constexpr float kPlacementDepth = -900.0f;
    static constexpr float kPlacementDepthScale = 0.01f;
    static constexpr float kPanelFadeSeconds = 0.5f;

    cHardcodeForm(const std::string& name, cGameObject* parent);

    // A won form may close as far as the panel's end effect goes: it is not
    // playing, or it is at least kEndEffectCloseProgress through.
    static bool EndEffectAllowsClose(bool playing, float progress) {
        return !playing || progress >= kEndEffectCloseProgress;
    }
    ~cHardcodeForm() override;

    void Update(float dt) override;
    // The one input pass of every mini-game; the games take theirs through
    // HandleBoardInput.
    bool HandleInput() final;
    void Show() override;
    void Close() override;
    void SelectState(int state) override;
    // Inside a location the appear fade follows the location's fade curve,
    // so a mini-game opened during the zoom into a location stays clear
    // until the zoom has shown the location.
    bool IsAppearDone(float dt) override;

    // Where the form stands in front of a location seen through that camera
    // inverse (view to world): the placement taken in the location's world,
    // after the camera's inverse.
    static cMatrix FollowCamera(const cMatrix& inverseView, const cMatrix& placement) {
        return inverseView * placement;
    }

    // The player solved the mini-game; nothing when it is already won.
    void Win() { WinWith(kWinResult); }
    // The same with a result text of the game's own (a game that ends one of
    // several ways); nothing once the game has finished (IsFinished).
    void WinWith(const std::string& result);
    // The player gave up: finished like a win, but not counted as one.
    void Skip();
    // Finished with the result "win" and nothing else: no end effect, no
    // win animation or sound, no won mini-game counted.
    void FinishQuietly();
    // The win animations, the win sound and, when asked, the panel hidden.
    void PlayWin();
    void SetWinAnimation(const std::string& name);
    // Ignored over the panel; without a game screen the engine cursor
    // changes ("cursor" for an empty name).
    void SetCursor(const std::string& name);
    // The heroine asks the one-phrase question of the dialog's topic.
    void Say(const std::string& dialog, const std::string& topic);
    // Starts the dialog and takes the form out of input; it stays shown.
    void SayAndHide(const std::string& dialog, const std::string& topic);
    // The location whose objects are hidden while the form works.
    void SetFullscreenLocation(cLocationForm* location) { m_coveredLocation = location; }

    // Plays the sound once (no loop, no fade, full volume); an empty handle
    // or no sound player plays nothing.
    void PlaySound(const cSoundHandle& sound);
    // Stops every playing of the sound at once; an empty handle or no sound
    // player stops nothing.
    void StopSound(const cSoundHandle& sound);

    // Hooks for the mini-games: hold back the close, react to a skip.
    virtual bool CanFinish() { return true; }
    virtual void OnSkip() {}

    // cMinigameRole.
    void SkipMinigame() override { Skip(); }

    const std::string& GetResult() const { return m_result; }
    // Won, skipped or finished quietly: Show no longer shows it.
    bool IsFinished() const { return !m_result.empty(); }
    bool IsWon() const { return m_result == kWinResult; }
    const std::string& GetDescriptionTextId() const { return m_descriptionTextId; }
    const cMatrix& GetPlacement() const { return m_placement; }
    cLocationForm* GetCoveredLocation() const { return m_coveredLocation; }

    std::vector<std::string> m_winAnimations;
    cSoundHandle m_winSound;
    // The panel is hidden while the win effects play, shown again on close.
    bool m_hidePanel = false;

protected:
    // The game takes the player's input this pass: not finished, its form
    // enabled and no diary over it.
    bool TakesInput() const;
    // One input pass of the game's board, asked only while TakesInput
    // holds; returns the cursor the board asks for (empty: the plain
    // pointer).
    virtual std::string HandleBoardInput() { return {}; }
    // The game has not finished but takes no input (the diary lies over it,
    // its form is disabled): a game may put back what the player holds.
    virtual void OnInputSuspended() {}

    // A game whose skip ends it another way than "win" sets that result
    // from OnSkip.
    void SetResult(const std::string& result) { m_result = result; }

private:
    void PlayOnSubtree(const std::string& name);
    bool IsWinAnimationPlaying() const;
    void ResignActive();

    cLocationForm* m_coveredLocation = nullptr;
    cMatrix m_placement;
    std::string m_result;
    std::string m_descriptionTextId;
};
