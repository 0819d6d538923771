/*
 * Gives blend and sampler states an ordering and uses it to keep one shared copy of each distinct
 * value. The intern functions look a value up in a set under one common lock and return the
 * address of the stored element. Set elements stay in place when others are added, which keeps
 * those addresses valid.
 */
#include "engine/graphics/StateDescriptors.h"

#include <mutex>
#include <set>
#include <tuple>

namespace {

constexpr int kBlendUnset = 0x0FFFFFFF;

// Being local to the function, the mutex is made on first use, even by a static initialiser
// elsewhere.
std::mutex& InternLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

// Leaves the enabled flag as it was.
void SetBlendStateUnset(cBlendState& state) {
    state.operation = state.source = state.destination = kBlendUnset;
    state.alphaOperation = state.alphaSource = state.alphaDestination = kBlendUnset;
}

bool cBlendState::operator<(const cBlendState& o) const {
    if (enabled != o.enabled)
        return !enabled;
    // Neither of two disabled states is less than the other, so the set holds just one.
    if (!enabled)
        return false;
    auto key = [](const cBlendState& s) {
        return std::tie(s.operation, s.source, s.destination, s.alphaOperation, s.alphaSource,
                        s.alphaDestination);
    };
    return key(*this) < key(o);
}

bool cSamplerState::operator<(const cSamplerState& o) const {
    return std::tie(addressU, addressV, filter) < std::tie(o.addressU, o.addressV, o.filter);
}

cTextureStageOps TextureTimesFactorOps() {
    cTextureStageOps ops;
    ops.colorOp = GPU_TOP_MODULATE;
    ops.colorArg1 = GPU_TA_TEXTURE;
    ops.colorArg2 = GPU_TA_TFACTOR;
    ops.alphaOp = GPU_TOP_MODULATE;
    ops.alphaArg1 = GPU_TA_TEXTURE;
    ops.alphaArg2 = GPU_TA_TFACTOR;
    return ops;
}

const cBlendState* InternBlendState(const cBlendState& state) {
    static std::set<cBlendState> states;
    std::lock_guard<std::mutex> lock(InternLock());
    auto it = states.find(state);
    if (it != states.end())
        return &*it;
    cBlendState copy = state;
    // Leaving a disabled state sends every factor.
    if (!copy.enabled)
        SetBlendStateUnset(copy);
    return &*states.insert(copy).first;
}

const cSamplerState* InternSamplerState(const cSamplerState& state) {
    static std::set<cSamplerState> states;
    std::lock_guard<std::mutex> lock(InternLock());
    // Inserting a value already present returns the existing element.
    return &*states.insert(state).first;
}
