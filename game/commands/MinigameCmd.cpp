/*
 * Turns a script command into a mini-game session and its outcome into the command's result. Start
 * finds the form, shows it and leaves m_form null when there is none; Update polls that form's
 * state and fills m_result once it neither appears nor works. A null m_form is thus the signal
 * from Start to Update that the game counts as skipped. Binding only raises m_rebound, and the
 * next Update runs Start again, so a wait survives a rebuilt form.
 */
#include "game/commands/MinigameCmd.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/resources/Xml.h"
#include "engine/widgets/StandardDialogs.h"
#include "game/commands/CommandSupport.h"
#include "game/commands/ScriptSound.h"
#include "game/logic/FormCache.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/minigames/HardcodeForm.h"
#include "game/script/HintNode.h"

namespace {

constexpr const char* kDefaultSound = "show_score";
constexpr const char* kNoScoreSound = "no_sound";
// What a game that cannot be played counts as: skipped, which lets the
// story go on like a win.
constexpr const char* kSkipped = cHardcodeForm::kWinResult;

}  // namespace

const char* cMinigameCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("game");
    return keyword;
}

bool cMinigameCmd::ParseItem(const cXmlNode& item) {
    const std::string name = GetXmlAttribute(&item, "name", "");
    if (name == "fullscreen") {
        m_fullscreen = true;
    } else if (name == "with_sound") {
        m_sound = GetXmlAttribute(&item, "arg", "");
    } else {
        // Name and argument are overwritten together, so of several such items the last one
        // decides both.
        m_name = name;
        m_arg = GetXmlAttribute(&item, "arg", "");
    }
    return true;
}

void cMinigameCmd::Start() {
    // Start does the work a rebind asks for, so the flag raised by binding before the first run
    // must not make the next Update start the game twice.
    m_rebound = false;
    // A form found by an earlier Start is reused; after an unbind the pointer is null and the
    // lookup runs again.
    if (!m_form) {
        cFormCache* cache = GetActiveFormCache();
        if (!cache) {
            if (!m_reported)
                LOG_WARNING(
                    "script: mini-game '%s' of location '%s' cannot show without a game screen; counted "
                    "as skipped",
                    m_name.c_str(), GetLocationName().c_str());
            m_reported = true;
            PlayStartSound();
            return;
        }
        m_form = cache->GetMinigameForm(m_name);
        if (!m_form) {
            PlayStartSound();
            ShowOkDialog(u"Error", u"Minigame not found: " + Utf8ToWideString(m_name));
            LOG_ERROR("Bad minigame name: \"%s\"", m_name.c_str());
            return;
        }
    }
    // Null for a form of another kind, which is still shown but gets neither the fullscreen
    // location nor the opening dialog.
    auto* minigame = dynamic_cast<cHardcodeForm*>(m_form);
    // A game played to its end is not offered again: its form keeps its
    // result and stays closed, so the script goes on as after that end.
    if (minigame && minigame->IsFinished()) {
        LOG_INFO("script: mini-game '%s' is finished; not offered again", m_name.c_str());
        return;
    }
    PlayStartSound();
    GetRole<cScreenFlowRole>().ClearTooltip();
    cLocationForm* location = FindScriptLocation(*this);
    if (minigame && m_fullscreen)
        minigame->SetFullscreenLocation(location);
    m_form->Show();
    if (minigame && !m_arg.empty())
        minigame->SayAndHide(location ? location->GetName() : GetLocationName(), m_arg);
}

void cMinigameCmd::PlayStartSound() {
    const std::string sound = m_sound.empty() ? kDefaultSound : m_sound;
    if (sound != kNoScoreSound)
        PlayScriptSound(sound);
}

eCommandCode cMinigameCmd::Update() {
    // Start may leave m_form null or find a finished game, and neither is forced into the working
    // state: the first completes below as skipped, the second delivers its kept result in this
    // same call. Any other form is set to working, which the state check below waits on.
    if (m_rebound) {
        Start();
        if (const auto* minigame = dynamic_cast<const cHardcodeForm*>(m_form);
            m_form && !(minigame && minigame->IsFinished()))
            m_form->SelectState(gfsWorking);
        m_rebound = false;
    }
    if (!m_form) {
        m_result = kSkipped;
        return eCommandCode::Done;
    }
    const int state = m_form->GetState();
    if (state == gfsAppear || state == gfsWorking)
        return eCommandCode::Wait;
    // A form of another kind has no result of its own: it counts as skipped.
    const auto* minigame = dynamic_cast<const cHardcodeForm*>(m_form);
    m_result = minigame ? minigame->GetResult() : kSkipped;
    return eCommandCode::Done;
}

void cMinigameCmd::CollectHints(cHintNode& node) {
    cHintNode& game = node.AppendChild(eHintKind::Minigame, m_name, {}, {}, GetHintContext().m_position);
    CollectChildrenHints(game);
}
