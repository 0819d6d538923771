#include "game/commands/CommandSupport.h"

#include "engine/core/Log.h"
#include "game/logic/LocationForm.h"
#include "game/logic/LocationServices.h"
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

bool IsLocationOnScreen(const std::string& name) {
    // A chain of open close-ups is a few forms deep; the cap only guards
    // against a manager that names its own owner as open.
    constexpr int kMaxOpenDepth = 32;
    cLocationForm* form = GetLocationServices().GetTopLocation();
    for (int depth = 0; form && depth < kMaxOpenDepth; ++depth) {
        if (form->GetName() == name)
            return true;
        cLocationForm* open = form->GetSubLocations().GetOpen();
        if (open == form)
            break;
        form = open;
    }
    return false;
}
