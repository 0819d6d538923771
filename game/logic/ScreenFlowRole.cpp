#include "game/logic/ScreenFlowRole.h"

#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/SubLocationManager.h"

bool IsLocationOnScreen(const std::string& name) {
    // A chain of open close-ups is a few forms deep; the cap only guards
    // against a manager that names its own owner as open.
    constexpr int kMaxOpenDepth = 32;
    cLocationForm* form = GetRole<cScreenFlowRole>().GetTopLocation();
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
