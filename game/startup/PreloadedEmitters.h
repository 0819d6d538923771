#pragma once
// Keeps particle emitter objects alive so that their emitter resources stay
// loaded between the screens that use them (the hidden-object trail).
//
// Ownership: a process-wide service; it owns its emitter objects (never in
// the tree, hidden). Main thread only.

#include "core/Singleton.h"

#include <memory>
#include <string>
#include <vector>

class cGameObject;

class cPreloadedEmitters : public cSingleton<cPreloadedEmitters> {
public:
    cPreloadedEmitters();
    ~cPreloadedEmitters() override;

    // A hidden emitter object "emitter" showing the named emitter resource;
    // nothing for an empty name.
    void AddEmitter(const std::string& emitterResource);
    size_t GetEmitterCount() const { return m_emitters.size(); }

private:
    std::vector<std::unique_ptr<cGameObject>> m_emitters;
};

cPreloadedEmitters* GetPreloadedEmitters();
