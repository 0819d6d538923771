#pragma once
// The text description the magic_writer tool turns into an effect file of our
// particle library (platform/particles). One statement per line, "#" starts a
// comment line, words separated by blanks:
//
//   emitter NAME            starts an emitter (the first statement)
//   duration MS             one emission cycle, > 0
//   loop 0|1
//   rate PER_SECOND         0 to 10000
//   life MS                 each particle's life, > 0
//   speed UNITS_PER_SECOND
//   spread DEGREES
//   gravity UNITS_PER_S2
//   size START END
//   color START END         ARGB in hexadecimal (FFFFFFFF)
//   intense 0|1             additive blending
//   texture_index N
//   seed N
//   texture FILE            repeated for each texture, in order
//
// Numbers go through core's strict reader.

#include "platform/particles/EffectFormat.h"

#include <string>

// Fills effect from the text; false with error ("line N: ...") when it is
// not a valid description.
bool ReadEffectDescription(const std::string& text, sEffectFile& effect, std::string& error);
