#pragma once
// The descriptors of blend, sampler and texture-stage state: plain values a
// render pass or stage keeps and the graphics service sends to the device.
// Blend and sampler states are shared: Intern* hands out one copy per
// distinct value, so callers keep the pointer and compare pointers (the
// service's cache then skips a state that did not change).
//
// No service is needed to make, intern or compare a descriptor: tools and
// tests build render stages without a device.
//
// Threads: any thread may intern (loader threads build materials); the
// shared copies live until the process ends and never move.

#include "platform/gpu/GpuTypes.h"

// Texture stages a pass can fill and the service sends.
constexpr int kTextureStageCount = 8;

// Values are the device layer's (eGpuBlend, eGpuBlendOp, ...).
struct cBlendState {
    int operation = GPU_BLENDOP_ADD;
    int source = GPU_BLEND_SRC_ALPHA;
    int destination = GPU_BLEND_INV_SRC_ALPHA;
    int alphaOperation = GPU_BLENDOP_ADD;
    int alphaSource = GPU_BLEND_ONE;
    int alphaDestination = GPU_BLEND_INV_SRC_ALPHA;
    bool enabled = false;

    // Disabled before enabled; two disabled states are equal whatever their
    // factors; enabled ones compare field by field.
    bool operator<(const cBlendState& other) const;
};

// Filter kinds of a sampler state.
enum class eFilterKind { Point = 0, Linear = 1, LinearMip = 2, Best = 3 };

struct cSamplerState {
    int addressU = GPU_ADDRESS_WRAP;
    int addressV = GPU_ADDRESS_WRAP;
    eFilterKind filter = eFilterKind::Point;

    // Wrap, wrap, point: the device's own default. The graphics service's
    // default (cGraphics::GetDefaultSamplerState) is handed in by whoever
    // builds stages for it; a value never asks a service.
    cSamplerState() = default;
    cSamplerState(int u, int v, eFilterKind filterKind) : addressU(u), addressV(v), filter(filterKind) {}
    bool operator<(const cSamplerState& other) const;
};

struct cTextureStageOps {
    int colorOp = GPU_TOP_DISABLE;
    int alphaOp = GPU_TOP_DISABLE;
    int colorArg1 = GPU_TA_TEXTURE;
    int colorArg2 = GPU_TA_CURRENT;
    int alphaArg1 = GPU_TA_TEXTURE;
    int alphaArg2 = GPU_TA_CURRENT;
    int texCoordIndex = 0;
    int texCoordFlags = -1;  // -1: none (the coordinate set then names the stage)
    bool operator==(const cTextureStageOps&) const = default;
};

// The texture times the texture factor, in colour and in alpha.
cTextureStageOps TextureTimesFactorOps();

// Sets every factor to a value no real factor has: a state of it differs
// from every real one (the service's "nothing sent yet").
void SetBlendStateUnset(cBlendState& state);

// The shared copy of a blend state. A disabled state is stored with every
// factor unset, so leaving it sends every factor again.
const cBlendState* InternBlendState(const cBlendState& state);
// The shared copy of a sampler state.
const cSamplerState* InternSamplerState(const cSamplerState& state);
