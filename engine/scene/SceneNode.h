#pragma once
// The records of a compiled scene model (SceneModel.h): nodes, motions,
// properties and clips. Each holds the fields of its stored record; nodes and
// clips also hold a link to the owning model, which the stored record only
// reserves a 32-bit slot for (pointers are 8 bytes here), so the link lives
// outside the stored layout and is set when a model is complete.
//
// Strings are referred to by string index; -1 means none and reads as "".

#include "core/Matrix.h"

#include <cstdint>
#include <span>

class cSceneModel;

// A node's local colour; white when the source gives none.
struct sSceneColour {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// When a node is built: always, or only with (without) the effect path.
enum eSceneCondition { SCENE_ALWAYS = 0, SCENE_MUST_BE = 1, SCENE_MUST_NOT_BE = 2 };

// An animation of the object's visual and the speed it plays at.
struct cSceneMotion {
    int32_t name = -1;
    float speed = 1.0f;
};

// One free attribute, given to the object's attribute setter when it is built.
struct cSceneProperty {
    int32_t name = -1;
    int32_t value = -1;
};

// A named cut of the node's keyframe animation.
struct cSceneClip {
    const cSceneModel* model = nullptr;
    int32_t name = -1;
    float first = 0.0f;   // start time in seconds
    float last = 0.0f;    // end time in seconds; below first plays backwards
    float length = 0.0f;  // playing time in seconds
    bool loop = false;

    const char* GetName() const;
};

struct cSceneNode {
    const cSceneModel* model = nullptr;
    // Index ranges [first, end) into the model's arrays. Children are
    // contiguous and always come after their parent.
    uint32_t firstChild = 0, endChild = 0;
    uint32_t firstMotion = 0, endMotion = 0;
    uint32_t firstProperty = 0, endProperty = 0;
    uint32_t firstClip = 0, endClip = 0;
    int32_t name = -1;
    int32_t type = -1;       // object type keyword
    int32_t modelName = -1;  // the "model" attribute
    int32_t motion = -1;     // keyframe binding "<scene file>.<object>", lower case
    uint32_t matrix = 0;
    uint32_t colour = 0;
    uint32_t condition = SCENE_ALWAYS;
    bool visible = true;
    bool enable = true;

    // Reads through the owning model; valid once the model is complete (every
    // node of a model from SceneCompiler.h, SceneModelReader.h or a
    // cSceneResource is).
    const char* GetName() const;
    const char* GetType() const;
    const char* GetModelName() const;
    const char* GetMotion() const;
    const cMatrix& GetMatrix() const;
    const sSceneColour& GetColour() const;
    uint32_t GetChildCount() const { return endChild - firstChild; }
    std::span<const cSceneNode> GetChildren() const;
    std::span<const cSceneMotion> GetMotions() const;
    std::span<const cSceneProperty> GetProperties() const;
    std::span<const cSceneClip> GetClips() const;
    // The string of a property, motion or clip name of this node's model.
    const char* GetString(int32_t index) const;
};
