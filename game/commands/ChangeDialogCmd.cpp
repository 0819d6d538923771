/*
 * Passes a speaker remapping to the dialog role when the command starts.
 */
#include "game/commands/ChangeDialogCmd.h"

#include "game/logic/DialogRole.h"
#include "game/logic/RoleSlot.h"

const char* cChangeDialogCmd::Keyword() {
    return "changedialog";
}

void cChangeDialogCmd::Start() {
    // front() and back() need a non-empty list; names between them are ignored.
    if (!m_names.empty())
        GetRole<cDialogRole>().MapSpeaker(m_names.front(), m_names.back());
}
