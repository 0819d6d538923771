/*
 * Turns fixed-function render state into GLSL text. MakeProgramKey squeezes the state that shapes
 * a program into a small byte key, whose hash lets callers cache one program per key; the two
 * Build functions then write the vertex and fragment source from that key alone. Both ask
 * ReadsColor about the same key, so the varyings one declares are those the other reads.
 * MakesSolidAlpha follows the same stage chain without running it, and with AlphaTestPassesSolid
 * tells whether an alpha test could be left out. Nothing here calls GL or keeps state between
 * calls.
 */
#include "platform/gpu/GlShaderGen.h"

namespace {

// Compares the source bits alone, so an argument carrying the complement or alpha-replicate flag
// still counts as reading its source.
bool ArgSelects(uint8_t arg, uint32_t what) {
    return (arg & GPU_TA_SELECT_MASK) == what;
}

// Both arguments count even when the operation ignores one, so SELECT_ARG1 with the texture in
// argument 2 still samples. When this is false, no expression of the stage mentions tex, so the
// fetch can be left out.
bool UsesTexture(const sGlStageKey& s) {
    auto reads = [](uint8_t arg) { return ArgSelects(arg, GPU_TA_TEXTURE); };
    // These two operations read tex.a inside Op even if neither argument names the texture.
    auto opReads = [](uint8_t op) {
        return op == GPU_TOP_BLEND_TEXTURE_ALPHA || op == GPU_TOP_BLEND_TEXTURE_ALPHA_PM;
    };
    bool colorUsed = s.colorOp != GPU_TOP_DISABLE;
    bool alphaUsed = s.alphaOp != GPU_TOP_DISABLE;
    return (colorUsed && (reads(s.colorArg1) || reads(s.colorArg2) || opReads(s.colorOp))) ||
           (alphaUsed && (reads(s.alphaArg1) || reads(s.alphaArg2) || opReads(s.alphaOp)));
}

// Whether the stages read the vertex colour (directly, as the starting
// current value, or as a blend factor) or the specular colour; varyings
// nobody reads cost interpolation on every fragment.
bool ReadsColor(const sGlProgramKey& key, uint32_t which) {
    if (which == GPU_TA_SPECULAR && key.specularAdd)
        return true;
    // With no stages the fragment shader outputs cur as it started, which is the vertex colour.
    if (which == GPU_TA_DIFFUSE && key.activeStages == 0)
        return true;
    for (int i = 0; i < key.activeStages; ++i) {
        const sGlStageKey& s = key.stages[i];
        const uint8_t args[4] = {s.colorArg1, s.colorArg2, s.alphaArg1, s.alphaArg2};
        // Colour argument 1 always counts, since an active stage has a colour operation and Op
        // falls back to its first argument. Counting an argument too many costs one varying;
        // missing one would make the fragment shader use its constant in place of the vertex
        // value.
        const bool used[4] = {true, s.colorOp != GPU_TOP_SELECT_ARG1, s.alphaOp != GPU_TOP_DISABLE,
                              s.alphaOp != GPU_TOP_DISABLE && s.alphaOp != GPU_TOP_SELECT_ARG1};
        for (int k = 0; k < 4; ++k) {
            if (!used[k])
                continue;
            if (ArgSelects(args[k], which))
                return true;
            // Stage 0's current value is the vertex colour.
            if (i == 0 && which == GPU_TA_DIFFUSE && ArgSelects(args[k], GPU_TA_CURRENT))
                return true;
        }
        // Op writes diffuse.a into the text for this blend, at whatever stage it occurs and
        // whatever the arguments are.
        if (which == GPU_TA_DIFFUSE &&
            (s.colorOp == GPU_TOP_BLEND_DIFFUSE_ALPHA || s.alphaOp == GPU_TOP_BLEND_DIFFUSE_ALPHA))
            return true;
        // These cases read cur.a without naming it in an argument: a disabled alpha operation
        // passes it on and the blend uses it as factor. Only at stage 0 is it the vertex alpha;
        // later stages read what the stage before wrote.
        if (i == 0 && which == GPU_TA_DIFFUSE &&
            (s.alphaOp == GPU_TOP_DISABLE || s.colorOp == GPU_TOP_BLEND_CURRENT_ALPHA ||
             s.alphaOp == GPU_TOP_BLEND_CURRENT_ALPHA))
            return true;
    }
    return false;
}

// The value of an argument as a vec4 expression.
std::string Arg(uint8_t arg) {
    std::string base;
    switch (arg & GPU_TA_SELECT_MASK) {
    case GPU_TA_DIFFUSE:
        base = "diffuse";
        break;
    case GPU_TA_CURRENT:
        base = "cur";
        break;
    case GPU_TA_TEXTURE:
        base = "tex";
        break;
    case GPU_TA_TFACTOR:
        base = "uTFactor";
        break;
    case GPU_TA_SPECULAR:
        base = "vSpecular";
        break;
    default:
        base = "cur";
        break;  // temporaries and constants are not offered
    }
    // The parentheses make a swizzle appended later apply to the whole difference, not just to
    // base.
    if (arg & GPU_TA_COMPLEMENT)
        base = "(vec4(1.0) - " + base + ")";
    // Replication comes after the complement, so with both flags a texture alpha of 0.25 gives
    // 0.75 in all four components. The result is still a vec4, to which the caller can append .rgb
    // or .a.
    if (arg & GPU_TA_ALPHA_REPLICATE)
        base = base + ".aaaa";
    return base;
}

// One operation on arguments a1, a2 (expressions of the same type, colour
// or alpha); one and half are the constants 1 and 0.5 of that type.
std::string Op(uint8_t op, const std::string& a1, const std::string& a2, const char* one, const char* half) {
    // The returned text has no outer parentheses, so it suits being assigned to a variable, as
    // BuildFragmentShader does, but not being placed inside a larger expression. Results may leave
    // 0..1; the caller clamps them after each stage.
    switch (op) {
    case GPU_TOP_SELECT_ARG1:
        return a1;
    case GPU_TOP_SELECT_ARG2:
        return a2;
    case GPU_TOP_MODULATE:
        return a1 + " * " + a2;
    case GPU_TOP_MODULATE_2X:
        return "2.0 * " + a1 + " * " + a2;
    case GPU_TOP_MODULATE_4X:
        return "4.0 * " + a1 + " * " + a2;
    case GPU_TOP_ADD:
        return a1 + " + " + a2;
    // Here 0.5 is the neutral value: 0.75 + 0.25 - 0.5 gives 0.5.
    case GPU_TOP_ADD_SIGNED:
        return a1 + " + " + a2 + " - " + half;
    case GPU_TOP_ADD_SIGNED_2X:
        return "2.0 * (" + a1 + " + " + a2 + " - " + half + ")";
    case GPU_TOP_SUBTRACT:
        return a1 + " - " + a2;
    // For inputs in 0..1 this stays in range: 0.5 and 0.5 give 0.75.
    case GPU_TOP_ADD_SMOOTH:
        return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    // The arguments are swapped because mix returns its second operand at factor 1: a factor of 1
    // selects a1, 0 selects a2.
    case GPU_TOP_BLEND_DIFFUSE_ALPHA:
        return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case GPU_TOP_BLEND_TEXTURE_ALPHA:
        return "mix(" + a2 + ", " + a1 + ", tex.a)";
    case GPU_TOP_BLEND_FACTOR_ALPHA:
        return "mix(" + a2 + ", " + a1 + ", uTFactor.a)";
    case GPU_TOP_BLEND_CURRENT_ALPHA:
        return "mix(" + a2 + ", " + a1 + ", cur.a)";
    // Only a2 is scaled; a1 is added whole, as a colour already multiplied by its alpha.
    case GPU_TOP_BLEND_TEXTURE_ALPHA_PM:
        return a1 + " + " + a2 + " * (" + one + " - tex.a)";
    default:
        return a1;  // operations without an equivalent here pass their first argument
    }
}

// The text compares ia, the fragment's alpha rounded to a whole number in 0..255, so uAlphaRef
// must be on that scale too. Working in whole numbers is what makes the equality tests dependable.
const char* CompareExpr(uint8_t func) {
    switch (func) {
    case GPU_CMP_NEVER:
        return "false";
    case GPU_CMP_LESS:
        return "ia < uAlphaRef";
    case GPU_CMP_EQUAL:
        return "ia == uAlphaRef";
    case GPU_CMP_LESS_EQUAL:
        return "ia <= uAlphaRef";
    case GPU_CMP_GREATER:
        return "ia > uAlphaRef";
    case GPU_CMP_NOT_EQUAL:
        return "ia != uAlphaRef";
    case GPU_CMP_GREATER_EQUAL:
        return "ia >= uAlphaRef";
    default:
        return "true";
    }
}

}  // namespace

// The size check stops the build when a member is added or padding appears; at that point make
// sure the raw bytes still identify a key.
size_t sGlProgramKeyHash::operator()(const sGlProgramKey& key) const {
    // FNV-1a over the key's bytes: every member is a byte, so there is no padding.
    static_assert(sizeof(sGlProgramKey) == sizeof(sGlStageKey) * kGpuStageCount + 3 + kGpuLightCount + 6);
    const auto* p = reinterpret_cast<const uint8_t*>(&key);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof key; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return static_cast<size_t>(h);
}

// hasDiffuse and hasSpecular count only with lighting on. They are not stored in the key, so an
// unlit shader reads aDiffuse and aSpecular whether or not the vertices carry them.
sGlProgramKey MakeProgramKey(const sGpuState& state, bool transformed, bool hasDiffuse, bool hasSpecular) {
    sGlProgramKey key;
    int active = 0;
    // The first disabled stage ends the chain, so operations MODULATE, DISABLE, ADD give one
    // active stage. A value above 255 ends it too, since cut to a byte it would pass for another
    // operation.
    for (; active < kGpuStageCount; ++active) {
        const uint32_t* s = state.stage[active];
        if (s[GPU_TSS_COLOR_OP] == GPU_TOP_DISABLE || s[GPU_TSS_COLOR_OP] > 0xFF)
            break;
        sGlStageKey& k = key.stages[active];
        k.colorOp = static_cast<uint8_t>(s[GPU_TSS_COLOR_OP]);
        // A value that does not fit the byte becomes DISABLE, which carries the current alpha
        // through the stage.
        k.alphaOp = static_cast<uint8_t>(s[GPU_TSS_ALPHA_OP] > 0xFF ? GPU_TOP_DISABLE : s[GPU_TSS_ALPHA_OP]);
        k.colorArg1 = static_cast<uint8_t>(s[GPU_TSS_COLOR_ARG1]);
        k.colorArg2 = static_cast<uint8_t>(s[GPU_TSS_COLOR_ARG2]);
        k.alphaArg1 = static_cast<uint8_t>(s[GPU_TSS_ALPHA_ARG1]);
        k.alphaArg2 = static_cast<uint8_t>(s[GPU_TSS_ALPHA_ARG2]);
        // Only the low 16 bits are the set number, so 0x10001 means set 1. A set out of range
        // becomes 0, which keeps texCoordSet a valid index into setUsed in BuildVertexShader.
        uint32_t set = s[GPU_TSS_TEXCOORD_INDEX] & 0xFFFF;
        k.texCoordSet = static_cast<uint8_t>(set < kGpuStageCount ? set : 0);
        k.transform = s[GPU_TSS_TEXTURE_TRANSFORM] != GPU_TTF_DISABLE ? 1 : 0;
    }
    key.activeStages = static_cast<uint8_t>(active);
    key.transformed = transformed ? 1 : 0;
    // Vertices already in screen space are not lit. The lighting fields are filled only when this
    // is set, so light and material-source changes do not multiply the programs of unlit draws.
    key.lighting = (!transformed && state.render[GPU_RS_LIGHTING]) ? 1 : 0;
    if (key.lighting) {
        // A disabled light is 0, which the vertex shader skips. An enabled light of a type other
        // than directional is treated as a point light.
        for (int i = 0; i < kGpuLightCount; ++i)
            key.lightTypes[i] = state.lightEnabled[i]
                                    ? static_cast<uint8_t>(state.light[i].type == GPU_LIGHT_DIRECTIONAL
                                                               ? GPU_LIGHT_DIRECTIONAL
                                                               : GPU_LIGHT_POINT)
                                    : 0;
        bool colorVertex = state.render[GPU_RS_COLOR_VERTEX] != 0;
        // Falls back to the material when vertex colours are off or the vertex lacks the colour
        // asked for, so the lighting code reads a colour attribute only if it was reported
        // present.
        auto source = [&](eGpuRenderState rs) -> uint8_t {
            uint32_t v = state.render[rs];
            if (!colorVertex)
                return GPU_MCS_MATERIAL;
            if (v == GPU_MCS_COLOR1 && hasDiffuse)
                return GPU_MCS_COLOR1;
            if (v == GPU_MCS_COLOR2 && hasSpecular)
                return GPU_MCS_COLOR2;
            return GPU_MCS_MATERIAL;
        };
        key.diffuseSource = source(GPU_RS_DIFFUSE_MATERIAL_SOURCE);
        key.ambientSource = source(GPU_RS_AMBIENT_MATERIAL_SOURCE);
        key.emissiveSource = source(GPU_RS_EMISSIVE_MATERIAL_SOURCE);
        key.normalize = state.render[GPU_RS_NORMALIZE_NORMALS] ? 1 : 0;
    }
    key.specularAdd = state.render[GPU_RS_SPECULAR_ENABLE] ? 1 : 0;
    // A disabled test and an unknown function such as 9 both become ALWAYS and share the program
    // without a discard. The reference value is a uniform and stays out of the key, so changing it
    // needs no new program.
    key.alphaFunc = static_cast<uint8_t>(
        state.render[GPU_RS_ALPHA_TEST_ENABLE]
            ? (state.render[GPU_RS_ALPHA_FUNC] <= 8 ? state.render[GPU_RS_ALPHA_FUNC] : GPU_CMP_ALWAYS)
            : GPU_CMP_ALWAYS);
    return key;
}

// Tracks through the stages whether alpha is known to be exactly 1.0; false means only that this
// is not proven. For example, a solid diffuse modulated by a solid texture stays solid, and by a
// texture with transparency does not. The specular addition is ignored because it changes only
// rgb. This must follow the alpha rules of Op and BuildFragmentShader, so change them together.
bool MakesSolidAlpha(const sGlProgramKey& key, const sSolidAlphaInputs& inputs) {
    // Alpha values stay within 0..1, so a sum with one solid term is solid;
    // a complement of a solid value is not.
    bool current = inputs.diffuse;
    for (int i = 0; i < key.activeStages; ++i) {
        const sGlStageKey& s = key.stages[i];
        auto solid = [&](uint8_t arg) {
            if (arg & GPU_TA_COMPLEMENT)
                return false;
            switch (arg & GPU_TA_SELECT_MASK) {
            case GPU_TA_DIFFUSE:
                return inputs.diffuse;
            case GPU_TA_TEXTURE:
                // Indexed by stage, not by texture coordinate set.
                return inputs.texture[i];
            case GPU_TA_TFACTOR:
                return inputs.factor;
            case GPU_TA_SPECULAR:
                return false;
            default:
                return current;  // the current value, as the shader reads it
            }
        };
        switch (s.alphaOp) {
        // The shader emits cur.a here, so the answer so far stands.
        case GPU_TOP_DISABLE:
            break;
        case GPU_TOP_SELECT_ARG1:
            current = solid(s.alphaArg1);
            break;
        case GPU_TOP_SELECT_ARG2:
            current = solid(s.alphaArg2);
            break;
        // Both factors must be solid. The 2X and 4X results, 2.0 and 4.0, are clamped back to 1.0
        // by the shader.
        case GPU_TOP_MODULATE:
        case GPU_TOP_MODULATE_2X:
        case GPU_TOP_MODULATE_4X:
            current = solid(s.alphaArg1) && solid(s.alphaArg2);
            break;
        case GPU_TOP_ADD:
            current = solid(s.alphaArg1) || solid(s.alphaArg2);
            break;
        default:
            // Some of these could still yield 1.0, but false is the cautious answer: it claims
            // nothing about the alpha.
            current = false;
            break;
        }
    }
    return current;
}

// Puts 255, the rounded value of alpha 1.0, through the comparisons of CompareExpr. With ref 128,
// GREATER passes and LESS fails; with ref 255, GREATER fails and EQUAL passes.
bool AlphaTestPassesSolid(uint8_t func, uint32_t ref) {
    switch (func) {
    case GPU_CMP_NEVER:
        return false;
    case GPU_CMP_LESS:
        return 255u < ref;
    case GPU_CMP_EQUAL:
        return ref == 255u;
    case GPU_CMP_LESS_EQUAL:
        return 255u <= ref;
    case GPU_CMP_GREATER:
        return 255u > ref;
    case GPU_CMP_NOT_EQUAL:
        return ref != 255u;
    // 255 is at least any ref in 0..255, so this shares the answer of ALWAYS.
    case GPU_CMP_GREATER_EQUAL:
    default:
        return true;
    }
}

std::string BuildVertexShader(const sGlProgramKey& key) {
    std::string s =
        "#version 330 core\n"
        "layout(location = 0) in vec4 aPosition;\n"
        "layout(location = 1) in vec3 aNormal;\n"
        "layout(location = 2) in vec4 aDiffuse;\n"
        "layout(location = 3) in vec4 aSpecular;\n";
    // Stages may share a coordinate set, and declaring the attribute twice would not compile. Two
    // stages on set 0 give one aTex0 but separate vTex0 and vTex1.
    bool setUsed[kGpuStageCount] = {};
    for (int i = 0; i < key.activeStages; ++i)
        setUsed[key.stages[i].texCoordSet] = true;
    for (int i = 0; i < kGpuStageCount; ++i)
        if (setUsed[i])
            s += "layout(location = " + std::to_string(kGlAttribTexCoord0 + i) + ") in vec4 aTex" +
                 std::to_string(i) + ";\n";
    s += "uniform mat4 uWorldViewProj;\n"
         "uniform mat4 uWorld;\n"
         "uniform mat4 uTexMatrix[8];\n"
         "uniform vec4 uViewport;\n"
         "uniform float uFlipY;\n";
    const bool diffuseOut = ReadsColor(key, GPU_TA_DIFFUSE);
    const bool specularOut = ReadsColor(key, GPU_TA_SPECULAR);
    if (diffuseOut)
        s += "out vec4 vDiffuse;\n";
    if (specularOut)
        s += "out vec4 vSpecular;\n";
    for (int i = 0; i < key.activeStages; ++i)
        s += "out vec2 vTex" + std::to_string(i) + ";\n";
    // The array length 4 is written into the text while the loop below runs to kGpuLightCount, so
    // the two must be kept in step.
    if (key.lighting) {
        s += "uniform vec4 uAmbient;\n"
             "uniform vec4 uMatDiffuse, uMatAmbient, uMatEmissive;\n"
             "uniform vec4 uLightDiffuse[4], uLightAmbient[4], uLightAtten[4];\n"
             "uniform vec3 uLightPos[4], uLightDir[4];\n";
    }
    // Both branches leave clip with depth 0..w and y pointing up, and the shared lines after them
    // convert it. At w = 1 a depth of 0.25 becomes -0.5.
    s += "void main() {\n"
         "    vec4 clip;\n";
    // In an 800 by 600 viewport at the origin, pixel (400, 150) gives ndc (0, 0.5). Multiplying by
    // w cancels GL's later division and keeps the varyings perspective-correct; a stored w of 0
    // counts as 1 to avoid dividing by zero.
    if (key.transformed) {
        // Screen pixels of the target, z already 0..1, w holding 1/w.
        s += "    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;\n"
             "    vec2 ndc = vec2((aPosition.x - uViewport.x) / uViewport.z * 2.0 - 1.0,\n"
             "                    1.0 - (aPosition.y - uViewport.y) / uViewport.w * 2.0);\n"
             "    clip = vec4(ndc * w, aPosition.z * w, w);\n";
    } else {
        s += "    clip = uWorldViewProj * vec4(aPosition.xyz, 1.0);\n";
    }
    // Depth 0..w of the engine's projections to GL's -w..w; the y flip draws
    // render targets top row first.
    s += "    clip.z = 2.0 * clip.z - clip.w;\n"
         "    clip.y *= uFlipY;\n"
         "    gl_Position = clip;\n";
    // Lighting feeds only vDiffuse, so it is left out altogether when no stage reads that colour.
    if (key.lighting && diffuseOut) {
        auto src = [](uint8_t source, const char* material) -> std::string {
            if (source == GPU_MCS_COLOR1)
                return "aDiffuse";
            if (source == GPU_MCS_COLOR2)
                return "aSpecular";
            return material;
        };
        // A scaling world matrix also scales n, and without key.normalize the diffuse term grows
        // or shrinks with it.
        s += "    vec3 wp = (uWorld * vec4(aPosition.xyz, 1.0)).xyz;\n"
             "    vec3 n = mat3(uWorld) * aNormal;\n";
        if (key.normalize)
            s += "    n = normalize(n);\n";
        s += "    vec4 md = " + src(key.diffuseSource, "uMatDiffuse") + ";\n";
        s += "    vec4 ma = " + src(key.ambientSource, "uMatAmbient") + ";\n";
        s += "    vec4 me = " + src(key.emissiveSource, "uMatEmissive") + ";\n";
        s += "    vec3 acc = me.rgb + uAmbient.rgb * ma.rgb;\n";
        // Each light's code sits in its own braces, so the names L, d and k can repeat.
        for (int i = 0; i < kGpuLightCount; ++i) {
            std::string n = std::to_string(i);
            // uLightDir is the way the light travels; negated, it points from the surface to the
            // light.
            if (key.lightTypes[i] == GPU_LIGHT_DIRECTIONAL) {
                s += "    { vec3 L = normalize(-uLightDir[" + n +
                     "]);\n"
                     "      acc += uLightAmbient[" +
                     n + "].rgb * ma.rgb + uLightDiffuse[" + n + "].rgb * md.rgb * max(dot(n, L), 0.0); }\n";
            } else if (key.lightTypes[i] != 0) {
                // The attenuation vector holds the constant, linear and quadratic factors and, in
                // w, the range beyond which the light adds nothing. With factors 1, 0 and 0.01, a
                // distance of 10 gives k = 0.5. The 1e-6 floor prevents division by zero, and at
                // distance 0 L is zero, so only the ambient part arrives.
                s += "    { vec3 d = uLightPos[" + n +
                     "] - wp; float dist = length(d);\n"
                     "      vec4 at = uLightAtten[" +
                     n +
                     "];\n"
                     "      float k = dist > at.w ? 0.0 : 1.0 / max(at.x + at.y * dist + at.z * dist * dist, "
                     "1e-6);\n"
                     "      vec3 L = dist > 0.0 ? d / dist : vec3(0.0);\n"
                     "      acc += k * (uLightAmbient[" +
                     n + "].rgb * ma.rgb + uLightDiffuse[" + n + "].rgb * md.rgb * max(dot(n, L), 0.0)); }\n";
            }
        }
        // The sum is clamped per vertex, before interpolation. Alpha comes from the diffuse source
        // alone; lights do not change it.
        s += "    vDiffuse = vec4(clamp(acc, 0.0, 1.0), md.a);\n";
    } else if (diffuseOut) {
        s += "    vDiffuse = aDiffuse;\n";
    }
    // Lighting computes no highlights, so a lit vertex outputs zero and the specular addition
    // leaves the colour as it was.
    if (specularOut)
        s += key.lighting ? "    vSpecular = vec4(0.0);\n" : "    vSpecular = aSpecular;\n";
    for (int i = 0; i < key.activeStages; ++i) {
        const sGlStageKey& st = key.stages[i];
        std::string n = std::to_string(i);
        std::string tc = "aTex" + std::to_string(st.texCoordSet);
        // The matrix goes by stage, the coordinates by set. With (u, v, 1, 0) as input the third
        // column is the translation: 0.25 in its first row moves u from 0.5 to 0.75.
        if (st.transform)
            s += "    vTex" + n + " = (uTexMatrix[" + n + "] * vec4(" + tc + ".xy, 1.0, 0.0)).xy;\n";
        else
            s += "    vTex" + n + " = " + tc + ".xy;\n";
    }
    s += "}\n";
    return s;
}

std::string BuildFragmentShader(const sGlProgramKey& key) {
    std::string s =
        "#version 330 core\n"
        "uniform vec4 uTFactor;\n"
        "uniform float uAlphaRef;\n"
        "out vec4 oColor;\n";
    const bool diffuseIn = ReadsColor(key, GPU_TA_DIFFUSE);
    const bool specularIn = ReadsColor(key, GPU_TA_SPECULAR);
    // A varying the vertex shader does not output becomes a constant of the same name, so the body
    // below compiles unchanged.
    s += diffuseIn ? "in vec4 vDiffuse;\n" : "const vec4 vDiffuse = vec4(1.0);\n";
    s += specularIn ? "in vec4 vSpecular;\n" : "const vec4 vSpecular = vec4(0.0);\n";
    for (int i = 0; i < key.activeStages; ++i) {
        std::string n = std::to_string(i);
        s += "uniform sampler2D uTex" + n +
             ";\n"
             "in vec2 vTex" +
             n + ";\n";
    }
    // tex and cur are declared outside the stage blocks because cur carries each stage's result to
    // the next.
    s += "void main() {\n"
         "    vec4 diffuse = vDiffuse;\n"
         "    vec4 cur = diffuse;\n"
         "    vec4 tex = vec4(0.0, 0.0, 0.0, 1.0);\n";
    for (int i = 0; i < key.activeStages; ++i) {
        const sGlStageKey& st = key.stages[i];
        std::string n = std::to_string(i);
        s += "    {\n";
        if (UsesTexture(st))
            s += "        tex = texture(uTex" + n + ", vTex" + n + ");\n";
        std::string c =
            Op(st.colorOp, Arg(st.colorArg1) + ".rgb", Arg(st.colorArg2) + ".rgb", "vec3(1.0)", "vec3(0.5)");
        // A disabled alpha operation keeps the previous alpha while the colour operation still
        // runs.
        std::string a = st.alphaOp == GPU_TOP_DISABLE ? std::string("cur.a")
                                                      : Op(st.alphaOp, Arg(st.alphaArg1) + ".a",
                                                           Arg(st.alphaArg2) + ".a", "1.0", "0.5");
        // Colour and alpha are both computed before cur is overwritten, so the alpha expression
        // still sees the previous stage's value. The clamp applies per stage: 2.0 * 0.8 * 0.9 =
        // 1.44 enters the next stage as 1.0.
        s += "        vec3 c = " + c +
             ";\n"
             "        float a = " +
             a +
             ";\n"
             "        cur = clamp(vec4(c, a), 0.0, 1.0);\n"
             "    }\n";
    }
    // Added after the last stage and to rgb only, so the alpha test sees the alpha the stages
    // produced.
    if (key.specularAdd)
        s += "    cur.rgb = min(cur.rgb + vSpecular.rgb, vec3(1.0));\n";
    // Alpha 0.5 becomes floor(127.5 + 0.5) = 128 and so passes GREATER_EQUAL with reference 128.
    // ALWAYS writes no discard, which leaves the driver free to test depth before shading.
    if (key.alphaFunc != GPU_CMP_ALWAYS) {
        s += "    float ia = floor(cur.a * 255.0 + 0.5);\n"
             "    if (!(" +
             std::string(CompareExpr(key.alphaFunc)) + ")) discard;\n";
    }
    s += "    oColor = cur;\n"
         "}\n";
    return s;
}
