#pragma once
// The parsed form of a scene description (format in README.md): the objects
// in the order the text gives them, before anything is laid out.

#include "core/Vector.h"
#include "engine/model/SceneFormat.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sDescVertex {
    cVector3 position;
    cVector3 normal;
    uint32_t colour = 0xFFFFFFFF;  // AARRGGBB
    std::vector<sSceneFloat2> textureSets;
};

struct sDescStage {
    std::string texture;
    std::optional<cSceneStageAddress> address;
};

struct sDescMaterial {
    uint32_t firstTriangle = 0;
    std::optional<uint32_t> triangleCount;  // none: to the last triangle
    std::vector<sDescStage> stages;
};

struct sDescClip {
    std::string name;
    float start = 0.0f, end = 0.0f, length = 0.0f;
    uint32_t flags = 0;
};

// A quad sized from its texture, turned into a mesh when the file is built.
struct sDescQuad {
    std::string texture;
    cVector3 at;  // the corner of the smallest x and y
    std::optional<std::array<float, 2>> size;
    std::optional<cSceneStageAddress> address;
    // A picture clear in its middle is drawn as the band of this width
    // along its edges only (edge=); a picture whose transparent texels all
    // lie within this width of its edges may be drawn as what is inside the
    // band (inset=), opaque. 0: the whole quad.
    float edge = 0.0f;
    float inset = 0.0f;
};

using cDescTriangle = std::array<uint32_t, 3>;

// One animated vertex element of a morph: kind 0 position, 1 normal, 2 + n
// texture set n (from 1); one list of values per key time (x, y[, z] each, one per
// vertex from the first).
struct sDescMorph {
    int line = 0;
    uint32_t kind = 0;
    std::vector<std::vector<cVector3>> keys;  // texture sets leave z at 0
};

// A sprite sheet: frames in rows, each step a texture translation.
struct sDescFrames {
    float stepU = 0.0f, stepV = 0.0f;
    uint32_t count = 0;
    uint32_t perRow = 0;
};

struct sDescBone {
    std::string name;
    std::string parent;  // empty: a root
    cVector3 position;
    sVector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};
    cVector3 scale{1.0f, 1.0f, 1.0f};
};

struct sDescInfluence {
    std::string bone;
    uint32_t vertex = 0;
    float weight = 0.0f;
};

// The keys of one bone, one per key time of the mesh in each list given.
struct sDescTrack {
    std::string bone;
    std::vector<cVector3> positions;
    std::vector<sVector4> rotations;
    std::vector<cVector3> scales;
};

struct sDescSkin {
    int line = 0;
    std::vector<sDescBone> bones;
    std::vector<sDescInfluence> influences;
    std::vector<sDescTrack> tracks;
};

struct sDescMesh {
    int line = 0;
    std::string name;
    uint32_t fvf = FVF_XYZ | FVF_TEX1;
    bool declaration = false;  // stored with a declaration instead of the code
    std::vector<sDescVertex> vertices;
    std::vector<cDescTriangle> triangles;
    std::vector<sDescMaterial> materials;
    std::vector<float> keyTimes;
    std::vector<sDescClip> clips;
    std::optional<sDescQuad> quad;
    // At most one kind of animation.
    std::vector<sDescMorph> morphs;
    std::optional<sDescFrames> frames;
    std::optional<sDescSkin> skin;
};

struct sDescHitShape {
    int line = 0;
    std::string name;
    bool outline = false;
    std::vector<cVector3> points;
    std::vector<cDescTriangle> triangles;  // none: the points three by three
};

struct sDescKey {
    float time = 0.0f;
    std::optional<cVector3> position;
    std::optional<sVector4> rotation;
    std::optional<cVector3> scale;
    std::optional<sVector4> colour;
};

struct sDescAnimation {
    int line = 0;
    std::string name;
    std::vector<sDescKey> keys;
};

struct sSceneDescription {
    std::map<std::string, std::array<uint32_t, 2>> textureSizes;
    std::vector<sDescMesh> meshes;
    std::vector<sDescHitShape> hitShapes;
    std::vector<sDescAnimation> animations;
};

// False with "line N: ..." in error when the text is not a description.
bool ParseSceneDescription(std::string_view text, sSceneDescription& description, std::string& error);
