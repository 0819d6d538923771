// Which stage setups make every fragment's alpha 1.0, so that an alpha test
// can be left out of the program without changing a pixel.

#include "platform/gpu/GlShaderGen.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The alpha half of one texture stage; KeyOf fills in the colour half itself.
struct sStage {
    uint8_t op;
    uint8_t arg1;
    uint8_t arg2;
};

// Builds a program key with one active stage per entry. The colour setup is the same for each
// stage, so the cases differ only in how alpha is made. The list must not be longer than
// key.stages, as the index isn't checked.
sGlProgramKey KeyOf(const std::vector<sStage>& stages) {
    sGlProgramKey key;
    for (size_t i = 0; i < stages.size(); ++i) {
        key.stages[i].colorOp = GPU_TOP_SELECT_ARG1;
        key.stages[i].colorArg1 = GPU_TA_TEXTURE;
        key.stages[i].alphaOp = stages[i].op;
        key.stages[i].alphaArg1 = stages[i].arg1;
        key.stages[i].alphaArg2 = stages[i].arg2;
    }
    key.activeStages = static_cast<uint8_t>(stages.size());
    key.alphaFunc = GPU_CMP_GREATER_EQUAL;
    return key;
}

}  // namespace

TEST(SolidAlphaTest, FollowsTheAlphaThroughTheStages) {
    const uint8_t tex = GPU_TA_TEXTURE, diffuse = GPU_TA_DIFFUSE, factor = GPU_TA_TFACTOR,
                  cur = GPU_TA_CURRENT;
    struct sCase {
        const char* what;
        std::vector<sStage> stages;
        bool solidTexture, solidFactor, solidDiffuse;
        bool expected;
    };
    // A product is 1.0 only if both terms are, while a sum is clamped at 1.0, so one solid term is
    // enough. The complement of a solid alpha is 0. A disabled alpha operation at stage 0 leaves
    // the diffuse alpha, so solidDiffuse decides there. The last case expects false although both
    // its arguments are solid: an operation that isn't followed has to count as not solid, which
    // keeps the alpha test in the program.
    const sCase kCases[] = {
        {"solid texture", {{GPU_TOP_SELECT_ARG1, tex, 0}}, true, false, false, true},
        {"texture with transparent texels", {{GPU_TOP_SELECT_ARG1, tex, 0}}, false, true, true, false},
        {"texture times solid factor", {{GPU_TOP_MODULATE, tex, factor}}, true, true, false, true},
        {"texture times a fading factor", {{GPU_TOP_MODULATE, tex, factor}}, true, false, true, false},
        {"texture times vertex colours", {{GPU_TOP_MODULATE, tex, diffuse}}, true, true, false, false},
        {"complement of a solid texture",
         {{GPU_TOP_SELECT_ARG1, uint8_t(tex | GPU_TA_COMPLEMENT), 0}},
         true,
         true,
         true,
         false},
        {"alpha off: the diffuse alpha", {{GPU_TOP_DISABLE, tex, 0}}, true, true, true, true},
        {"alpha off over vertex colours", {{GPU_TOP_DISABLE, tex, 0}}, true, true, false, false},
        {"sum with one solid term", {{GPU_TOP_ADD, diffuse, factor}}, false, true, false, true},
        {"second stage keeps the first's",
         {{GPU_TOP_SELECT_ARG1, tex, 0}, {GPU_TOP_SELECT_ARG1, cur, 0}},
         true,
         false,
         false,
         true},
        {"an operation not followed",
         {{GPU_TOP_BLEND_TEXTURE_ALPHA, factor, factor}},
         true,
         true,
         true,
         false},
    };
    for (const sCase& c : kCases) {
        sSolidAlphaInputs inputs;
        // Each texture slot gets the same answer, so a case needs only one flag however many
        // stages it has.
        for (bool& texture : inputs.texture)
            texture = c.solidTexture;
        inputs.factor = c.solidFactor;
        inputs.diffuse = c.solidDiffuse;
        EXPECT_EQ(MakesSolidAlpha(KeyOf(c.stages), inputs), c.expected) << c.what;
    }
}

// The question is whether alpha 255 passes the comparison with ref. GREATER passes against 254 but
// not against 255, and LESS against 255 fails because the two are equal. If a failing test were
// left out, fragments that should be dropped would be drawn.
TEST(SolidAlphaTest, OnlyTestsThatPassAlpha255AreLeftOut) {
    struct sCase {
        uint8_t func;
        uint32_t ref;
        bool passes;
    };
    const sCase kCases[] = {
        {GPU_CMP_GREATER_EQUAL, 1, true}, {GPU_CMP_GREATER, 255, false}, {GPU_CMP_GREATER, 254, true},
        {GPU_CMP_EQUAL, 255, true},       {GPU_CMP_LESS, 255, false},    {GPU_CMP_NOT_EQUAL, 255, false},
        {GPU_CMP_NEVER, 0, false},        {GPU_CMP_ALWAYS, 0, true},
    };
    for (const sCase& c : kCases)
        EXPECT_EQ(AlphaTestPassesSolid(c.func, c.ref), c.passes) << int(c.func) << " against " << c.ref;
}
