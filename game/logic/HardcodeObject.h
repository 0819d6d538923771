#pragma once
// The base of the puzzle objects placed in locations (doors, code pads,
// valves, the piano, ...). A puzzle is a geometry object built from the
// location's scene like any other; this base links it to the enclosing
// location form and its game logic, which hovers it, asks it for a cursor,
// hands it the mouse while it is hovered and tells it when the location is
// entered and left.
//
// The optional working part is a child object of the location (a skip
// button, say) that plays its "progress" animation, then waits to be
// clicked away. Its phase and the puzzle's own state text are saved as one
// text in a variable of the location's record: the phase word ("i", "p" with
// the progress, "e" or "c"), a tab, then what SaveState wrote.
//
// Ownership: the location's scene tree owns the puzzle; the puzzle points at
// its location form and the form's logic without owning them. It registers
// with that logic on construction and leaves it on destruction, so the
// logic never holds a dead puzzle. A logic that goes first calls
// ForgetLocation on its puzzles. The working part is not owned either; the
// handler bound to its "on_click" stops reaching the puzzle once the puzzle
// is gone.
//
// Main thread only.

#include "engine/scene/Delegate.h"
#include "engine/scene/GeometryObject.h"

#include <string>

class cGameLogic;
class cLocationForm;

// Where the working part stands.
enum class eWorkingPhase : int {
    Idle = 0,      // "i": not started yet
    Progress = 1,  // "p": its "progress" animation runs
    Ended = 2,     // "e": waiting for its click
    Closed = 3,    // "c": clicked away, or closed by the puzzle
};

class cHardcodeObject : public cGeometryObject {
public:
    cHardcodeObject(const std::string& name, cGameObject* parent);
    ~cHardcodeObject() override;

    // The working-part phases, after the object update.
    void Update(float dt) override;

    // Called by the location's logic every frame while this puzzle is the
    // hovered one.
    virtual void HandleMouse() {}
    // Called every frame while hovered; a puzzle writes a cursor name such
    // as "finger". Leaving it unchanged keeps the ordinary cursor.
    virtual void GetCursorName(std::string& /*cursor*/) {}
    // Default: the pick ray meets the object's own collision model.
    virtual bool IsMouseOver();
    // The hint button asks; true when the puzzle showed a hint.
    virtual bool ShowHint() { return false; }
    // The location is closing.
    virtual void OnLeave() {}
    // The location is shown.
    virtual void OnEnter() {}
    // The player clicked the working part away.
    virtual void OnClosed() {}
    // The puzzle's own state text, stored after the phase word.
    virtual void SaveState(std::string& /*out*/) {}
    virtual void LoadState(const std::string& /*text*/) {}

    // A cursor shared by many puzzles.
    static void GetFingerCursor(std::string& cursor) { cursor = "finger"; }

    // Stores the part (null: none); binds its "on_click" to this puzzle and
    // shows it as the current phase says.
    void SetWorkingPart(cGameObject* part);
    // The "on_click" handler of the working part.
    bool OnWorkingPartClick(cGameObject* clicked);
    // Fades the working part out at once; the phases end.
    void CloseWorkingPart();
    // Shows the working part in the state of the current phase.
    void ApplyPhase();

    // The location variable "__<type name>_state". A saved text the puzzle
    // did not take whole (parts its model lacks, values it refused, a state
    // it keeps only while switched on) is left as it was while the puzzle
    // stands as it read it; the first change the puzzle saves replaces it.
    std::string GetStateVariableName() const;
    void SaveStateVariable();
    void RestoreStateVariable();

    // The variable of the enclosing location's record, created empty on
    // first use. Outside a location, or without a record, a scratch text
    // emptied on every such call: writes to it are lost.
    std::string& GetLocationVariable(const std::string& name);
    // "click_enable" is "true".
    bool IsClickEnabled();

    // The logic this puzzle registered with is going away.
    void ForgetLocation();

    cLocationForm* GetLocation() const { return m_location; }
    cGameObject* GetWorkingPart() const { return m_workingPart; }
    eWorkingPhase GetPhase() const { return m_phase; }
    float GetProgress() const { return m_progress; }

protected:
    cLocationForm* m_location = nullptr;
    cGameObject* m_workingPart = nullptr;
    eWorkingPhase m_phase = eWorkingPhase::Idle;
    // Where the "progress" animation stands, 0 to 1, restored in phase "p".
    float m_progress = 0.0f;

private:
    void FadeOutWorkingPart();
    // The phase word, the progress in phase "p", a tab and SaveState's text.
    std::string StateText();
    // After a restore: notes how the puzzle stands, and whether the saved
    // text says more than that.
    void KeepSavedUnlessTakenWhole(const std::string& saved);

    cGameLogic* m_logic = nullptr;
    // The state text as the puzzle stood right after reading a saved text
    // that it did not take whole (empty otherwise): that saved text stays
    // while the puzzle still stands so.
    std::string m_keptAs;
    // Bound to the working part's "on_click"; cut off when the puzzle dies.
    cDelegateHandle m_workingPartClick;
};
