#pragma once
// The byte-order conversion of gscene files for the pack writer.

#include <string>

class cStream;

// Reads a whole gscene file from the input's position to its end and writes
// it to the output in the same layout: unchanged while the process-wide
// byte-swap flag is clear, with every 2- and 4-byte field reversed (the
// floats of the vertex data element by element, packed colours and bytes
// kept) while it is set. A file already converted for the other byte order
// is recognised and converted back, so converting twice gives the input.
// A short or damaged file is refused with one logged error naming `name`:
// nothing is written and the result is false.
bool ConvertSceneFile(cStream& input, cStream& output, const std::string& name = "gscene");
