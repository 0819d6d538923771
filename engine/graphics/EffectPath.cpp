/*
 * Keeps the effect switch and one shared set of shader lights, and registers the shader resource
 * types with the resource manager. Setting a light does not consult the switch; that is left to
 * the caller.
 */
#include "engine/graphics/EffectPath.h"

#include "engine/resources/ResourceManager.h"

namespace {
// Written only by tests: the effect path has no device behind it here.
bool s_effectPathOn = false;
}  // namespace

bool IsEffectPathOn() {
    return s_effectPathOn;
}

void SetEffectPathOn(bool on) {
    s_effectPathOn = on;
}

sShaderLights& GetShaderLights() {
    static sShaderLights lights;
    return lights;
}

void SetShaderLight(int slot, const float position[3], const float diffuse[4]) {
    if (slot < 0 || slot >= kShaderLightCount)
        return;
    sShaderLights& lights = GetShaderLights();
    for (int i = 0; i < 3; ++i)
        lights.positions[slot][i] = position[i];
    // The fourth component is 1, marking a point rather than a direction in homogeneous
    // coordinates.
    lights.positions[slot][3] = 1.0f;
    for (int i = 0; i < 4; ++i)
        lights.colors[slot][i] = diffuse[i];
}

void RegisterShaderResourceTypes() {
    struct sType {
        const char* name;
        const char* extensions[2];
    };
    static const sType kTypes[] = {
        {"fx", {"fx", "fxo"}},
        {"glsl", {"glsl", nullptr}},
        {"ps3shader", {"ps3shader", nullptr}},
    };
    cResourceManager* manager = GetResourceManager();
    for (const sType& type : kTypes) {
        std::string typeName = type.name;
        // The factory captures its own copy of typeName, because the loop's string is gone by the
        // time a resource is made.
        manager->RegisterType(
            typeName, [typeName](const std::string& name, const cResourceSource& source) -> cResource* {
                return new cShaderResource(typeName, name, source);
            });
        // Unused places are null and skipped: "fx" registers two extensions, "glsl" one.
        for (const char* extension : type.extensions)
            if (extension)
                manager->RegisterExtension(extension, typeName);
    }
}
