#pragma once
// Names and value types of the GPU device layer.
//
// The *values* of the value enums (blend factors, comparison functions,
// texture-stage operations and arguments, address modes, filters, ...) are
// the numbers the engine's content and render passes store, so a stored
// stage descriptor is handed to the device unchanged. The *keys* (which
// render state, which stage state, which sampler state) are our own.
//
// Conventions of the layer (the graphics service builds on them):
// - Matrices are row-vector, left-handed (core/Matrix.h); projections
//   produce depth 0..w (0..1 after the divide). The layer maps that to the
//   GL clip space itself (z' = 2z - w).
// - Window coordinates (viewports, scissor rectangles, pre-transformed
//   vertices) have their origin at the top-left corner of the target, y down.
// - Textures, render targets included, store their top row first; texture
//   coordinate v = 0 is the top row. Render targets are drawn with clip-space
//   y flipped so that reading one back or sampling it gives the same picture
//   as drawing the same triangles to the back buffer. Winding is judged as
//   the picture is seen, for both kinds of target.
// - Pixel centres lie at half-integer window coordinates (the GL rule). The
//   layer does no half-pixel emulation: the graphics service adds its own
//   offset to the projection when it wants texel-exact 2-D drawing.
// - Colours packed in 32 bits are A8R8G8B8: alpha in the top byte, blue in
//   the lowest (in memory: bytes B, G, R, A). Vertex colours and texels use
//   that byte order.

#include <cstdint>

// ---- render-state keys -----------------------------------------------------
enum eGpuRenderState {
    GPU_RS_DEPTH_ENABLE = 0,          // bool
    GPU_RS_DEPTH_WRITE,               // bool
    GPU_RS_DEPTH_FUNC,                // eGpuCompare
    GPU_RS_ALPHA_TEST_ENABLE,         // bool
    GPU_RS_ALPHA_REF,                 // 0..255
    GPU_RS_ALPHA_FUNC,                // eGpuCompare
    GPU_RS_BLEND_ENABLE,              // bool
    GPU_RS_SRC_BLEND,                 // eGpuBlend
    GPU_RS_DEST_BLEND,                // eGpuBlend
    GPU_RS_BLEND_OP,                  // eGpuBlendOp
    GPU_RS_SEPARATE_ALPHA_BLEND,      // bool: the three alpha states below apply
    GPU_RS_SRC_BLEND_ALPHA,           // eGpuBlend
    GPU_RS_DEST_BLEND_ALPHA,          // eGpuBlend
    GPU_RS_BLEND_OP_ALPHA,            // eGpuBlendOp
    GPU_RS_CULL_MODE,                 // eGpuCull
    GPU_RS_SCISSOR_ENABLE,            // bool
    GPU_RS_TEXTURE_FACTOR,            // packed A8R8G8B8
    GPU_RS_LIGHTING,                  // bool
    GPU_RS_AMBIENT,                   // packed A8R8G8B8
    GPU_RS_COLOR_VERTEX,              // bool: vertex colours may feed the material
    GPU_RS_DIFFUSE_MATERIAL_SOURCE,   // eGpuMaterialSource
    GPU_RS_AMBIENT_MATERIAL_SOURCE,   // eGpuMaterialSource
    GPU_RS_SPECULAR_MATERIAL_SOURCE,  // eGpuMaterialSource
    GPU_RS_EMISSIVE_MATERIAL_SOURCE,  // eGpuMaterialSource
    GPU_RS_SPECULAR_ENABLE,           // bool: add the specular colour after the stages
    GPU_RS_NORMALIZE_NORMALS,         // bool
    GPU_RS_VERTEX_BLEND,              // eGpuVertexBlend
    GPU_RS_INDEXED_VERTEX_BLEND,      // bool
    GPU_RS_COLOR_WRITE,               // bit mask: 1 red, 2 green, 4 blue, 8 alpha
    GPU_RS_COUNT
};

// ---- texture-stage state keys (stages 0..7) --------------------------------
enum eGpuStageState {
    GPU_TSS_COLOR_OP = 0,  // eGpuTextureOp
    GPU_TSS_COLOR_ARG1,    // eGpuTextureArg (with modifiers)
    GPU_TSS_COLOR_ARG2,
    GPU_TSS_ALPHA_OP,
    GPU_TSS_ALPHA_ARG1,
    GPU_TSS_ALPHA_ARG2,
    GPU_TSS_TEXCOORD_INDEX,     // coordinate set in the low 16 bits, generation flags above
    GPU_TSS_TEXTURE_TRANSFORM,  // eGpuTextureTransform
    GPU_TSS_COUNT
};

// ---- sampler state keys (samplers 0..7) ------------------------------------
enum eGpuSamplerState {
    GPU_SAMP_ADDRESS_U = 0,   // eGpuAddress
    GPU_SAMP_ADDRESS_V,       // eGpuAddress
    GPU_SAMP_MIN_FILTER,      // eGpuFilter
    GPU_SAMP_MAG_FILTER,      // eGpuFilter
    GPU_SAMP_MIP_FILTER,      // eGpuFilter (ignored for single-level textures)
    GPU_SAMP_MAX_ANISOTROPY,  // 1..16
    GPU_SAMP_COUNT
};

enum eGpuTransform {
    GPU_TRANSFORM_WORLD = 0,
    GPU_TRANSFORM_VIEW,
    GPU_TRANSFORM_PROJECTION,
    GPU_TRANSFORM_TEXTURE0,  // .. GPU_TRANSFORM_TEXTURE0 + 7
    GPU_TRANSFORM_COUNT = GPU_TRANSFORM_TEXTURE0 + 8
};

constexpr int kGpuStageCount = 8;
constexpr int kGpuLightCount = 4;

// ---- values ----------------------------------------------------------------
enum eGpuCompare : uint32_t {
    GPU_CMP_NEVER = 1,
    GPU_CMP_LESS = 2,
    GPU_CMP_EQUAL = 3,
    GPU_CMP_LESS_EQUAL = 4,
    GPU_CMP_GREATER = 5,
    GPU_CMP_NOT_EQUAL = 6,
    GPU_CMP_GREATER_EQUAL = 7,
    GPU_CMP_ALWAYS = 8
};

enum eGpuBlend : uint32_t {
    GPU_BLEND_ZERO = 1,
    GPU_BLEND_ONE = 2,
    GPU_BLEND_SRC_COLOR = 3,
    GPU_BLEND_INV_SRC_COLOR = 4,
    GPU_BLEND_SRC_ALPHA = 5,
    GPU_BLEND_INV_SRC_ALPHA = 6,
    GPU_BLEND_DEST_ALPHA = 7,
    GPU_BLEND_INV_DEST_ALPHA = 8,
    GPU_BLEND_DEST_COLOR = 9,
    GPU_BLEND_INV_DEST_COLOR = 10,
    GPU_BLEND_SRC_ALPHA_SAT = 11
};

enum eGpuBlendOp : uint32_t {
    GPU_BLENDOP_ADD = 1,
    GPU_BLENDOP_SUBTRACT = 2,
    GPU_BLENDOP_REV_SUBTRACT = 3,
    GPU_BLENDOP_MIN = 4,
    GPU_BLENDOP_MAX = 5
};

// Which triangles are culled, by their winding as the picture is seen.
enum eGpuCull : uint32_t { GPU_CULL_NONE = 1, GPU_CULL_CW = 2, GPU_CULL_CCW = 3 };

enum eGpuMaterialSource : uint32_t { GPU_MCS_MATERIAL = 0, GPU_MCS_COLOR1 = 1, GPU_MCS_COLOR2 = 2 };

enum eGpuVertexBlend : uint32_t {
    GPU_VBLEND_DISABLE = 0,
    GPU_VBLEND_1WEIGHT = 1,
    GPU_VBLEND_2WEIGHTS = 2,
    GPU_VBLEND_3WEIGHTS = 3
};

enum eGpuTextureOp : uint32_t {
    GPU_TOP_DISABLE = 1,
    GPU_TOP_SELECT_ARG1 = 2,
    GPU_TOP_SELECT_ARG2 = 3,
    GPU_TOP_MODULATE = 4,
    GPU_TOP_MODULATE_2X = 5,
    GPU_TOP_MODULATE_4X = 6,
    GPU_TOP_ADD = 7,
    GPU_TOP_ADD_SIGNED = 8,
    GPU_TOP_ADD_SIGNED_2X = 9,
    GPU_TOP_SUBTRACT = 10,
    GPU_TOP_ADD_SMOOTH = 11,
    GPU_TOP_BLEND_DIFFUSE_ALPHA = 12,
    GPU_TOP_BLEND_TEXTURE_ALPHA = 13,
    GPU_TOP_BLEND_FACTOR_ALPHA = 14,
    GPU_TOP_BLEND_TEXTURE_ALPHA_PM = 15,
    GPU_TOP_BLEND_CURRENT_ALPHA = 16,
};

// Argument selector in the low 4 bits, modifiers above.
enum eGpuTextureArg : uint32_t {
    GPU_TA_DIFFUSE = 0,
    GPU_TA_CURRENT = 1,
    GPU_TA_TEXTURE = 2,
    GPU_TA_TFACTOR = 3,
    GPU_TA_SPECULAR = 4,
    GPU_TA_SELECT_MASK = 0x0F,
    GPU_TA_COMPLEMENT = 0x10,       // 1 - x
    GPU_TA_ALPHA_REPLICATE = 0x20,  // x.aaaa
};

enum eGpuTextureTransform : uint32_t {
    GPU_TTF_DISABLE = 0,
    GPU_TTF_COUNT2 = 2,  // the stage's texture matrix transforms (u, v, 1, 0)
};

enum eGpuAddress : uint32_t { GPU_ADDRESS_WRAP = 1, GPU_ADDRESS_MIRROR = 2, GPU_ADDRESS_CLAMP = 3 };

enum eGpuFilter : uint32_t {
    GPU_FILTER_NONE = 0,
    GPU_FILTER_POINT = 1,
    GPU_FILTER_LINEAR = 2,
    GPU_FILTER_ANISOTROPIC = 3
};

enum eGpuLightType : uint32_t { GPU_LIGHT_POINT = 1, GPU_LIGHT_SPOT = 2, GPU_LIGHT_DIRECTIONAL = 3 };

enum eGpuPrimitive : uint32_t { GPU_PRIM_LINE_LIST = 2, GPU_PRIM_TRIANGLE_LIST = 4 };

// Vertices (or indices) one primitive of the kind takes.
constexpr uint32_t GetPrimitiveVertexCount(eGpuPrimitive primitive) {
    return primitive == GPU_PRIM_LINE_LIST ? 2 : 3;
}

// Clear flags.
enum : uint32_t { GPU_CLEAR_TARGET = 1, GPU_CLEAR_DEPTH = 2, GPU_CLEAR_STENCIL = 4 };

// Answer of the readiness test.
enum eGpuReadiness {
    GPU_READY = 0,
    GPU_LOST,         // nothing can be done now; draws are dropped
    GPU_NEEDS_RESET,  // Reset will bring the device back
};

// ---- records ---------------------------------------------------------------
struct sGpuColor {
    float r = 0, g = 0, b = 0, a = 0;
};

struct sGpuVector {
    float x = 0, y = 0, z = 0;
};

struct sGpuLight {
    uint32_t type = GPU_LIGHT_DIRECTIONAL;  // eGpuLightType; spots light as points
    sGpuColor diffuse{1, 1, 1, 0};
    sGpuColor specular;
    sGpuColor ambient;
    sGpuVector position;            // world space
    sGpuVector direction{0, 0, 1};  // world space, the way the light travels
    float range = 1000.0f;
    float attenuation0 = 1.0f, attenuation1 = 0.0f, attenuation2 = 0.0f;
};

struct sGpuMaterial {
    sGpuColor diffuse{1, 1, 1, 1};
    sGpuColor ambient{1, 1, 1, 1};
    sGpuColor specular;
    sGpuColor emissive;
    float power = 0.0f;
};

// Viewport in window coordinates of the current target (top-left origin).
struct sGpuViewport {
    int x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
    bool operator==(const sGpuViewport&) const = default;
};

struct sGpuRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const sGpuRect&) const = default;
};

// What the device offers. Tests lower the limits to take the other paths.
struct sGpuCaps {
    int maxTextureSize = 4096;
    bool nonPowerOfTwo = true;              // false: texture sides must be powers of two
    uint64_t textureMemory = 256ull << 20;  // budget that creation counts against
    bool anisotropic = true;                // anisotropic filtering offered
    int maxAnisotropy = 16;
    int maxVertexBlendMatrices = 0;  // no hardware vertex blending is offered
};

// Presentation settings of the back buffer.
struct sGpuPresentSettings {
    int width = 1024;  // back-buffer size (full screen: the desktop's size)
    int height = 768;
    bool windowed = true;  // false: full screen on the desktop, the mode never changes
    int swapInterval = 0;  // 0 immediate, 1 once per vertical retrace
    bool operator==(const sGpuPresentSettings&) const = default;
};
