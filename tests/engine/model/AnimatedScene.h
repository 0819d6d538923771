#pragma once
// The scene "anim" of the animation controller tests, one mesh of each
// animated kind, and a fixture with it mounted on the recording device:
//  - "wave": a quad (0, 0)..(20, 10) whose vertex 1, the top left corner,
//    moves right by 4 per key time: x = 0, 4, 8 at key times 0, 1, 2, and
//    back to 0 at key time 3. Clips: "swing" key times 0..2 over 2 s,
//    looping; "tick" the same, stepped, not looping; "late" after every key
//    time; "still" at key time 1 with no length, looping.
//  - "sheet": a quad of texture "door", 6 frames in rows of 4, each frame a
//    step of (0.25, 0.5). Clips: "run" frames 0..5 over 1 s, looping;
//    "once" the same, not looping; "hold" frames 2..5 with no length;
//    "past" frames 0..9 over 1 s (past the sheet's last frame).
//  - "strip": a strip (0, 0)..(20, 4) of two bones, "root" at the origin
//    moving vertices 0..3 and "tip" at x = 10 moving vertices 2..5 (2 and 3
//    half each). Clips (over the default second unless a length is set):
//    "lift" (key times 0..2) moves the root up by 10 at key time 1 and back
//    at 2; "bend" (key times 2..4) turns the tip about z by 45 degrees at
//    key time 3 and 90 at 4.

#include "engine/graphics/VertexBuffer.h"
#include "engine/model/AnimationController.h"
#include "engine/model/ModelInstance.h"
#include "tests/engine/model/ModelSceneFolder.h"

#include <cstring>
#include <string_view>
#include <vector>

inline constexpr std::string_view kAnimatedScene = R"(
mesh wave format=xyz|tex1
  vertex 0 0 0 0 1
  vertex 0 10 0 0 0
  vertex 20 10 0 1 0
  vertex 20 0 0 1 1
  triangle 1 2 3
  triangle 1 3 0
  material stage=door
end
keytimes wave 0 1 2 3
morph wave position
  key 0,0,0 0,10,0 20,10,0 20,0,0
  key 0,0,0 4,10,0 20,10,0 20,0,0
  key 0,0,0 8,10,0 20,10,0 20,0,0
  key 0,0,0 0,10,0 20,10,0 20,0,0
end
clip wave swing start=0 end=2 length=2 loop
clip wave tick start=0 end=2 length=2 step
clip wave late start=5 end=6 length=1
clip wave still start=1 end=1 length=0 loop

quad sheet texture=door at=0,0,0 size=16,16
frames sheet step=0.25,0.5 count=6 perrow=4
clip sheet run start=0 end=5 length=1 loop
clip sheet once start=0 end=5 length=1
clip sheet hold start=2 end=5 length=0
clip sheet past start=0 end=9 length=1

mesh strip format=xyz|tex1
  vertex 0 0 0 0 1
  vertex 0 4 0 0 0
  vertex 10 4 0 0.5 0
  vertex 10 0 0 0.5 1
  vertex 20 4 0 1 0
  vertex 20 0 0 1 1
  triangle 1 2 3
  triangle 1 3 0
  triangle 2 4 5
  triangle 2 5 3
  material stage=door
end
keytimes strip 0 1 2 3 4
skin strip
  bone root
  bone tip parent=root position=10,0,0
  influence root 0:1 1:1 2:0.5 3:0.5
  influence tip 2:0.5 3:0.5 4:1 5:1
  track root position=0,0,0;0,10,0;0,0,0;0,0,0;0,0,0
  track tip rotation=0,0,0,1;0,0,0,1;0,0,0,1;0,0,0.3827,0.9239;0,0,0.7071,0.7071
end
clip strip lift start=0 end=2
clip strip bend start=2 end=4
)";

class cAnimatedSceneTest : public cModelRoomTest {
protected:
    void AddScenes(cModelSceneFolder& scenes) override { scenes.AddScene("anim", kAnimatedScene); }
};

// The positions of an instance's drawn vertices after its controller wrote
// the pose, x y z each.
// Positions of the drawn vertices, read through a lock.
inline std::vector<float> DrawnPositions(cModelInstance& instance) {
    std::vector<float> out;
    const auto* vertices = static_cast<const uint8_t*>(instance.LockVertices(eBufferLockKind::ReadOnly));
    if (!vertices)
        return out;
    const uint32_t stride = instance.GetVertexBuffer()->GetStride();
    for (uint32_t i = 0; i < instance.GetEndVertex() - instance.GetFirstVertex(); ++i) {
        float xyz[3];
        std::memcpy(xyz, vertices + i * stride, sizeof(xyz));
        out.insert(out.end(), xyz, xyz + 3);
    }
    instance.UnlockVertices();
    return out;
}

inline std::vector<float> PosedPositions(cModelInstance& instance) {
    if (cAnimationController* controller = instance.GetAnimationController())
        controller->ApplyToVertices(nullptr);
    return DrawnPositions(instance);
}

inline cAnimationPlayParams PlayParams(const char* clip, float fadeIn = 0.0f, float fadeOut = 0.0f) {
    cAnimationPlayParams params;
    params.clipName = clip;
    params.fadeIn = fadeIn;
    params.fadeOut = fadeOut;
    return params;
}
