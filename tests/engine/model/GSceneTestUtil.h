#pragma once
// Scenes for the gscene tests, made by the scene writer from a description,
// and the round trip between file bytes and the file's content, through
// which tests damage one field at a time.

#include "engine/model/SceneFormat.h"
#include "tools/scene_writer/SceneWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

// One of everything the writer makes: quads, a mesh stored with a
// declaration (colour and two texture sets), key times and a clip, an
// indexed triangle-list hit shape, an outline and an object animation.
inline constexpr const char* kRoomScene = R"(
texture wall 64 32
texture door 16 32
quad wall texture=wall at=0,0,10
quad door texture=door at=20,0,5 address=clamp,wrap
mesh marker format=xyz|diffuse|tex2 declaration
  vertex 0 0 0 ff112233 0 0 0.5 0.5
  vertex 1 0 0 80ffffff 1 0 1 0.5
  vertex 1 1 0 ff000000 1 1 1 1
  triangle 0 1 2
  material stage=wall:clamp stage=mask
end
keytimes marker 0 0.5 1
clip marker open start=0 end=1 length=2 loop
hitshape door triangles
  point 20 0 5
  point 36 0 5
  point 36 32 5
  point 20 32 5
  triangle 0 1 2
  triangle 0 2 3
end
hitshape key outline
  point 0 0 0
  point 4 0 0
  point 4 2 0
  point 0 2 0
end
animation door
  key 0 position=0,0,0 rotation=0,0,0,1 scale=1,1,1 colour=1,1,1,1
  key 2 position=5,0,0 rotation=0,0,0.7071,0.7071 scale=2,2,2 colour=1,1,1,0
end
)";

inline std::vector<uint8_t> BuildScene(std::string_view text) {
    std::string error;
    std::vector<uint8_t> bytes = BuildSceneFromText(text, &error);
    EXPECT_TRUE(error.empty()) << error;
    return bytes;
}

// The content of well-formed bytes (little-endian).
inline sSceneFile ParseScene(const std::vector<uint8_t>& bytes) {
    cSceneInput in(bytes, "test.gscene");
    sSceneFile file;
    EXPECT_TRUE(ReadSceneFile(in, file));
    return file;
}
