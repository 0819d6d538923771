/*
 * Forwards the emitter hooks to a magic emitter's visual: each call casts the object to
 * cMagicEmitter and hands the stream to that visual.
 */
#include "game/state/MagicEmitterStateHooks.h"

#include "core/MemoryStream.h"
#include "engine/particles/MagicEmitter.h"
#include "game/state/EmitterStateHooks.h"

namespace {

class cMagicEmitterStateHooks : public cEmitterStateHooks {
public:
    bool SaveState(cGameObject& emitter, cMemoryStream& out) override {
        auto* magic = dynamic_cast<cMagicEmitter*>(&emitter);
        // An object of another class leaves the stream untouched and gives false; LoadState skips
        // such an object silently.
        if (!magic)
            return false;
        magic->GetMagicVisual().SaveState(out);
        return true;
    }
    void LoadState(cGameObject& emitter, cMemoryStream& state) override {
        if (auto* magic = dynamic_cast<cMagicEmitter*>(&emitter))
            magic->GetMagicVisual().LoadState(state);
    }
};

}  // namespace

void InstallMagicEmitterStateHooks() {
    static cMagicEmitterStateHooks hooks;
    SetEmitterStateHooks(&hooks);
}
