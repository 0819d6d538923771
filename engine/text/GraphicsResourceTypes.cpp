#include "engine/text/GraphicsResourceTypes.h"

#include "engine/graphics/EffectPath.h"
#include "engine/image/TextureAnimationResource.h"
#include "engine/image/TextureResource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/text/FontResource.h"

void RegisterGraphicsResourceTypes() {
    cResourceManager* manager = GetResourceManager();
    RegisterTextureTypes(*manager);
    RegisterFontType(*manager);
    // The effect path stays off, but its resource types exist so content
    // that names them loads as empty resources.
    RegisterShaderResourceTypes();
    RegisterTextureAnimationType();
}
