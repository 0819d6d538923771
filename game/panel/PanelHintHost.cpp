/*
 * Answers the hint button by forwarding its questions to the panel, the current location, the
 * statistics and the script profile. Apart from the panel reference, the search object is the only
 * state kept between calls: FindHint replaces it and FindAction then asks it, so FindHint has to
 * come first. A null manager, location or profile turns the yes/no answers that depend on it into
 * false.
 */
#include "game/panel/PanelHintHost.h"

#include "engine/resources/TextManager.h"
#include "game/logic/HintManager.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/logic/SubLocationManager.h"
#include "game/panel/GamePanel.h"
#include "game/panel/GamePanelParts.h"

using namespace game_panel_parts;

cPanelHintHost::cPanelHintHost(cGamePanel& panel) : m_panel(panel) {}

// Defined here because the header only forward-declares cGameHintManager, and the unique_ptr needs
// the complete type to delete it.
cPanelHintHost::~cPanelHintHost() = default;

cGameObject& cPanelHintHost::GetHintForm() {
    return m_panel;
}

cInventoryManagerBase* cPanelHintHost::GetHintInventory() {
    return m_panel.GetInventoryManager();
}

bool cPanelHintHost::ShowIspyHint() {
    cIspyManager* ispy = m_panel.GetIspyManager();
    return ispy && ispy->HasControls() && ispy->ShowHint();
}

bool cPanelHintHost::ShowPuzzleHint() {
    cLocationForm* location = GetInnermostLocation(GetCurrentLocation());
    return location && location->GetLogic().ShowPuzzleHint();
}

void cPanelHintHost::CountHintUsed() {
    GetGameStatistics()->Increment(eStatCounter::HintsUsed);
}

bool cPanelHintHost::FindHint(std::vector<cHintAction>& out, bool verbose) {
    cLocationForm* location = GetInnermostLocation(GetCurrentLocation());
    if (!location) {
        // Without this, FindAction would go on answering from the search of an earlier location.
        m_search.reset();
        return false;
    }
    // A fresh search per click: the graph follows the scripts' states now.
    m_search = std::make_unique<cGameHintManager>(location);
    return m_search->FindHint(out, verbose);
}

bool cPanelHintHost::FindAction(const std::string& itemName, cHintAction& out) {
    return m_search && m_search->FindAction(itemName, out);
}

void cPanelHintHost::SayNoHint() {
    cGameProfile* profile = GetScriptProfile();
    const TextManager* texts = GetTextManager();
    // The vx phrase needs both a profile in vx mode and a non-empty text in its table; otherwise
    // the plain table is used.
    const bool vx =
        profile && profile->IsVxMode() && texts && !texts->Lookup("ask", kDialog, kNoHintTableVx).empty();
    cScreenFlowRole& flow = GetRole<cScreenFlowRole>();
    flow.ClearTooltip();
    flow.SayHeroinePhrase(kDialog, vx ? kNoHintTableVx : kNoHintTable);
}

void cPanelHintHost::OnHintShown() {
    if (cGameProfile* profile = GetScriptProfile())
        profile->m_hintCounter = 0;
}

bool cPanelHintHost::IsExpert() {
    const cGameProfile* profile = GetScriptProfile();
    return profile && profile->m_expertMode;
}

bool cPanelHintHost::IsCheatMode() {
    return IsDeveloperMode();
}

bool cPanelHintHost::IsCtrlDown() {
    return cInput::IsCreated() && cInput::Instance()->IsDown(kInputCodeCtrl);
}
