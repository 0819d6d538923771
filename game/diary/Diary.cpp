#include "game/diary/Diary.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/app/Input.h"
#include "engine/scene/FormModel.h"
#include "engine/scene/ObjectManager.h"
#include "game/diary/DiaryPage.h"
#include "game/diary/GoalsPage.h"
#include "game/tutorial/HelpManager.h"
#include "game/diary/LocationsMapForm.h"
#include "game/screens/TabGroup.h"
#include "game/logic/CursorRole.h"
#include "game/logic/DialogRole.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/TutorialRole.h"
#include "game/panel/CursorManager.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryManagerBase.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

namespace {

constexpr const char* kPaperSound = "paper";
constexpr float kPageDepth = -500.0f;
// The book's pieces draw at 30 to 32 (its model): a hint pointing into it
// draws above them, under the conversations.
constexpr int kHelpOverDiarySort = 33;

void PlacePage(cGameObject& page) {
    cMatrix local = page.GetTransform().GetLocalMatrix();
    local.PutTranslation(cVector3(0.0f, 0.0f, kPageDepth));
    page.GetTransform().SetLocalMatrix(local);
}

// The panel lowers itself while the profile's diary flag is set, and keeps
// the words that would stand under the tabs out of sight.
void UpdatePanelForDiary(bool open) {
    cGamePanel* panel = GetGamePanel();
    if (!panel)
        return;
    panel->ShowHouseButton(!open);
    panel->ShowWordsUnderDiaryTabs(!open);
    panel->ShowPanel(false);
}

}  // namespace

int DiaryTabFromStored(const std::string& text, int tabCount) {
    const int index = ReadLeadingInt(text);
    return index >= 0 && index < tabCount ? index : 0;
}

cDiary::cDiary(const std::string& name, cGameObject* owner) : cFadeForm(name, nullptr) {
    LoadFormModel(*this, name);
    cObjectNode& node = GetNode();
    m_left = node.FindChild("left");
    m_up = node.FindChild("up");
    m_right = node.FindChild("right");
    m_down = node.FindChild("down");
    m_closeButton = node.FindDescendant("close");
    // The tab objects are found before the pages of the same names exist.
    cGameObject* journalTab = node.FindChild("journal");
    cGameObject* goalsTab = node.FindChild("goal");
    m_mapTab = node.FindChild("map");
    cMatrix local;
    local.SetScaleTranslation(cVector3(0.0f, 0.0f, -1610.0f), cVector3(1.0f, 1.0f, 0.01f));
    GetTransform().SetLocalMatrix(local);

    m_tabs = new cTabGroup("tab_control", this);
    m_journal = new cDiaryPage(cDiaryPage::kObjectName, this);
    m_journal->SetDiary(this);
    const cGameProfile* profile = GetScriptProfile();
    const bool vx = profile && profile->PeekVariable("global.vx_mode") == "true";
    m_map = new cLocationsMapForm(vx ? cLocationsMapForm::kVxModelName : cLocationsMapForm::kModelName, this);
    m_goals = new cGoalsPage(cGoalsPage::kObjectName, this);
    for (cGameObject* page : {static_cast<cGameObject*>(m_journal), static_cast<cGameObject*>(m_map),
                              static_cast<cGameObject*>(m_goals)})
        PlacePage(*page);
    if (m_mapTab)
        m_mapTab->GetProperties().SetEnabled(false);
    m_tabs->AddTab(journalTab, m_journal);
    m_tabs->AddTab(m_mapTab, m_map);
    m_tabs->AddTab(goalsTab, m_goals);
    // The tab group is a child: it goes before the diary does.
    m_tabs->SetChangeHandler([this](int index) { SaveLastTab(index); });
    m_tabs->SetClickSound(kPaperSound);
    SetFadeMode(true);
    m_resumeCountdown = 0;
    cObjectManager* objects = cObjectManager::GetActive();
    if (!objects || !owner)
        return;
    // A diary deleted before its attach leaves the queue with it.
    objects->QueueAttach(this, owner, MakeDelegate(this, &cDiary::Publish));
}

cDiary::~cDiary() {
    if (m_published) {
        UninstallRole<cDiaryRole>(this);
        UnregisterOverlay(eOverlay::Diary, this);
    }
}

bool cDiary::Publish(cGameObject* /*object*/) {
    InstallRole<cDiaryRole>(this);
    RegisterOverlay(eOverlay::Diary, this);
    m_published = true;
    return true;
}

void cDiary::Register() {
    SetDiaryFactory([](cGameObject* owner) -> cGameObject* { return new cDiary(kObjectName, owner); });
}

bool cDiary::IsOverlayOpen() const {
    const int state = GetState();
    return state == gfsAppear || state == gfsWorking;
}

void cDiary::HideOverlay() {
    if (GetState() != gfsNone && GetState() != gfsClosed)
        Close();
}

void cDiary::SetCurrentLocation(const std::string& name) {
    if (m_map)
        m_map->SetCurrentLocation(name);
}

cGameObject* cDiary::GetMapForm() {
    return m_map;
}

void cDiary::Show() {
    const int state = GetState();
    if (state == gfsAppear || state == gfsWorking || state == gfsDisappear)
        return;
    LOG_INFO("Diary started");
    cFadeForm::Show();
    cGamePanel* panel = GetGamePanel();
    if (panel && panel->GetInventoryManager())
        panel->GetInventoryManager()->ResetSelection();
    GetRole<cCursorRole>().EndClickPenalty();
    cGameProfile* profile = GetScriptProfile();
    const int entries = profile ? static_cast<int>(profile->m_diary.size()) : 0;
    m_journal->ShowPage(JournalLastSpread(entries), false);
    if (profile)
        profile->GetVariable("global.diary_was_opened") = "true";
    const std::string stored = profile ? profile->PeekVariable(kLastTabVariable) : std::string();
    const int tab = DiaryTabFromStored(stored, static_cast<int>(m_tabs->GetTabCount()));
    if (profile && !stored.empty() && std::to_string(tab) != stored)
        LOG_WARNING("diary: the last tab \"%s\" names no tab; the journal opens", stored.c_str());
    m_tabs->SetActiveTab(tab, false);
    if (profile)
        profile->m_diaryOpen = true;
    UpdatePanelForDiary(true);
    if (m_mapTab) {
        const bool mapEnabled = profile && profile->PeekVariable("global.map_enabled") == "true";
        m_mapTab->GetProperties().SetEnabled(mapEnabled);
        const GameMainForm* game = GetGameMainForm();
        if (auto* help = game ? dynamic_cast<cHelpManager*>(game->GetHelpManager()) : nullptr;
            help && mapEnabled)
            if (help->ShowHelp("d", "10", m_mapTab, nullptr, false))
                // The hint points into the book: it is drawn over it.
                help->SetSortRecursive(kHelpOverDiarySort);
    }
    PlayScreenSound(kPaperSound);
    if (cGameObject* minigame = GetActiveMinigame()) {
        minigame->GetProperties().SetEnabled(false);
        if (panel)
            panel->Update(0.0f);
        if (GameMainForm* game = GetGameMainForm())
            game->SetPaused(true);
    }
}

void cDiary::Close() {
    cGameForm::Close();
    LOG_INFO("Diary closed");
    m_journal->Close();
    m_map->Close();
    cGameProfile* profile = GetScriptProfile();
    if (profile)
        profile->m_diaryOpen = false;
    UpdatePanelForDiary(false);
    PlayScreenSound(kPaperSound);
    if (profile)
        profile->GetVariable("toyvault.__diary_was_visible") = "0";
    if (GetActiveMinigame()) {
        m_resumeCountdown = kResumeInputPasses;
        if (GameMainForm* game = GetGameMainForm())
            game->SetPaused(false);
    }
}

void cDiary::ResumeMinigame() {
    m_resumeCountdown = 0;
    if (cGameObject* minigame = GetActiveMinigame())
        minigame->GetProperties().SetEnabled(true);
}

void cDiary::OnStateSelected(int state) {
    cFadeForm::OnStateSelected(state);
    // Hidden, the diary takes no more input passes to count down.
    if ((state == gfsClosed || state == gfsNone) && m_resumeCountdown > 0)
        ResumeMinigame();
}

bool cDiary::HandleInput() {
    if (GetRole<cGamePanelLink>().IsMouseOverPanel())
        return false;
    const cInput* input = GetInput();
    // A press while a tutorial hint is up is the hint's: it dismisses it
    // ("click to carry on") and must not also close the book where the
    // hint's window lies over its leather edge. The help manager takes the
    // walk's input first, so the hint may already be gone here.
    const bool pressed =
        input && input->WentDown(kInputCodeMouseLeft) && !GetRole<cTutorialRole>().IsHintPress();
    cGameObject* hovered = nullptr;
    for (cGameObject* edge : {m_left, m_right, m_up, m_down, m_closeButton})
        if (edge && edge->IsVisible() && edge->HitTestOwnModel())
            hovered = edge;
    cCursorRole& cursor = GetRole<cCursorRole>();
    if (hovered) {
        if (hovered == m_closeButton)
            cursor.RequestCursor("finger");
        if (pressed) {
            if (hovered == m_closeButton)
                PlayScreenSound("button");
            Close();
            // The press that closes the diary goes no further: the location
            // below must not take it once the diary counts as closed.
            SetInputConsumed(true);
            return false;
        }
    } else {
        cursor.RequestCursor(m_tabs->IsMouseOverTab() ? "finger" : "cursor");
    }
    if (pressed && m_mapTab && m_mapTab->IsVisible() && !m_mapTab->IsEnabled() && m_mapTab->HitTestModel()) {
        cDialogRole& dialogs = GetRole<cDialogRole>();
        dialogs.AddQuestion("special", "heroine", "no_map");
        if (GameMainForm* game = GetGameMainForm()) {
            game->StartDialog("special", "no_map");
            game->ClearTooltip();
        }
    }
    if (m_resumeCountdown > 0 && --m_resumeCountdown == 0)
        ResumeMinigame();
    return cFadeForm::HandleInput();
}

void cDiary::SaveLastTab(int index) {
    if (cGameProfile* profile = GetScriptProfile())
        profile->GetVariable(kLastTabVariable) = std::to_string(index);
}
