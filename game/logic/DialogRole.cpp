#include "game/logic/DialogRole.h"

namespace {
cDialogManagerFactory s_dialogManagerFactory = nullptr;
}  // namespace

void SetDialogManagerFactory(cDialogManagerFactory factory) {
    s_dialogManagerFactory = factory;
}

cDialogManagerFactory GetDialogManagerFactory() {
    return s_dialogManagerFactory;
}
