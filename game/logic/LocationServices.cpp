#include "game/logic/LocationServices.h"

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
