#pragma once
// What the puzzles that turn, press or toggle their parts one click at a
// time share: the test whether the pick ray meets a part's collision model,
// the press sound, the hint's spot on a part and the location event; with
// them this header brings the play kit every puzzle uses (the numbered
// parts of engine/scene/FormQueries.h, the left button's edges of
// game/logic/GameHelpers.h, playing and posing a part's animation of
// PuzzleToolkit.h). Their saved texts go through the bounded reader and writer every
// puzzle shares (game/logic/SavedFields.h, included here): a puzzle of the
// "," layout walks its fields in one SyncState for both directions. Their base
// `cClickPuzzle` gives the finger cursor, the hint on the part the puzzle
// names, the location variable that switches a puzzle on, and the entry that
// finds the parts once and then reads the saved state back. The helpers keep
// no state. Main thread only.

#include "engine/sound/SoundHandle.h"
#include "engine/sound/SoundResource.h"
#include "engine/scene/FormQueries.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/HardcodeObject.h"
#include "game/logic/SavedFields.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <algorithm>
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
    // Looks the puzzle's parts up below the root (PuzzleSearchRoot); called once,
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

// The pick ray meets the part's own collision model. False for null.
bool IsPartHit(cGameObject* part);
// The pick ray meets the part (the member `part`) of one of the entries: a
// click puzzle's hover over its list of parts.
template <class tEntry>
bool IsAnyPartHit(const std::vector<tEntry>& entries, cGameObject* tEntry::*part) {
    return std::any_of(entries.begin(), entries.end(),
                       [part](const tEntry& entry) { return IsPartHit(entry.*part); });
}
// Plays once at full volume; an empty handle plays nothing.
void PlayPuzzleSound(const cSoundHandle& sound);
// The hint button marks the part's picture (a spot). False without a part or
// without a hint button installed (game/logic/HintRole.h).
bool ShowHintOnPart(cGameObject* part);
