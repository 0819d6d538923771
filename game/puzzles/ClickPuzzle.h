#pragma once
// What the puzzles that turn, press or toggle their parts one click at a
// time share: the press edge of the left button, the test whether the pick
// ray meets a part's collision model, playing and posing a part's named
// animation, the press sound, the hint's spot on a part and the location
// event. Their saved texts go through the bounded reader and writer every
// puzzle shares (game/logic/SavedFields.h, included here): a puzzle of the
// "," layout walks its fields in one SyncState for both directions. Their base
// `cClickPuzzle` gives the finger cursor, the hint on the part the puzzle
// names, the location variable that switches a puzzle on, and the entry that
// finds the parts once and then reads the saved state back. The helpers keep
// no state. Main thread only.

#include "engine/sound/SoundHandle.h"
#include "engine/sound/SoundResource.h"
#include "game/logic/HardcodeObject.h"
#include "game/logic/SavedFields.h"

#include <string>
#include <vector>

class cGameObject;
class cLocationForm;

// The base of the click puzzles: the finger over their parts, the hint's
// spot on the part GetHintTarget names (none: no hint), the switch, and the
// entry: the first one finds the parts, every one restores the saved state.
class cClickPuzzle : public cHardcodeObject {
public:
    using cHardcodeObject::cHardcodeObject;

    void GetCursorName(std::string& cursor) override { GetFingerCursor(cursor); }
    bool ShowHint() override;
    void OnEnter() override;
    // The part the hint marks; null when the puzzle gives no hint now.
    virtual cGameObject* GetHintTarget() = 0;
    // The fields SyncState walks: written while the puzzle is switched on
    // (nothing else), read back when there is a text. The puzzles that keep
    // another layout override both.
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

protected:
    // Looks the puzzle's parts up below the root (PartsRoot); called once,
    // on the first entry, before the saved state is read.
    virtual void FindParts(cGameObject* /*root*/) {}
    // The one function that both writes the puzzle's saved fields and reads
    // them back (cSavedFieldsSync); reading takes at most SavedFieldCount
    // fields.
    virtual void SyncState(cSavedFieldsSync& /*state*/) {}
    virtual size_t SavedFieldCount() const { return 0; }
    // The location variable that switches the puzzle on and the value it
    // must hold; without one the puzzle is always on.
    void SetSwitch(const char* variable, const char* value) {
        m_switchVariable = variable;
        m_switchValue = value;
    }
    bool IsSwitchedOn();

private:
    bool m_partsFound = false;
    const char* m_switchVariable = nullptr;
    const char* m_switchValue = nullptr;
};

// The left button went down this frame (the toolkit's LeftButtonWentDown).
bool IsClickPressed();
// The pick ray meets the part's own collision model. False for null.
bool IsPartHit(cGameObject* part);
// The named animation from its start on the part's keyframe and visual
// animators (the toolkit's PlayAnimationOn); null is ignored.
void PlayPartAnimation(cGameObject* part, const std::string& name);
// The same, run backwards from its end (the keyframe clip reversed).
void PlayPartAnimationBackwards(cGameObject* part, const std::string& name);
// The part posed at the end of the named animation and left there, stopped
// (the toolkit's ShowAnimationEnd).
void PosePartAtEnd(cGameObject* part, const std::string& name);
// Plays once at full volume; an empty handle plays nothing.
void PlayPuzzleSound(const cSoundHandle& sound);
// The hint button marks the part's picture (a spot). False without a part or
// without a hint button installed (game/logic/HintRole.h).
bool ShowHintOnPart(cGameObject* part);
// The event goes to the location's record; nothing outside a location.
void RaiseLocationEvent(cLocationForm* location, const std::string& name);

// Depth first, pre-order: every descendant of the root whose name begins
// with the prefix.
void CollectDescendantsStartingWith(cGameObject* root, const std::string& prefix,
                                    std::vector<cGameObject*>& out);
// The numbered sets of parts below the root: set n (from 1) holds the
// descendants named each prefix + n, in the prefixes' order. The sets end
// before the first number for which one of them is missing.
std::vector<std::vector<cGameObject*>> FindNumberedParts(cGameObject* root,
                                                         const std::vector<std::string>& prefixes);
// Where a puzzle looks its parts up (the toolkit's PuzzleSearchRoot): its
// location form, or outside a location (a bench) the topmost ancestor.
cGameObject* PartsRoot(cGameObject* puzzle, cLocationForm* location);
