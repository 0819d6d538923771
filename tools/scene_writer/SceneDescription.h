#pragma once
// The parsed form of a scene description (format in README.md): the objects
// in the order the text gives them, before anything is laid out.

#include "engine/core/Vector.h"
#include "engine/model/SceneFormat.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct cDescVertex {
    cVector3 position;
    cVector3 normal;
    uint32_t colour = 0xFFFFFFFF;  // AARRGGBB
    std::vector<cSceneFloat2> textureSets;
};

struct cDescStage {
    std::string texture;
    std::optional<cSceneStageAddress> address;
};

struct cDescMaterial {
    uint32_t firstTriangle = 0;
    std::optional<uint32_t> triangleCount;  // none: to the last triangle
    std::vector<cDescStage> stages;
};

struct cDescClip {
    std::string name;
    float start = 0.0f, end = 0.0f, length = 0.0f;
    uint32_t flags = 0;
};

// A quad sized from its texture, turned into a mesh when the file is built.
struct cDescQuad {
    std::string texture;
    cVector3 at;                         // the corner of the smallest x and y
    std::optional<std::array<float, 2>> size;
    std::optional<cSceneStageAddress> address;
};

using cDescTriangle = std::array<uint32_t, 3>;

struct cDescMesh {
    int line = 0;
    std::string name;
    uint32_t fvf = FVF_XYZ | FVF_TEX1;
    bool declaration = false;            // stored with a declaration instead of the code
    std::vector<cDescVertex> vertices;
    std::vector<cDescTriangle> triangles;
    std::vector<cDescMaterial> materials;
    std::vector<float> keyTimes;
    std::vector<cDescClip> clips;
    std::optional<cDescQuad> quad;
};

struct cDescHitShape {
    int line = 0;
    std::string name;
    bool outline = false;
    std::vector<cVector3> points;
    std::vector<cDescTriangle> triangles;  // none: the points three by three
};

struct cDescKey {
    float time = 0.0f;
    std::optional<cVector3> position;
    std::optional<cVector4> rotation;
    std::optional<cVector3> scale;
    std::optional<cVector4> colour;
};

struct cDescAnimation {
    int line = 0;
    std::string name;
    std::vector<cDescKey> keys;
};

struct cSceneDescription {
    std::map<std::string, std::array<uint32_t, 2>> textureSizes;
    std::vector<cDescMesh> meshes;
    std::vector<cDescHitShape> hitShapes;
    std::vector<cDescAnimation> animations;
};

// False with "line N: ..." in error when the text is not a description.
bool ParseSceneDescription(std::string_view text, cSceneDescription& description, std::string& error);
