#pragma once
// Reads a compiled scene model blob (SceneModel.h gives the layout). Blobs
// come from packs, so nothing in one is trusted: every offset, count, range
// and index is checked before use, children must come after their parent and
// belong to one parent only (so no walk over a model can loop or revisit a
// subtree), and a blob that fails any check is refused whole with one logged
// error naming it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class cSceneModel;

// The model, its records linked to it; null (one error logged, naming
// `name`) for a blob that is short, lies about its arrays or refers outside
// them. Bytes after the arrays are ignored.
std::unique_ptr<cSceneModel> MapSceneModel(std::span<const uint8_t> blob, const std::string& name);
