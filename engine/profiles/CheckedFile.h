#pragma once
// The checked container of the player's files ("profiles.data" and the
// ".profile" files): [payload length][Adler-32 of the payload][payload], all
// little-endian, so a cut or damaged file is known before any of it is
// parsed. And the one way player files are replaced on disk: the new content
// goes to "temp_file" in the target's folder, is synced, renamed over the
// target, and the folder is synced; the old file is never removed before the
// new one is complete, so a crash at any moment leaves the old or the new
// content, never neither.
//
// Any thread; the functions keep no state.

#include <cstdint>
#include <functional>
#include <string>

class cMemoryStream;
class cStream;

// The name of the temporary file in the target's folder.
constexpr const char* kTempFileName = "temp_file";

// Writes the length and checksum of the payload's whole buffer, then the
// payload. Under the pack command's byte-swap flag the two words are swapped.
void WriteChecked(cMemoryStream& payload, cStream& out);
// Reads a container: false when the input holds fewer than 8 bytes, fewer
// payload bytes than the stored length, or the checksum differs; otherwise
// the payload is in out, positioned at its start.
bool ReadChecked(cStream& in, cMemoryStream& out);

// Replaces the file at path with what write produces (see the top of the
// file). False, logged, with the old file as it was, when any step fails.
bool ReplaceFile(const std::string& path, const std::function<bool(cStream&)>& write);
// The same with the payload inside the checked container.
bool ReplaceFileChecked(const std::string& path, cMemoryStream& payload);

// The steps of ReplaceFile, in order; the temporary file is written in
// chunks of at most kReplaceWriteChunk bytes, each one a step.
enum class eReplaceStep { Opened, WroteChunk, Synced, Renamed, FolderSynced };
constexpr uint32_t kReplaceWriteChunk = 65536;
using tReplaceStepHook = void (*)(eReplaceStep step);
// Test seam, never set by the game: the hook runs after each step, so a
// test can stop a process at any chosen point of the sequence without
// relying on timing. Null (the default) for none.
void SetReplaceStepHook(tReplaceStepHook hook);
