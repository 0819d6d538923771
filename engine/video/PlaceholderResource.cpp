/*
 * Registers the mp4 resource type, whose load merely asks for the stream and succeeds either way.
 */
#include "engine/video/PlaceholderResource.h"

#include "core/Log.h"
#include "engine/resources/ResourceManager.h"

bool cPlaceholderResource::Load() {
    if (!GetSource().GetStream())
        LOG_WARNING("mp4 \"%s\": no data; the file is kept as a placeholder only", GetName().c_str());
    return true;
}

void RegisterMp4ResourceType() {
    cResourceManager* manager = GetResourceManager();
    manager->RegisterType("mp4", [](const std::string& name, const cResourceSource& source) -> cResource* {
        return new cPlaceholderResource(name, source);
    });
    // The second argument must match the type name registered above.
    manager->RegisterExtension("mp4", "mp4");
}
