#pragma once
// Small helpers the puzzle objects share with the rest of the game: text to
// value conversions for state parsers and configuration readers, a string
// splitter, a clamp that takes its bounds in either order, the root a puzzle
// finds its parts under, and playing or posing a part's animation. Also the
// property and variable names more than one puzzle reads. The queries every
// form kind shares (numbered parts, pointer over, any animation playing) are
// engine/scene/FormQueries.h, the left button's edges game/logic/GameHelpers.h.
// No state.
// (The vector normalisation lives with the vector: cVector3::Normalize.)

#include <string>
#include <vector>

class cGameObject;
class cLocationForm;

// The door's property names.
extern const std::string kAnimOpenName;
extern const std::string kAnimAjarName;
extern const std::string kSoundOpenName;
extern const std::string kSoundAjarName;
// Completion variables of two puzzles.
extern const std::string kChessboardDoneName;
extern const std::string kPuppetDressingDoneName;

// True exactly when the whole text is "1" or "true" (no trimming, case
// counts); out gets the same value.
bool ParseBool(const std::string& text, bool& out);
bool ToBool(const std::string& text);
// Appends every maximal run of characters containing none of the delimiters;
// out is not cleared. No empty tokens; an empty delimiter set gives the whole
// (non-empty) text.
void SplitString(const std::string& text, const std::string& delimiters, std::vector<std::string>& out);
// The leading decimal number (sign kept, stops at the first non-digit); 0
// without one.
int StringToInt(const std::string& text);
// value limited to the closed range between the bounds, whichever is larger.
float ClampEitherOrder(float value, float boundA, float boundB);

// The event goes to the location's record; nothing outside a location.
void RaiseLocationEvent(cLocationForm* location, const std::string& name);
// Where a puzzle looks its objects up: its location form, or outside a
// location (a bench) the topmost ancestor of the object.
cGameObject* PuzzleSearchRoot(cGameObject* puzzle, cGameObject* location);
// The named animation from its start on the part's keyframe and visual
// animators; null is ignored.
void PlayPartAnimation(cGameObject* part, const std::string& name);
// The same, run backwards from its end (the keyframe clip reversed).
void PlayPartAnimationBackwards(cGameObject* part, const std::string& name);
// The part posed at the end of the named animation and left there, stopped.
void PosePartAtEnd(cGameObject* part, const std::string& name);
