#include "game/logic/LocationServices.h"

#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"

namespace {

// A game screen with nothing around the location: every answer is the
// built-in one of the interface.
cLocationServices s_none;
cLocationServices* s_services = nullptr;

}  // namespace

void SetLocationServices(cLocationServices* services) {
    s_services = services;
}

cLocationServices& GetLocationServices() {
    return s_services ? *s_services : s_none;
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
