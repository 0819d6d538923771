#include "game/logic/Character.h"

#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/model/MaterialController.h"
#include "engine/model/ModelInstance.h"
#include "game/logic/CharacterSet.h"
#include "game/logic/LocationForm.h"
#include "platform/gpu/GpuDevice.h"

namespace {

constexpr const char* kLowSuffix = "_low";

}  // namespace

cCharacter::cCharacter(const std::string& name, cGameObject* parent) : cGeometryObject(name, parent) {
    GetProperties().BindInt("prob", &m_prob);
    // "set" has no getter: reading it back gives nothing.
    GetProperties().BindStringCallbacks<cCharacter>("set", this, nullptr, &cCharacter::JoinSet);
}

cCharacter::~cCharacter() {
    if (m_set)
        m_set->RemoveCharacter(this);
}

void cCharacter::OnLoaded() {
    // Bound now rather than at the first draw: whether the picture fits the
    // device is only known once its texture is there.
    GetPicture().LoadTextures();
    UseLowTextureWhenTooLarge();
}

void cCharacter::LoadTextures() {
    cGeometryObject::LoadTextures();
    UseLowTextureWhenTooLarge();
}

void cCharacter::ReloadResources() {
    cGeometryObject::ReloadResources();
    UseLowTextureWhenTooLarge();
}

void cCharacter::JoinSet(const std::string& setName) {
    if (setName.empty()) {
        LOG_WARNING("character %s: an empty set name joins no set", GetName().c_str());
        return;
    }
    // The nearest enclosing location form is the one that holds the
    // character, a close-up inside a location included; it is found while
    // the location's tree is still being built, before the location is shown.
    if (cLocationForm* location = FindLocationForm(this))
        location->GetOrCreateCharacterSet(setName, this);
}

void cCharacter::UseLowTextureWhenTooLarge() {
    cModelInstance* instance = GetPicture().GetModelInstance();
    if (!instance || instance->GetMaterials().empty())
        return;
    cMaterialController& material = instance->GetMaterials().front();
    const cDirectXTexture* texture = material.GetLayerTexture(0);
    if (!texture || !cGraphics::IsCreated())
        return;
    const cGpuDevice* device = GetGraphics()->GetDevice();
    if (!device)
        return;
    const int limit = device->GetCaps().maxTextureSize;
    // The device refuses a texture with a side above its limit, which leaves
    // the texture empty; a texture it took is measured against the limit
    // too, in case the limit dropped (a device reset) after it was made.
    const bool refused = texture->GetWidth() == 0 || texture->GetHeight() == 0;
    if (!refused && texture->GetWidth() <= limit && texture->GetHeight() <= limit)
        return;
    const std::string name = material.GetStageTextureName(0);
    // Already the replacement (or a texture put into the stage without a
    // name): there is nothing smaller to fall back to.
    if (name.empty() || (m_lowTexture && m_lowTexture->GetName() == name))
        return;
    m_lowTexture.SetByName(name + kLowSuffix);
    if (!m_lowTexture) {
        LOG_ERROR("character %s: texture %s does not fit the device (largest side %i) and there is no %s%s",
                  GetName().c_str(), name.c_str(), limit, name.c_str(), kLowSuffix);
        return;
    }
    material.SetStageResource(0, m_lowTexture.Get());
}
