// The scene writer: descriptions it refuses, quads sized from PNG headers,
// materials with several stages, hit shapes and animation channels as the
// records the loader reads.

#include "tests/engine/model/GSceneTestUtil.h"
#include "tests/support/TempFolder.h"
#include "tools/texture_fixtures/FixtureImages.h"

#include <gtest/gtest.h>

#include <cstring>

#include <functional>

namespace {

TEST(SceneWriterTest, BadDescriptionsNameTheirLine) {
    // The error is a fragment that may appear anywhere in the message, so the rest of the wording
    // can change without breaking a case.
    struct Case {
        const char* text;
        const char* error;
    };
    const Case kCases[] = {
        {"bogus", "line 1: unknown statement"},
        {"\nquad a texture=t", "line 2: a quad needs texture= and at="},
        {"quad a texture=t at=0,0", "line 1: at=X,Y,Z"},
        {"quad a texture=unsized at=0,0,0", "line 1: size of texture \"unsized\" unknown"},
        {"mesh m\nvertex 1 2\nend", "line 2: vertex takes 5 values"},
        {"mesh m format=xyz|bogus\nend", "line 1: format="},
        {"mesh m\n", "block not closed"},
        {"end", "without a block"},
        {"mesh m format=xyz\nvertex 0 0 0\ntriangle 0 1 2\nend",
         "line 1: mesh \"m\": triangle corner 1 of 1"},
        {"mesh m format=xyz\nvertex 0 0 0\nmaterial triangles=0,2\nend", "material triangles outside"},
        {"mesh m format=xyz|diffuse\nvertex 0 0 0 red\nend", "vertex colour"},
        {"hitshape h outline\npoint 0 0 0\npoint 1 0 0\nend", "an outline needs three corners"},
        {"hitshape h outline\ntriangle 0 1 2\nend", "line 2: an outline has no triangles"},
        {"hitshape h triangles\npoint 0 0 0\ntriangle 0 1 2\nend", "corner 1 of 1 points"},
        {"animation a\nkey 0 position=1,1,1\nkey 1\nend", "every key gives the same channels"},
        {"animation a\nkey 1\nkey 0\nend", "must not decrease"},
        {"clip nowhere c start=0", "a mesh or quad named before"},
        {"texture t 4", "line 1: texture NAME WIDTH HEIGHT"},
        {"quad a texture=t at=0,0,0 size=0,4", "size=W,H (positive)"},
        {"quad a texture=t at=0,0,0 size=4,4 address=clamp", "address=U,V"},
        {"quad a texture=t at=0,0,0 size=4,4 tint=red", "unknown quad option \"tint=red\""},
        {"mesh m smooth\nend", "unknown mesh option \"smooth\""},
        {"mesh m\nedge 0 1\nend", "line 2: unknown mesh statement \"edge\""},
        {"mesh m\nvertex 0 0 0 0 x\nend", "vertex texture coordinates"},
        {"mesh m\nmaterial triangles=1\nend", "triangles=FIRST,COUNT"},
        {"mesh m\nmaterial stage=t:clamp:wrap:clamp\nend", "stage=TEXTURE[:U[:V]]"},
        {"mesh m\nmaterial stage=t:sideways\nend", "stage address"},
        {"mesh m\nmaterial shiny\nend", "unknown material option"},
        {"mesh m\nend now", "line 2: \"end\" takes nothing"},
        {"hitshape h circle", "hitshape NAME triangles|outline"},
        {"hitshape h triangles\npoint 0 0\nend", "line 2: point X Y Z"},
        {"hitshape h triangles\ncorner 0 0 0\nend", "unknown hit shape statement"},
        {"animation", "animation NAME"},
        {"animation a\nend", "animation \"a\" has no keys"},
        {"animation a\nframe 0\nend", "line 2: key TIME"},
        {"animation a\nkey soon\nend", "key time: a number"},
        {"animation a\nkey 0 position=1,1\nend", "bad key value \"position=1,1\""},
        {"mesh m\nend\nkeytimes m 0 later", "line 3: key time: a number"},
        {"mesh m\nend\nclip m c speed=2", "bad clip option \"speed=2\""},
        {"morph nowhere position", "morph MESH position|normal|texN"},
        {"mesh m\nend\nmorph m colour", "morph element"},
        {"mesh m\nend\nmorph m position\nkey 1,2\nend", "line 4: morph value: X,Y,Z"},
        {"mesh m\nend\nmorph m tex1\nkey 1,2,3\nend", "morph value: U,V"},
        {"mesh m format=xyz\nend\nmorph m tex1\nend", "lack that element"},
        {"mesh m format=xyz\nvertex 0 0 0\nend\nkeytimes m 0 1\nmorph m position\nkey 1,1,1\nend",
         "1 keys for 2 key times"},
        {"mesh m format=xyz\nvertex 0 0 0\nend\nkeytimes m 0\nmorph m position\nkey 1,1,1 2,2,2\nend",
         "at most one per vertex"},
        {"mesh m\nend\nmorph m position\nframe 1\nend", "line 4: key VALUE"},
        {"frames nowhere step=1,1 count=1 perrow=1", "frames MESH"},
        {"mesh m\nend\nframes m step=1,1 count=0 perrow=1", "frames MESH"},
        {"mesh m\nend\nframes m step=1 count=2 perrow=1", "bad frames option \"step=1\""},
        {"mesh m\nend\nframes m step=1,1 count=2 perrow=1\nskin m\nend", "one kind of animation"},
        {"skin nowhere", "skin MESH"},
        {"mesh m\nend\nskin m\nbone b size=2\nend", "bad bone option \"size=2\""},
        {"mesh m\nend\nskin m\nbone b parent=c\nend", "no bone \"c\""},
        {"mesh m\nend\nskin m\nbone b\nbone b\nend", "named twice"},
        {"mesh m\nend\nskin m\nbone a parent=b\nbone b parent=a\nend", "parents form a loop"},
        {"mesh m\nend\nskin m\nbone a scale=0,1,1\nend", "flat bind pose"},
        {"mesh m\nend\nskin m\nbone a\ninfluence a 0\nend", "influence BONE VERTEX:WEIGHT"},
        {"mesh m\nend\nskin m\nbone a\ninfluence a 3:1\nend", "influence on vertex 3 of 0"},
        {"mesh m\nend\nskin m\nbone a\ninfluence b 0:1\nend", "no bone \"b\""},
        {"mesh m\nend\nkeytimes m 0 1\nskin m\nbone a\ntrack a position=0,0,0\nend",
         "track of \"a\" has 1 keys for 2 key times"},
        {"mesh m\nend\nskin m\nbone a\ntrack a rotation=0,0,1\nend", "bad track option"},
        {"mesh m\nend\nskin m\njoint a\nend", "skin statements"},
        {"mesh m format=normal\nend\nskin m\nend", "have no position"},
    };
    for (const Case& c : kCases) {
        // A new string for each case, so a message from an earlier one cannot satisfy the search.
        std::string error;
        // The builder reports a refusal by returning no bytes and filling in the error.
        EXPECT_TRUE(BuildSceneFromText(c.text, &error).empty()) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
    }
}

TEST(SceneWriterTest, QuadsAreSizedFromTheirPngFiles) {
    cTempFolder folder;
    folder.WriteFile("textures/door.png", MakePng(20, 40, true));
    folder.WriteFile("textures/fake.png", "not a picture at all, only text");
    std::string error;
    // The first quad has no size, so it must come from the picture in the given folder; the second
    // uses the same picture but gives its own size.
    const sSceneFile file = ParseScene(
        BuildSceneFromText("quad door texture=door at=1,2,3\nquad big texture=door at=0,0,0 size=5,6", &error,
                           folder / "textures"));
    // Everything below reads the meshes by position, so the test stops here if the text was
    // refused.
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(file.arrays.meshes.size(), 2u);
    EXPECT_EQ(file.arrays.meshes[0].boxMin, cVector3(1, 2, 3));
    // The position is the corner with the smallest coordinates, and one texel is one unit: 1 + 20
    // = 21 and 2 + 40 = 42. The quad is flat, so z stays 3.
    EXPECT_EQ(file.arrays.meshes[0].boxMax, cVector3(21, 42, 3));
    // A size in the text wins over the 20 by 40 picture.
    EXPECT_EQ(file.arrays.meshes[1].boxMax, cVector3(5, 6, 0));
    EXPECT_EQ(file.vertexBuffers[0].fvf, FVF_XYZ | FVF_TEX1);

    // The file exists and has the right extension but holds plain text, so the refusal must come
    // from its content. The missing file below fails earlier, when it is opened.
    EXPECT_TRUE(BuildSceneFromText("quad q texture=fake at=0,0,0", &error, folder / "textures").empty());
    EXPECT_NE(error.find("is not a PNG file"), std::string::npos) << error;
    EXPECT_TRUE(BuildSceneFromText("quad q texture=missing at=0,0,0", &error, folder / "textures").empty());
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
    // A header of width 0 (big-endian at byte 16).
    std::string empty = MakePng(20, 40, true);
    // A PNG starts with an 8 byte signature, then the header chunk's 4 byte length and 4 byte
    // type, so the width is at byte 16 and the height at 20. Four bytes replace four, which keeps
    // the rest in place. The chunk's checksum is not updated, so the expected message also relies
    // on the size being judged without it.
    empty.replace(16, 4, std::string(4, '\0'));
    folder.WriteFile("textures/empty.png", empty);
    EXPECT_TRUE(BuildSceneFromText("quad q texture=empty at=0,0,0", &error, folder / "textures").empty());
    EXPECT_NE(error.find("declares an empty picture"), std::string::npos) << error;
}

// A frame clear in its middle is drawn as its edge band; a picture whose
// transparent texels lie along its edges, as its opaque inside.
TEST(SceneWriterTest, QuadsDrawnAsTheirEdgeBandOrTheirInside) {
    std::string error;
    // Both quads give their size, so no texture folder is needed and no picture is read.
    const sSceneFile file =
        ParseScene(BuildSceneFromText("quad frame texture=t at=0,0,0 size=100,50 edge=10\nquad inside "
                                      "texture=t at=0,0,0 size=100,50 inset=10",
                                      &error, {}));
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_EQ(file.arrays.meshes.size(), 2u);
    // One vertex buffer of xyz and one texture set (20 bytes a vertex): the
    // band's 8 corners, then the inside's 4.
    ASSERT_EQ(file.vertexData[0].size(), 12u * 20);
    // Cutting out the middle leaves the outer corners alone, so the band's box is that of the full
    // quad.
    EXPECT_EQ(file.arrays.meshes[0].boxMax, cVector3(100, 50, 0));
    // The inset moves each side in by 10: x runs from 10 to 100 - 10 = 90 and y from 10 to 50 - 10
    // = 40.
    EXPECT_EQ(file.arrays.meshes[1].boxMin, cVector3(10, 10, 0));
    EXPECT_EQ(file.arrays.meshes[1].boxMax, cVector3(90, 40, 0));
    // The inside's top left corner shows the texel a tenth in and a fifth down.
    float corner[5] = {};
    // Skips the band's 8 vertices of 20 bytes to reach the inside's first one. Its five floats are
    // x, y, z, u and v, so the texture coordinates are at 3 and 4.
    std::memcpy(corner, file.vertexData[0].data() + 8 * 20, sizeof corner);
    // The coordinates are the inset over the full size, 10 / 100 and 10 / 50, so the picture keeps
    // its scale when its edges are cut off.
    EXPECT_FLOAT_EQ(corner[3], 0.1f);
    EXPECT_FLOAT_EQ(corner[4], 0.2f);
    // The band's four sides, each two triangles turning as a quad's do
    // (outer corners 0-3 and inner 4-7, both clockwise from the top left),
    // then the inside's two.
    const std::vector<uint16_t> kBand = {0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5,
                                         2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7};
    // Both quads share one index buffer: 24 indices for the band and 6 for the inside. The check
    // also keeps the slice of 24 below within the buffer.
    ASSERT_GE(file.indexData[0].size(), kBand.size() + 6);
    EXPECT_EQ(std::vector<uint16_t>(file.indexData[0].begin(), file.indexData[0].begin() + 24), kBand);

    // An edge of 25 on both sides uses up the height of 50 and leaves no hole. Edge and inset
    // exclude each other, and an inset of 0 cuts nothing off.
    for (const char* wrong : {"quad q texture=t at=0,0,0 size=100,50 edge=25",
                              "quad q texture=t at=0,0,0 size=100,50 edge=5 inset=5",
                              "quad q texture=t at=0,0,0 size=100,50 inset=0"}) {
        EXPECT_TRUE(BuildSceneFromText(wrong, &error, {}).empty()) << wrong;
        EXPECT_FALSE(error.empty()) << wrong;
    }
}

// Reads the written file back and follows the ranges from record to record, as a consumer would,
// because a wrong first index can hide behind correct counts.
TEST(SceneWriterTest, DescriptionsBecomeTheRecordsTheLoaderReads) {
    const sSceneFile file = ParseScene(BuildScene(R"(
mesh two format=xyz|normal
  vertex 0 0 0  0 0 -1
  vertex 1 0 0  0 0 -1
  vertex 1 1 0  0 0 -1
  vertex 0 1 0  0 0 -1
  triangle 0 1 2
  triangle 0 2 3
  material triangles=0,1 stage=a:clamp:wrap stage=b
  material triangles=1,1 stage=c stage=d:7
end
hitshape loose triangles
  point 0 0 0
  point 2 0 0
  point 0 3 0
  point 5 5 -1
  point 6 5 -1
  point 5 6 -1
end
animation fade
  key 0 colour=1,1,1,1
  key 0.5 colour=1,1,1,0
end
)"));
    const sSceneArrays& a = file.arrays;
    ASSERT_EQ(a.materials.size(), 2u);
    // Start indices count in the index buffer; a stage without its own
    // address record before one that has it wraps.
    EXPECT_EQ(a.materials[0].startIndex, 0u);
    // The second material starts at triangle 1, which is index 1 * 3 = 3.
    EXPECT_EQ(a.materials[1].startIndex, 3u);
    EXPECT_EQ(a.materials[1].triangleCount, 1u);
    const auto first = SceneSlice(a.stageAddresses, a.materials[0].stageAddresses);
    // Two stages but one address record: the last stage gives no address, so none is written for
    // it.
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].addressU, kSceneAddressClamp);
    // Wrap is stored as 0, the same value a stage gets when it has no address of its own.
    EXPECT_EQ(first[0].addressV, 0u);
    const auto second = SceneSlice(a.stageAddresses, a.materials[1].stageAddresses);
    // Stage c gives no address but stage d does, so c needs a filler record to keep d's at
    // position 1, where it lines up with its texture.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].addressU, 0u);
    // The text gives a single address, 7, and V takes it as well as U.
    EXPECT_EQ(second[1].addressV, 7u);
    const auto textures = SceneSlice(a.textureNames, a.materials[1].textures);
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_STREQ(a.GetName(textures[1]), "d");
    EXPECT_EQ(a.meshes[0].boxMax, cVector3(1, 1, 0));
    EXPECT_EQ(file.vertexBuffers[0].fvf, FVF_XYZ | FVF_NORMAL);
    // Four vertices of 24 bytes: three floats of position and three of normal.
    EXPECT_EQ(file.vertexData[0].size(), 4u * 24);

    // Without triangle lines the points are taken three by three.
    ASSERT_EQ(a.hitShapes.size(), 1u);
    EXPECT_TRUE(a.hitShapes[0].indices.IsEmpty());
    EXPECT_EQ(a.hitShapes[0].positions.Size(), 6u);
    // The box covers both triangles: x and y run from 0 in the first to 6 in the second, and z
    // from -1 in the second to 0 in the first.
    EXPECT_EQ(a.hitShapes[0].boxMin, cVector3(0, 0, -1));
    EXPECT_EQ(a.hitShapes[0].boxMax, cVector3(6, 6, 0));

    // Only the channels the keys give.
    ASSERT_EQ(a.objectAnimations.size(), 1u);
    const cSceneObjectAnimation& fade = a.objectAnimations[0];
    EXPECT_TRUE(fade.positions.IsEmpty() && fade.rotations.IsEmpty() && fade.scales.IsEmpty());
    ASSERT_EQ(fade.colours.Size(), 2u);
    // The fourth component is the alpha, which the second key of the fade sets to 0.
    EXPECT_EQ(a.float4s[fade.colours.first + 1].w, 0.0f);
    EXPECT_EQ(a.keyTimes[fade.keyTimes.first + 1], 0.5f);
}

// Covers the three kinds of mesh animation in one file. Each mesh is followed through its kind and
// index to the record it plays, and from there through ranges down to single values. The size
// assertions on the way keep a wrong index from reading outside an array.
TEST(SceneWriterTest, AnimationsBecomeTheRecordsTheLoaderReads) {
    const sSceneFile file = ParseScene(BuildScene(R"(
mesh m format=xyz|tex1
  vertex 0 0 0 0 0
  vertex 1 0 0 1 0
  vertex 1 1 0 1 1
  triangle 0 1 2
end
keytimes m 0 1
morph m position
  key 0,0,0 1,0,0
  key 0,1,0 1,1,0
end
morph m tex1
  key 0,0 1,0 1,1
  key 0.5,0 1,0.5 0,0
end
quad q texture=t at=0,0,0 size=4,4
frames q step=0.25,0.5 count=6 perrow=4
mesh s format=xyz
  vertex 0 0 0
  vertex 2 0 0
end
keytimes s 0 1
skin s
  bone tip parent=root position=2,0,0
  bone root position=1,0,0
  influence tip 1:1
  influence root 0:1
  track tip position=2,0,0;2,1,0
end
)"));
    const sSceneArrays& a = file.arrays;
    ASSERT_EQ(a.meshes.size(), 3u);

    const cSceneMesh& morph = a.meshes[0];
    EXPECT_EQ(morph.animationKind, GSCENE_ANIMATION_MORPH);
    ASSERT_LT(morph.animationIndex, a.morphAnimations.size());
    // A morph animation is nothing but a range of channels; each channel has a range of keys, and
    // each key a range of values.
    const sSceneRange channels = a.morphAnimations[morph.animationIndex];
    ASSERT_EQ(channels.Size(), 2u);
    // The channels keep the order of the two morph blocks in the text, positions before texture
    // coordinates.
    const cSceneMorphChannel& positions = a.morphChannels[channels.first];
    const cSceneMorphChannel& uvs = a.morphChannels[channels.first + 1];
    EXPECT_EQ(positions.kind, 0u);
    EXPECT_EQ(uvs.kind, 3u);
    ASSERT_EQ(positions.keys.Size(), 2u);
    const sSceneRange second = a.morphKeys[positions.keys.first + 1];
    // The mesh has three vertices but the key lists two values: a key may cover fewer vertices
    // than the mesh has, never more.
    ASSERT_EQ(second.Size(), 2u);
    EXPECT_EQ(a.float3s[second.first + 1], cVector3(1, 1, 0));
    // Texture coordinates have two components, so this key's range points into the array of pairs
    // and not into the one that holds the positions.
    const sSceneRange uvSecond = a.morphKeys[uvs.keys.first + 1];
    ASSERT_EQ(uvSecond.Size(), 3u);
    EXPECT_EQ(a.float2s[uvSecond.first].x, 0.5f);

    const cSceneMesh& sheet = a.meshes[1];
    EXPECT_EQ(sheet.animationKind, GSCENE_ANIMATION_FRAMES);
    ASSERT_LT(sheet.animationIndex, a.frameAnimations.size());
    const cSceneFrameAnimation& frames = a.frameAnimations[sheet.animationIndex];
    EXPECT_EQ(frames.stepU, 0.25f);
    EXPECT_EQ(frames.stepV, 0.5f);
    // Six frames at four a row fill one row and half of a second; the count need not be a multiple
    // of the row.
    EXPECT_EQ(frames.frameCount, 6u);
    EXPECT_EQ(frames.framesPerRow, 4u);

    // The root is stored first, its child after it; the palette keeps the
    // order of the text and holds the inverse of each bone's bind place.
    const cSceneMesh& skinned = a.meshes[2];
    EXPECT_EQ(skinned.animationKind, GSCENE_ANIMATION_SKINNED);
    ASSERT_LT(skinned.animationIndex, a.skins.size());
    const cSceneSkin& skin = a.skins[skinned.animationIndex];
    // The tip names the root as its parent, so one bone is left without a parent.
    ASSERT_EQ(skin.rootBones.Size(), 1u);
    const cSceneBone& root = a.bones[skin.rootBones.first];
    // Bone ids follow the order of the text, where the tip comes first as 0 and the root second as
    // 1. The order in the bone array is different, so a bone's id must not be used as its position
    // there.
    EXPECT_EQ(root.boneId, 1u);
    EXPECT_EQ(root.paletteIndex, 1u);
    EXPECT_EQ(root.bindPosition, cVector3(1, 0, 0));
    ASSERT_EQ(root.children.Size(), 1u);
    EXPECT_EQ(a.bones[root.children.first].boneId, 0u);
    ASSERT_EQ(skin.skinBones.Size(), 2u);
    // The first palette entry belongs to the tip, the first bone in the text, although its record
    // is stored after the root's.
    const cSceneSkinBone& tip = a.skinBones[skin.skinBones.first];
    EXPECT_STREQ(a.GetName(tip.name), "tip");
    // The tip's place is relative to its parent: 1 for the root plus 2 for the tip puts it at x =
    // 3, and the inverse moves back by 3. Leaving the parent out would give -2.
    EXPECT_EQ(tip.inverseBind.GetTranslation(), cVector3(-3, 0, 0));
    ASSERT_EQ(tip.influences.Size(), 1u);
    EXPECT_EQ(a.influences[tip.influences.first].vertex, 1u);
    EXPECT_EQ(a.influences[tip.influences.first].weight, 1.0f);
    // The root has no track line, so it gets no record.
    ASSERT_EQ(skin.boneTracks.Size(), 1u);
    const cSceneBoneTrack& track = a.boneTracks[skin.boneTracks.first];
    EXPECT_EQ(track.boneId, 0u);
    // A channel the track line does not give stays an empty range instead of being filled with
    // default keys.
    EXPECT_TRUE(track.rotationKeys.IsEmpty());
    // Semicolons separate the keys, and their number has to equal the two key times of the mesh.
    ASSERT_EQ(track.positionKeys.Size(), 2u);
    EXPECT_EQ(a.float3s[track.positionKeys.first + 1], cVector3(2, 1, 0));
}

// The writer must refuse content whose records promise more data than the buffers hold, because it
// would otherwise write a file with wrong counts or offsets.
TEST(SceneWriterTest, ContentWithoutItsBufferDataWritesNothing) {
    const sSceneFile room = ParseScene(BuildScene(kRoomScene));
    // Shows that the undamaged room can be written, so the empty results below come from the
    // damage.
    ASSERT_FALSE(SceneFileToBytes(room).empty());
    // In order: a vertex buffer record without its data, vertex data one byte short, index data
    // one index short, and no index data at all.
    const std::function<void(sSceneFile&)> kDamages[] = {
        [](sSceneFile& f) { f.vertexData.pop_back(); },
        [](sSceneFile& f) { f.vertexData[0].pop_back(); },
        [](sSceneFile& f) { f.indexData[0].pop_back(); },
        [](sSceneFile& f) { f.indexData.clear(); },
    };
    for (size_t i = 0; i < std::size(kDamages); ++i) {
        // A fresh copy for each damage, so that they do not add up.
        sSceneFile file = room;
        kDamages[i](file);
        EXPECT_TRUE(SceneFileToBytes(file).empty()) << "damage " << i;
    }
}

}  // namespace
