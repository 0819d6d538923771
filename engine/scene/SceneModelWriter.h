#pragma once
// Writes a compiled scene model as a blob (SceneModel.h gives the layout):
// what packs store, and what SceneModelReader.h reads back.

#include <cstdint>
#include <vector>

class cSceneModel;
class cStream;

// The blob's bytes: the header, then the arrays back to back in header order.
// The model links of nodes and clips are stored as 0. Never byte-swapped.
std::vector<uint8_t> SceneModelToBytes(const cSceneModel& model);
// Writes the blob at the stream's position and leaves the stream after it.
// False (logged) when the stream took fewer bytes.
bool WriteSceneModel(cStream& stream, const cSceneModel& model, const char* name);
