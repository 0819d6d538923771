#include "game/commands/CommandSupport.h"

#include "core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/logic/FormsManager.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/SubLocationManager.h"
#include "game/script/Command.h"
#include "game/script/CommandFactory.h"
#include "game/state/GameProfile.h"

const char* FactoryKeyword(std::string_view keyword) {
    for (const char* known : cCommandFactory::GetKeywords()) {
        if (keyword == known)
            return known;
    }
    LOG_ERROR("script: '%.*s' is no keyword of the command factory", static_cast<int>(keyword.size()),
              keyword.data());
    return keyword.data();
}

LocationFormProfile* FindLocationRecord(const cCommand& command) {
    cGameProfile* profile = GetScriptProfile();
    return profile ? profile->FindLocationProfile(command.GetLocationName()) : nullptr;
}

cLocationForm* FindScriptLocation(const cCommand& command) {
    return dynamic_cast<cLocationForm*>(command.GetHost());
}

cLocationForm* AsLocationForm(cGameObject* form) {
    return dynamic_cast<cLocationForm*>(form);
}

cGameObject* FindLocationObject(const cCommand& command, const std::string& path) {
    if (cLocationForm* location = FindScriptLocation(command))
        return location->FindObject(path);
    cScriptHost* host = command.GetHost();
    return host ? host->FindSceneObject(path) : nullptr;
}

FormsManager* GetScreenForms() {
    return dynamic_cast<FormsManager*>(&GetOverlay(eOverlay::Forms));
}
