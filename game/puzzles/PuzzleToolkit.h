#pragma once
// Small helpers the puzzle objects share with the rest of the game: text to
// value conversions for state parsers and configuration readers, a string
// splitter, a clamp that takes its bounds in either order, two object
// queries (a bounding-box pointer test, any animation playing), the left
// button's edges, the root a puzzle finds its objects under, and playing or
// posing an object's animation. Also the property and variable names more
// than one puzzle reads. No state.
// (The vector normalisation lives with the vector: cVector3::Normalize.)

#include <string>
#include <vector>

class cGameObject;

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
// The object's local pick ray meets its local bounding box. False for null.
bool IsMouseOverBounds(cGameObject* object);
// Any animation plays on the object's keyframe or visual animator (over the
// object and its visible descendants). False for null.
bool IsAnyAnimationPlaying(cGameObject* object);
// Always false: the default answer of puzzle operations that do nothing.
bool ReturnFalse();

// The left mouse button went down in this frame (its press edge), went up,
// or is held now. False before the input exists.
bool LeftButtonWentDown();
bool LeftButtonWentUp();
bool LeftButtonHeld();
// Where a puzzle looks its objects up: its location form, or outside a
// location (a bench) the topmost ancestor of the object.
cGameObject* PuzzleSearchRoot(cGameObject* puzzle, cGameObject* location);
// Plays the named animation from its start on the object's keyframe and
// visual animators, and poses the object at its end; null is ignored.
void PlayAnimationOn(cGameObject* object, const std::string& name);
void ShowAnimationEnd(cGameObject* object, const std::string& name);
