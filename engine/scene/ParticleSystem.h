#pragma once
// What the scene asks of a burst-emitting particle system: the psystem
// visual runs one, made from a "particle" resource found by name. The
// particle library above this one implements both and registers the
// resource type with the resource manager at start-up; its resources enter
// the by-name registry of cParticleSystemResourceBase. Until then no such
// resource exists and psystem visuals draw and simulate nothing.
//
// Ownership: a system belongs to whoever created it (the psystem visual); it
// keeps a plain pointer into its resource, which its creator must hold for
// as long as the system lives. Main thread only.

#include "core/Matrix.h"
#include "engine/resources/Resource.h"

#include <memory>
#include <string>

class cModelRef;

class cParticleSystem {
public:
    virtual ~cParticleSystem() = default;

    // Where bursts are emitted (the owner's world matrix).
    virtual void SetTransform(const cMatrix& matrix) = 0;
    // Starts the named sequence over; unknown names are ignored.
    virtual void Play(const std::string& name) = 0;
    // A looping sequence plays out once more, then stops.
    virtual void StopLooping() = 0;
    // Advances by dt seconds with the graphics service's current camera.
    virtual void Update(float dt) = 0;
    virtual void Draw() = 0;
    // Bursts scatter over this model (null: at the transform). The model
    // must outlive its use here.
    virtual void SetEmissionModel(const cModelRef* model) = 0;

    virtual bool IsPlaying() const = 0;
    // Some particle is still alive (a stopped system's last ones included).
    virtual bool HasParticles() const = 0;
    virtual bool IsLooping() const = 0;
    virtual void SetLooping(bool loop) = 0;
    // The sequence length and the time it has left, in seconds.
    virtual float GetLength() const = 0;
    virtual float GetRemaining() const = 0;
    // Both at once.
    virtual void SetLength(float seconds) = 0;
};

class cParticleSystemResourceBase : public cRegisteredResource<cParticleSystemResourceBase> {
public:
    using cRegisteredResource::cRegisteredResource;

    const char* GetTypeName() const override { return "particle"; }
    // A new, idle system of the definition; null while the resource holds
    // none.
    virtual std::unique_ptr<cParticleSystem> CreateSystem() = 0;
};
