#pragma once
// Where a laid-out text lands inside its box, and the check that tells when
// it leaves the box. A text that runs past its box (a word wider than the
// box, more lines than the box is high) is an authoring fault the player
// sees as a cut or overlapping line: the check logs each such layout, so
// that a play-through can prove none is left. It is off unless a test or a
// tool turns it on; it then costs one comparison per layout.
//
// Main thread (texts are laid out where they are drawn).

#include "core/Box.h"

#include <string_view>

struct sIntRect;

// The translation the renderer's Draw gives a text of these bounds and mesh
// flags inside the box (box-local, y up: 0 is the box's bottom edge).
cVector3 TextAlignmentOffset(const sIntRect& box, int meshFlags, const cBox& bounds, bool invertHorizontal);

void SetTextFitCheck(bool on);
bool IsTextFitCheckOn();

// When the check is on, logs a warning naming the owner and the text if the
// placed bounds (box-local, as Draw places them) leave the box by more than
// the glyphs' padding. A box without height is checked across only. True
// when the text fits (or the check is off).
bool CheckTextFits(std::string_view owner, std::u16string_view text, const sIntRect& box, const cBox& placed);

// When the check is on, logs a warning (as a text leaving its box) for a
// text that has no box of its own: it is laid out in the whole screen's box,
// so it lands elsewhere when the window's size changes, and nothing tells
// whether it stays on the bar or plate it is drawn over. True when the text
// has its own box (or is empty, or the check is off).
bool CheckTextHasOwnBox(std::string_view owner, std::u16string_view text, bool ownBox);
