/*
 * Puts a question to a dialog and waits while it is the current topic. Start works out dialog,
 * speaker and topic, registers them and requests the dialog; Update then polls the dialog role
 * until the topic changes or Interrupt sets m_done.
 */
#include "game/commands/AskCmd.h"

#include "engine/resources/Xml.h"
#include "game/logic/DialogRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"

const char* cAskCmd::Keyword() {
    return "ask";
}

bool cAskCmd::ParseItem(const cXmlNode& item) {
    const std::string name = GetXmlAttribute(&item, "name", "");
    if (name != "form") {
        m_question = name;
        return true;
    }
    const std::string arg = GetXmlAttribute(&item, "arg", "");
    // "form" without an argument is an ordinary question of that name; with one, it names the
    // speaker.
    if (arg.empty())
        m_question = "form";
    else
        m_speaker = arg;
    return true;
}

void cAskCmd::Start() {
    m_done = false;
    cScreenFlowRole& flow = GetRole<cScreenFlowRole>();
    cLocationForm* top = flow.GetTopLocation();
    std::string dialog = top ? top->GetName() : std::string();
    std::string question = m_question;
    // "cellar.key" asks "key" in the dialog "cellar". Without a dot the top location's name is the
    // dialog.
    const size_t dot = question.find('.');
    if (dot != std::string::npos) {
        dialog = question.substr(0, dot);
        question = question.substr(dot + 1);
    }
    m_topic = question;
    cDialogRole& dialogs = GetRole<cDialogRole>();
    if (!m_topic.empty())
        dialogs.AddQuestion(dialog, m_speaker, m_topic);
    else
        dialogs.AddTempPhrase(dialog, m_speaker, u"<EMPTY ASK>");
    RequestDialog(dialog, m_topic.empty() ? std::string("temp-id") : m_topic);
    flow.ClearTooltip();
}

eCommandCode cAskCmd::Update() {
    if (m_done)
        return eCommandCode::Done;
    cDialogRole& dialogs = GetRole<cDialogRole>();
    // An empty question has no topic to compare, so the heroine's speech is watched instead.
    const bool waits = m_topic.empty() ? dialogs.IsHeroineSpeaking() : dialogs.GetCurrentTopic() == m_topic;
    return waits ? eCommandCode::Wait : eCommandCode::Done;
}

void cAskCmd::Interrupt() {
    if (IsProcessing())
        m_done = true;
    cCommand::Interrupt();
}
