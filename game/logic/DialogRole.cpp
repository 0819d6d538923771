/*
 * Stores the dialog manager factory, null until set, and passes dialog requests to the current
 * holder of the dialog role. False means that nothing was started.
 */
#include "game/logic/DialogRole.h"

#include "core/Log.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"

namespace {
cDialogManagerFactory s_dialogManagerFactory = nullptr;
}  // namespace

void SetDialogManagerFactory(cDialogManagerFactory factory) {
    s_dialogManagerFactory = factory;
}

cDialogManagerFactory GetDialogManagerFactory() {
    return s_dialogManagerFactory;
}

bool RequestDialog(const std::string& dialog, const std::string& topic) {
    if (!HasRole<cDialogRole>()) {
        LOG_WARNING("dialogs: no dialog manager; the dialog %s/%s is not shown", dialog.c_str(),
                    topic.c_str());
        return false;
    }
    cDialogRole& dialogs = GetRole<cDialogRole>();
    // The order matters: the active dialog is aborted first, and only one still pending after that
    // blocks the request. So a new dialog replaces an active one whenever the abort leaves nothing
    // pending.
    if (dialogs.IsActive())
        dialogs.Abort();
    if (dialogs.HasPendingDialog()) {
        LOG_INFO("dialogs: the dialog %s/%s is dropped: another one runs", dialog.c_str(), topic.c_str());
        return false;
    }
    GetRole<cScreenFlowRole>().ClearTooltip();
    dialogs.StartDialog(dialog, topic);
    return true;
}
