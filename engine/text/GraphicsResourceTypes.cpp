#include "engine/text/GraphicsResourceTypes.h"

#include "engine/graphics/EffectPath.h"
#include "engine/graphics/Graphics.h"
#include "engine/image/TextureAnimationResource.h"
#include "engine/image/TextureResource.h"
#include "engine/resources/ResourceManager.h"
#include "engine/text/FontResource.h"

void RegisterGraphicsResourceTypes() {
    cResourceManager* manager = GetResourceManager();
    // The types read the graphics service's texture defaults at each load:
    // registered before the service exists, and with none at all in the
    // pack command.
    RegisterTextureTypes(*manager, GetServiceTextureDefaults);
    RegisterFontType(*manager, GetServiceTextureDefaults);
    // The effect path stays off, but its resource types exist so content
    // that names them loads as empty resources.
    RegisterShaderResourceTypes();
    RegisterTextureAnimationType();
}
