/*
 * Runs a conversation or a phrase bubble across many passes of Update, using m_started to tell the
 * first pass from the later ones. ParseItem fixes topic and mode. For a conversation, Update waits
 * for a free screen, requests the topic, then watches the dialog role until another topic is
 * current. m_shadowOpen records that this command opened the shadow and still has to close it.
 */
#include "game/commands/DialogCmd.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/resources/Xml.h"
#include "game/commands/ScriptSound.h"
#include "game/commands/ScriptText.h"
#include "game/logic/DialogRole.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"

const char* cDialogCmd::Keyword() {
    return "dialog";
}

bool cDialogCmd::ParseItem(const cXmlNode& item) {
    const std::string name = GetXmlAttribute(&item, "name", "");
    if (name == "skip") {
        const cXmlNode* arg = item.FindAttribute("arg");
        m_skipKeep = arg ? ReadLeadingInt(arg->GetValue()) : 1;
    } else if (name == "silent") {
        m_silent = true;
    } else if (name == "ctc") {
        m_mode = kClickToContinue;
    } else {
        m_topic = name;
        const std::string arg = GetXmlAttribute(&item, "arg", "");
        // "keeper:line_1" gives the speaker "keeper" and the topic "line_1". Only the first colon
        // splits, so later ones stay in the text id. A "window" without a colon is an ordinary
        // topic of that name.
        const size_t colon = arg.find(':');
        if (name == "window" && colon != std::string::npos) {
            m_topic = TrimControlAndBlank(std::string_view(arg).substr(colon + 1));
            m_bubbleSpeaker = TrimControlAndBlank(std::string_view(arg).substr(0, colon));
            m_mode = kBubble;
        }
    }
    return true;
}

// Update only tests the result for null; the wording does not affect the flow.
const char* cDialogCmd::StartBlocker() const {
    if (GetRole<cDialogRole>().HasPendingDialog())
        return "another conversation is pending";
    if (IsOverlayOpen(eOverlay::StrategyGuide))
        return "the strategy guide is open";
    if (IsOverlayOpen(eOverlay::Diary))
        return "the diary is open";
    if (IsOverlayOpen(eOverlay::Tutorial))
        return "a help page shows";
    return nullptr;
}

eCommandCode cDialogCmd::Update() {
    cDialogRole& dialogs = GetRole<cDialogRole>();
    if (m_mode == kBubble) {
        // The bubble waits until the player has closed it; a screen without
        // one lets the script go on.
        cScreenFlowRole& screen = GetRole<cScreenFlowRole>();
        if (m_started)
            return screen.IsPhraseBubbleShown() ? eCommandCode::Wait : eCommandCode::Done;
        // Set before showing, so that the next pass asks whether the bubble is still up instead of
        // opening it again.
        m_started = true;
        screen.ClearTooltip();
        if (!screen.ShowPhraseBubble(m_bubbleSpeaker, m_topic)) {
            LOG_WARNING("dialog: no phrase bubble for %s:%s; the script goes on", m_bubbleSpeaker.c_str(),
                        m_topic.c_str());
            return eCommandCode::Done;
        }
        return eCommandCode::Wait;
    }
    if (!m_started) {
        // m_started stays false here, so the blockers are checked again in the next pass.
        if (StartBlocker())
            return eCommandCode::Wait;
        dialogs.SetShadowMode(m_mode == kClickToContinue ? cDialogRole::kShadowModeClickToContinue
                                                         : cDialogRole::kShadowModeBack);
        RequestDialog(GetLocationName(), m_topic);
        dialogs.SetSkipKeep(m_skipKeep);
        GetRole<cScreenFlowRole>().ClearTooltip();
        dialogs.SetClickAnywhere(m_mode == kDialog);
        m_shadowOpen = true;
        if (!m_silent)
            PlayScriptSound(kFlyoutSound);
        m_started = true;
        // The topic is first compared in the next pass, not in the one that requested it.
        return eCommandCode::Wait;
    }
    const bool same = dialogs.GetCurrentTopic() == m_topic;
    // At the last phrase the shadow closes while the command still waits; on a changed topic it
    // closes and finishes in one pass. Clearing the flag prevents a second close, and a command
    // restored from a save has it false, so it closes nothing.
    if (m_shadowOpen && (dialogs.IsAtLastPhrase() || !same)) {
        dialogs.CloseShadow();
        m_shadowOpen = false;
    }
    return same ? eCommandCode::Wait : eCommandCode::Done;
}
