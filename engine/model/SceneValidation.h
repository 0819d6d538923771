#pragma once
// The checks behind ReadSceneFile and ValidateSceneFile (SceneFormat.h).
// Each returns a description of the first fault found, empty when there is
// none; the caller logs it once, with the file's name in front.

#include "engine/model/SceneFormat.h"

#include <cstddef>
#include <string>

// One vertex-buffer record: its declaration range, its elements (or its
// format code) and the vertex size they make. Needs only the buffer arrays,
// so it runs before the vertex data are read.
std::string FindVertexBufferFault(const sSceneFile& file, size_t index);

// Every count, range and index of the file against what it refers to.
std::string FindSceneFault(const sSceneFile& file);
