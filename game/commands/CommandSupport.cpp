/*
 * Helpers through which commands reach the surroundings of their script: the profile's record by
 * location name, the location form by casting the script host, and scene objects through that form
 * or else the host itself. The lookups answer null when something is absent, so callers test the
 * result before using it. ReadRandomInterval writes its output only for a usable number.
 */
#include "game/commands/CommandSupport.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "engine/scene/GameObject.h"
#include "game/logic/FormsManager.h"
#include "game/logic/LocationForm.h"
#include "game/logic/Overlay.h"
#include "game/logic/SubLocationManager.h"
#include "game/script/Command.h"
#include "game/script/CommandFactory.h"
#include "game/state/GameProfile.h"

#include <cmath>

const char* FactoryKeyword(std::string_view keyword) {
    // The match is by characters, so a literal stored at another address still finds the factory's
    // own pointer.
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
    // Reached only when the host is no location form; a null from a location form is final and
    // does not lead here.
    cScriptHost* host = command.GetHost();
    return host ? host->FindSceneObject(path) : nullptr;
}

void ReadRandomInterval(const cCommand& command, const cXmlNode* name, const char* what, float& interval) {
    if (!name)
        return;
    const float read = ReadLeadingFloat(name->GetValue());
    // The finite test is needed because NaN <= 0 is false, so NaN would otherwise be taken as the
    // interval.
    if (!std::isfinite(read) || read <= 0.0f) {
        LOG_ERROR("script %s: %s interval '%s' is no positive number of seconds; %g taken",
                  command.GetLocationName().c_str(), what, std::string(name->GetValue()).c_str(),
                  static_cast<double>(interval));
        return;
    }
    interval = read;
}

FormsManager* GetScreenForms() {
    return dynamic_cast<FormsManager*>(&GetOverlay(eOverlay::Forms));
}
