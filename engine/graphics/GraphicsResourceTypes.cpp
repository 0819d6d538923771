#include "engine/graphics/GraphicsResourceTypes.h"

#include "engine/graphics/EffectPath.h"
#include "engine/graphics/FontResource.h"
#include "engine/graphics/TextureAnimationResource.h"
#include "engine/graphics/TextureResource.h"
#include "engine/resources/ResourceManager.h"

void RegisterGraphicsResourceTypes() {
    cResourceManager* manager = GetResourceManager();
    RegisterTextureTypes(*manager);
    RegisterFontType(*manager);
    // The effect path stays off, but its resource types exist so content
    // that names them loads as empty resources.
    RegisterShaderResourceTypes();
    RegisterTextureAnimationType();
}
