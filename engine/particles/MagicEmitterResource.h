#pragma once
// The "ptc" resource (extension "ptc"): a particle effect file of our effect
// library, kept whole in memory and opened there, with its first emitter
// loaded. Magic emitters (MagicEmitterVisual.h) duplicate that emitter.
//
// Load may run on a loader thread (under the resource manager's lock); every
// library call here holds cMagicLock.

#include "core/MemoryStream.h"
#include "engine/resources/Resource.h"
#include "platform/particles/MagicApi.h"

#include <map>
#include <span>
#include <string>

class cMagicEmitterResource : public cRegisteredResource<cMagicEmitterResource> {
public:
    cMagicEmitterResource(std::string name, cResourceSource source);
    ~cMagicEmitterResource() override;

    // Reads the file and opens it; the answer is not looked at.
    bool Load() override;
    // Unloads the emitters and closes the file; the bytes stay.
    bool Unload() override;
    const char* GetTypeName() const override { return "ptc"; }

    // Opens the bytes in place of the current file; false (logged) when the
    // library refuses them.
    bool LoadBytes(std::span<const uint8_t> bytes);
    // The emitter of exactly that name, else the first in name order, else 0.
    HM_EMITTER GetEmitter(const std::string& name) const;

private:
    void CloseLocked();

    HM_FILE m_file = 0;
    std::map<std::string, HM_EMITTER> m_emitters;
    cMemoryStream m_data;
};

// Registers the type "ptc" and its extension with the resource manager.
void RegisterMagicEmitterResourceType();
