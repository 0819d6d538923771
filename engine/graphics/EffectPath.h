#pragma once
// The shader-effect path and its one process-wide switch.
//
// The switch is off and nothing in this program turns it on (only tests do,
// to reach what hangs on it): no effect object is ever created, and every
// reader (frame begin, render passes, lights, the object-type registry, the
// drawing code of text, movies, models and particles) takes its
// fixed-function branch. Only what the rest of the
// engine touches is kept: the switch, the shader resource types (so content
// naming "fx", "glsl" or "ps3shader" files still loads as resources) and the
// shader light arrays the lights would fill, and the post-effect object
// types the registry offers while the switch is on (engine/scene). The
// effect objects, their variables and the passes of the post-effect chain
// (blur, downsampling, motion blur, lens, final blend) are not built: with
// no effect ever created they could never run.
//
// Main thread only; the light arrays are unlocked.

#include "engine/resources/Resource.h"

// False in this program. Read by whoever has a shader branch.
bool IsEffectPathOn();
// For tests only: what a reader does with the switch on. Readers that act
// once (the object-type registry, when the object manager is made) see the
// value of that moment.
void SetEffectPathOn(bool on);

// Lights the effects would read: position (x, y, z, 1) and diffuse colour
// per light slot. Filled only while the switch is on.
constexpr int kShaderLightCount = 4;
struct sShaderLights {
    float positions[kShaderLightCount][4] = {};
    float colors[kShaderLightCount][4] = {};
};
sShaderLights& GetShaderLights();
// Writes one slot; slots outside 0..3 are ignored.
void SetShaderLight(int slot, const float position[3], const float diffuse[4]);

// A shader source kept as a resource: holds its name and source like every
// resource, loads and unloads nothing (no effect is compiled from it) and
// answers its type name ("fx", "glsl" or "ps3shader").
class cShaderResource : public cRegisteredResource<cShaderResource> {
public:
    cShaderResource(std::string typeName, std::string name, cResourceSource source)
        : cRegisteredResource(std::move(name), std::move(source)), m_typeName(std::move(typeName)) {}

    bool Load() override { return true; }
    bool Unload() override { return true; }
    const char* GetTypeName() const override { return m_typeName.c_str(); }

private:
    std::string m_typeName;
};

// Registers "fx" (extensions "fx", "fxo"), "glsl" ("glsl") and "ps3shader"
// ("ps3shader") with the resource manager, in that order.
void RegisterShaderResourceTypes();
