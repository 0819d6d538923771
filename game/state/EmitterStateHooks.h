#pragma once
// The narrow way location records save and restore particle emitters: the
// record finds the objects (type name "magic_emitter") and keeps the bytes;
// the emitter library, which comes later in the build, installs the hooks
// that turn an emitter into bytes and back at start-up. Without hooks the
// record saves no emitter state and ignores stored ones.
//
// Threads: main thread only; the hooks object is owned by whoever installs
// it and must outlive its installation.

class cGameObject;
class cMemoryStream;

constexpr const char* kEmitterTypeName = "magic_emitter";

class cEmitterStateHooks {
public:
    virtual ~cEmitterStateHooks() = default;
    // Writes the emitter's state into out (an empty stream); false when it
    // has nothing to save.
    virtual bool SaveState(cGameObject& emitter, cMemoryStream& out) = 0;
    // Loads a state written by SaveState; the stream is at its start and
    // may be damaged.
    virtual void LoadState(cGameObject& emitter, cMemoryStream& state) = 0;
};

// Null removes the hooks.
void SetEmitterStateHooks(cEmitterStateHooks* hooks);
cEmitterStateHooks* GetEmitterStateHooks();
