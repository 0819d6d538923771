#pragma once
// The interaction logic of one location form: what is under the mouse, the
// click path the script threads read, running the location's script, the
// cursor from the running state's hint tree, clicks nothing handled, idle
// animations, events and the location's puzzle objects.
//
// Each location form (a close-up too) owns one. The click path lives for one
// frame: UpdateHover sets it, ProcessClick lets the script threads consume
// it, then it is emptied. Puzzles register themselves on construction and
// unregister on destruction, so the set never holds a dead puzzle.
//
// Main thread only.

#include "game/script/HintNode.h"
#include "game/script/ScenarioManager.h"

#include <deque>
#include <set>
#include <string>
#include <utility>
#include <vector>

class cGameObject;
class cHardcodeObject;
class cLocationForm;

struct sIdleAnimation {
    std::string name;
    float weight = 1.0f;
};

class cGameLogic {
public:
    explicit cGameLogic(cLocationForm& location);
    virtual ~cGameLogic();
    cGameLogic(const cGameLogic&) = delete;
    cGameLogic& operator=(const cGameLogic&) = delete;

    // Hover and click detection, once per frame from the form's input.
    virtual void UpdateHover();
    // Click processing, cursor choice, idle animations.
    virtual void Update(float dt);
    // The location was shown: "on_show", "on_run", then one script update.
    virtual void OnShow();
    virtual void ClearSelection() { SelectObject(""); }

    bool BindScript() { return m_scenario.BindScript(); }
    // First start of the location: the clickables' lasting states are
    // logged, close-ups start fresh too, the script restarts at "startup".
    void StartFresh();
    // The saved threads when the profile has them (true); otherwise a fresh
    // start (false).
    bool StartScript();
    void SaveThreads();

    void AddClickable(cGameObject* object);
    // The roots of what answers the pointer, in registration order.
    const std::vector<cGameObject*>& GetClickables() const { return m_clickables; }
    // The nearest qualifying object of the subtree replaces best (strictly
    // nearer only; ties keep the first found).
    void TestClickable(cGameObject* object, cGameObject*& best);
    // The dotted path from the nearest scriptable ancestor, ending in ".".
    static void GetScriptPath(cGameObject* object, std::string& path);

    void ProcessClick();
    void PlayWrongClickReaction();
    // A click in a hidden-object scene that hit nothing; true when five or
    // more fell within the last 2 s.
    bool RegisterMissClick(float now);

    // The cursor of the hovered object from the running state's hint tree;
    // cursor is left alone when no node speaks for that object.
    void GetCursorFromHint(const cHintNode& node, std::string& cursor);
    // The objects whose active-area marks the hint tree turns off: targets
    // of clicks that lead to a disabling node or a hidden-object close-up,
    // and the texts of disabling nodes outside such clicks.
    void CollectDisabledActiveAreas(const cHintNode& node, std::set<std::string>& names) const;
    // A star over every object the hint tree offers a step at (uses and
    // clicks that lead somewhere), unless its text is excluded or the step
    // leaves the location.
    void ShowActiveAreas(const cHintNode& node, const std::set<std::string>& excluded);
    // Depth first, the node itself included; null when there is none.
    static const cHintNode* FindHintNode(const cHintNode& node, eHintKind kind);
    // Depth first, the first node that turns hints or active areas off, or
    // that opens a hidden-object close-up; null when there is none.
    static const cHintNode* FindDisablingNode(const cHintNode& node);
    // The location's record gets the event; the scope is resolved like an
    // object path ("parent.opened").
    void RaiseEvent(const std::string& name);
    void SelectObject(const std::string& path);

    void AddPuzzle(cHardcodeObject* puzzle) { m_puzzles.insert(puzzle); }
    void RemovePuzzle(cHardcodeObject* puzzle);
    void EnterPuzzles(cLocationForm& location);
    void LeavePuzzles(cLocationForm& location);
    bool ShowPuzzleHint();
    const std::set<cHardcodeObject*>& GetPuzzles() const { return m_puzzles; }

    // "animation_rnd": the base interval and the weighted idle animations.
    void SetIdleInterval(float seconds) { m_idleBaseInterval = seconds; }
    void AddRandomAnimation(const std::string& name, float weight);
    void ClearHoveredPath() { m_hoverPath.clear(); }

    cScenarioManager& GetScenario() { return m_scenario; }
    const std::string& GetClickPath() const { return m_clickPath; }
    const std::string& GetHoverPath() const { return m_hoverPath; }
    const std::string& GetLastClickPath() const { return m_lastClickPath; }
    cGameObject* GetLastClicked() const { return m_lastClicked; }
    // Where the next item given to the player flies from; null: no flight.
    void SetLastClicked(cGameObject* object) { m_lastClicked = object; }
    cHardcodeObject* GetHoveredPuzzle() const { return m_hoveredPuzzle; }
    bool IsPressed() const { return m_pressed; }
    void ClearPressed() { m_pressed = false; }
    bool IsLensHover() const { return m_lensHover; }
    void SetClickConsumed() { m_clickConsumed = true; }
    // True the first time it is asked for this frame's press: several click
    // commands may take the same press, and the log tells of it once.
    bool FirstReportOfPress() { return !std::exchange(m_pressReported, true); }
    bool IsClickConsumed() const { return m_clickConsumed; }

protected:
    cLocationForm& m_location;
    std::vector<cGameObject*> m_clickables;
    std::set<cHardcodeObject*> m_puzzles;
    cGameObject* m_selected = nullptr;
    std::string m_selectedPath;
    float m_idleBaseInterval = 180.0f;
    float m_idleTimer = 0.0f;
    float m_idleTotalWeight = 0.0f;
    std::vector<sIdleAnimation> m_idleAnimations;
    cGameObject* m_lastClicked = nullptr;
    cScenarioManager m_scenario;
    std::string m_clickPath;
    std::string m_hoverPath;
    std::string m_lastClickPath;
    cHardcodeObject* m_hoveredPuzzle = nullptr;
    // The pending click went to the hovered puzzle, which answered it (an
    // item used on it included) by its own rules.
    bool m_clickOnPuzzle = false;
    bool m_processing = false;
    bool m_clickConsumed = false;
    bool m_pressed = false;
    bool m_pressReported = false;
    bool m_lensHover = false;
    float m_cursorDelay = 0.0f;
    std::deque<float> m_missClicks;
    // Collected every frame; kept so its node slots are reused.
    cHintNode m_hints;
};
