#pragma once
// What the scene asks of a particle emitter: the emitter visual runs one
// instance, made from an "emitter" resource found by name. The particle
// library above this one implements both and registers its resource type
// with the resource manager at start-up; its resources enter the by-name
// registry of cParticleEmitterResource. Until then no emitter resource
// exists and emitter visuals draw and simulate nothing.
//
// Ownership: an instance belongs to whoever created it (the emitter visual);
// it holds what it needs of its resource for as long as it lives. Main
// thread only.

#include "core/MathUtils.h"
#include "core/Vector.h"
#include "engine/resources/Resource.h"

#include <memory>
#include <string>

class cParticleEmitter {
public:
    virtual ~cParticleEmitter() = default;

    // Where new particles are born.
    virtual void SetPosition(const cVector3& position) = 0;
    // Advances the simulation by dt seconds; new particles are tinted by the
    // colour.
    virtual void Update(float dt, const cColor& colour) = 0;
    // Draws the live particles with the graphics service's world matrix.
    virtual void Draw() = 0;

    virtual bool IsPlaying() const = 0;
    virtual void SetPlaying(bool playing) = 0;
    virtual bool IsLooped() const = 0;
    virtual void SetLoop(bool loop) = 0;
    // Seconds simulated since the emitter last started.
    virtual float GetElapsed() const = 0;
    // Every modifier's elapsed time back to 0: the emission starts over.
    virtual void ResetElapsed() = 0;

    // The time scale of the emission and the cycle it scales (seconds at
    // speed 1).
    virtual float GetSpeed() const = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual float GetCycle() const = 0;

    // The emitter's render pass takes the effect resource of that name.
    virtual void SetShader(const std::string& name) = 0;
};

class cParticleEmitterResource : public cRegisteredResource<cParticleEmitterResource> {
public:
    using cRegisteredResource::cRegisteredResource;

    const char* GetTypeName() const override { return "emitter"; }
    // A new, stopped instance of the emitter described; null while the
    // resource holds no usable data.
    virtual std::unique_ptr<cParticleEmitter> CreateEmitter() = 0;
    // Whether instances loop, as the data says.
    virtual bool IsLooped() const = 0;
    // The animation name the data gives the effect (empty: none); the visual
    // answers to it as well as to the resource's name.
    virtual std::string GetAnimationName() const { return {}; }
};
