#include "game/commands/MinigameCmd.h"

#include "core/Log.h"
#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/commands/ScriptSound.h"
#include "game/script/HintNode.h"

namespace {

constexpr const char* kDefaultSound = "show_score";
constexpr const char* kNoScoreSound = "no_sound";
// What a game that cannot be played counts as.
constexpr const char* kWon = "win";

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
        m_name = name;
        m_arg = GetXmlAttribute(&item, "arg", "");
    }
    return true;
}

void cMinigameCmd::Start() {
    m_rebound = false;
    const std::string sound = m_sound.empty() ? kDefaultSound : m_sound;
    if (sound != kNoScoreSound)
        PlayScriptSound(sound);
    if (!m_reported) {
        m_reported = true;
        LOG_WARNING("script: mini-game '%s' of location '%s' is not available in this build; counted as won",
                    m_name.c_str(), GetLocationName().c_str());
    }
}

eCommandCode cMinigameCmd::Update() {
    if (m_rebound) {
        Start();
        m_rebound = false;
    }
    m_result = kWon;
    return eCommandCode::Done;
}

void cMinigameCmd::CollectHints(cHintNode& node) {
    cHintNode& game = node.AppendChild(eHintKind::Minigame, m_name, {}, {}, GetHintContext().m_position);
    CollectChildrenHints(game);
}
