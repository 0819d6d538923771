#include "game/logic/GameMainForm.h"

#include "engine/app/TestSwitches.h"
#include "engine/app/Win32Application.h"
#include "core/Log.h"
#include "core/Random.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/ObjectManager.h"
#include "engine/widgets/StandardDialogs.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundResource.h"
#include "game/logic/CursorRole.h"
#include "game/logic/DialogRole.h"
#include "game/logic/DiaryRole.h"
#include "game/logic/FormCache.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameMusicManager.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/IspyListsRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/PhraseBubble.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenTransition.h"
#include "game/logic/SubLocationManager.h"
#include "game/logic/TutorialRole.h"
#include "game/script/ScriptCache.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "game/state/GameStatistics.h"
#include "game/state/LocationRecord.h"

#include <atomic>
#include <cstdint>
#include <chrono>
#include <utility>

static_assert(glsFinished == cNavigatorScreen::kLoadStateFinished,
              "the navigator waits for the game screen's last load state");

namespace {

// The form lets go of a companion it watched: the companion's "on_delete"
// no longer reaches the form; with remove, the tree deletes it as well.
void ReleaseCompanion(cGameObject* companion, bool remove) {
    if (!companion)
        return;
    companion->SetEventHandler("on_delete", cDelegateHandle());
    if (remove)
        companion->DeleteLater();
}

// The toy vault keeps its own music and panel rules and never becomes the
// location the game resumes at.
constexpr const char* kLocationVariable = "global.location";
constexpr const char* kLogicFrozenVariable = "global.logic_freezed";
constexpr const char* kToyVaultMusicVariable = "toyvault.music";
constexpr const char* kToyVaultFirstVariable = "toyvault.first";
// One of these plays as the old location goes.
constexpr const char* kTopSounds[] = {"top1", "top2", "top3"};
// Long enough to read a short remark.
constexpr float kHeroinePhraseSeconds = 2.5f;
// The new location's pictures sent to the device in one frame of a switch:
// a screen-sized picture, a few milliseconds of copying where the device is
// the processor. The two frames between the capture and the build draw only
// the held picture, so they have the room; a location's usual pictures are
// then all up before its first frame.
constexpr uint64_t kPictureUploadBudget = 3u << 20;

// Read by the main thread, written there too: the form is published once it
// is in the tree, not while a loader thread builds it.
std::atomic<GameMainForm*> s_instance{nullptr};

// Seconds of the application clock; a steady clock when the game runs
// without the application (tests, tools).
double Now() {
    if (cWin32Application::IsCreated())
        return GetApplication()->GetTime();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool IsAnyTopSoundPlaying() {
    if (!cSoundPlayer::IsCreated())
        return false;
    for (const char* name : kTopSounds) {
        cSoundHandle sound(name);
        if (sound && GetSoundPlayer()->IsSoundPlaying(sound))
            return true;
    }
    return false;
}

// Where the game resumes: the saved place while it can still be built (the
// content may have changed under an old save), else the newest earlier place
// of the player's history that can, else the chapter's first location. ""
// when the profile names no place or none of them can be built (logged).
std::string ChooseResumeLocation(const cGameProfile& profile) {
    const std::string& saved = profile.GetCurrentLocation();
    if (saved.empty() || cLocationForm::CanBuild(saved))
        return saved;
    const std::vector<std::string>& earlier = profile.m_locationHistory.GetList();
    for (auto place = earlier.rbegin(); place != earlier.rend(); ++place) {
        if (cLocationForm::CanBuild(*place)) {
            LOG_ERROR("game screen: the saved location \"%s\" cannot be built; the game resumes at \"%s\"",
                      saved.c_str(), place->c_str());
            return *place;
        }
    }
    std::string first = ReadStartupLocation();
    if (first.empty())
        first = kDefaultStartLocation;
    if (cLocationForm::CanBuild(first)) {
        LOG_ERROR(
            "game screen: the saved location \"%s\" cannot be built; the game resumes at the first "
            "location \"%s\"",
            saved.c_str(), first.c_str());
        return first;
    }
    LOG_ERROR(
        "game screen: the saved location \"%s\" cannot be built and no earlier one can; no location "
        "is shown",
        saved.c_str());
    return std::string();
}

}  // namespace

GameMainForm* GetGameMainForm() {
    return s_instance.load(std::memory_order_acquire);
}

void RegisterGameScreen() {
    cFormNavigator::GetInstance()->RegisterScreenBuilder(
        eScreen::Game, [](const std::string& name) -> cGameForm* { return new GameMainForm(name, nullptr); });
}

GameMainForm::GameMainForm(const std::string& name, cGameObject* parent)
    : cGameForm(name, parent), m_self(std::make_shared<GameMainForm*>(this)) {
    GetProperties().SetFlag(PF_ALWAYS_COLLECT, true);
    // Read only: the profile is written on the main thread (Show).
    if (const cGameProfile* profile = GetScriptProfile())
        m_pendingLocation = ChooseResumeLocation(*profile);
    // The first "Switch time" counts the build of the screen.
    m_switchStartTime = Now();
    CreateCompanions();
    m_keepWorking = true;
}

GameMainForm::~GameMainForm() {
    // Handlers still queued, held by the slot or by the companions'
    // "on_delete" call nothing from now on: none need taking back.
    m_self.reset();
    UninstallRole<cScreenFlowRole>(this);
    UnregisterOverlay(eOverlay::Movie, this);
    DropDialogManager();
    GameMainForm* self = this;
    s_instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    if (m_musicManager)
        UninstallRole<cMusicRole>(m_musicManager);
    DropPanel();
    m_formCache.reset();
    m_formsManager.reset();
}

cDelegateHandle GameMainForm::Bind(bool (GameMainForm::*method)(cGameObject*)) {
    std::weak_ptr<GameMainForm*> self = m_self;
    return MakeDelegate([self, method](cGameObject* object) {
        const std::shared_ptr<GameMainForm*> alive = self.lock();
        return alive ? ((*alive)->*method)(object) : false;
    });
}

void GameMainForm::WatchCompanion(cGameObject* companion, bool (GameMainForm::*onDelete)(cGameObject*)) {
    if (companion)
        companion->SetEventHandler("on_delete", Bind(onDelete));
}

cGameObject* GameMainForm::GetPhraseBubbleObject() const {
    return m_phraseBubble ? m_phraseBubble->GetBubbleObject() : nullptr;
}

cGameObject* GameMainForm::GetEffectForm() const {
    if (cFormNavigator::IsCreated())
        if (cGameForm* effect = cFormNavigator::GetInstance()->GetEffectForm())
            return effect;
    // A game screen without the navigator (a test, a single location) keeps
    // its objects at the top of the tree.
    cObjectManager* objects = cObjectManager::GetActive();
    return objects ? objects->GetRoot() : nullptr;
}

void GameMainForm::CreateCompanions() {
    m_formsManager = std::make_unique<FormsManager>();
    cObjectManager* objects = cObjectManager::GetActive();
    if (objects) {
        m_musicManager = new GameMusicManager(GameMusicManager::kObjectName, nullptr);
        WatchCompanion(m_musicManager, &GameMainForm::OnMusicManagerDeleted);
        objects->QueueAttach(m_musicManager, GetEffectForm(), cDelegateHandle());
    } else {
        LOG_ERROR("game screen: no object tree; the game plays without music");
    }
    // The help manager puts itself first under the effect form: the input
    // walk reaches it before the panel and the locations, so the click that
    // dismisses a hint goes on to them.
    if (const cTutorialFactory tutorial = GetTutorialFactory(); tutorial && objects) {
        m_helpManager = tutorial(GetEffectForm());
        WatchCompanion(m_helpManager, &GameMainForm::OnHelpManagerDeleted);
    }
    if (const cDialogManagerFactory factory = GetDialogManagerFactory()) {
        m_dialogs = factory(this);
        WatchCompanion(dynamic_cast<cGameObject*>(m_dialogs), &GameMainForm::OnDialogManagerDeleted);
    }
    m_formCache = std::make_unique<cFormCache>(m_musicManager);
    // The panel enters the tree under the effect form through the deferred
    // attach; it installs its roles once this screen is published.
    if (const cGamePanelFactory& factory = GetGamePanelFactory()) {
        m_panel = factory(GetEffectForm());
        WatchCompanion(dynamic_cast<cGameObject*>(m_panel), &GameMainForm::OnPanelDeleted);
    }
    if (const cDiaryFactory factory = GetDiaryFactory(); factory && objects) {
        m_diary = factory(GetEffectForm());
        WatchCompanion(m_diary, &GameMainForm::OnDiaryDeleted);
    }
    if (const cPhraseBubbleFactory factory = GetPhraseBubbleFactory(); factory && objects) {
        m_phraseBubble = factory(GetEffectForm());
        WatchCompanion(GetPhraseBubbleObject(), &GameMainForm::OnPhraseBubbleDeleted);
    }
    ApplyPendingLocation(false);
    LoadSlot();
    // Set after the first build: the first location starts from Show.
    m_locationSlot.m_attachedHandler = Bind(&GameMainForm::LoadLocationScenario);
    m_locationSlot.m_shownHandler = Bind(&GameMainForm::OnLocationLoaded);
}

bool GameMainForm::OnPanelDeleted(cGameObject* /*object*/) {
    // The panel has uninstalled its roles as it went.
    m_panel = nullptr;
    return true;
}

void GameMainForm::DropPanel() {
    if (!m_panel)
        return;
    ReleaseCompanion(dynamic_cast<cGameObject*>(m_panel), false);
    m_panel->SetPublished(false);
    m_panel = nullptr;
}

bool GameMainForm::OnDialogManagerDeleted(cGameObject* /*object*/) {
    DropDialogManager();
    return true;
}

// The manager's "on_delete" handler may stay bound: it is made by Bind, so
// it does nothing once this form has gone, and finds nothing to drop after.
void GameMainForm::DropDialogManager() {
    cDialogRole* dialogs = std::exchange(m_dialogs, nullptr);
    if (!dialogs)
        return;
    UninstallRole<cDialogRole>(dialogs);
    UnregisterOverlay(eOverlay::Dialog, dialogs);
}

void GameMainForm::StartDialog(const std::string& dialog, const std::string& topic) {
    // While published, the manager is the installed dialog role.
    if (m_dialogs && GetRoleSlot<cDialogRole>().GetInstalled() != m_dialogs)
        LOG_WARNING("game screen: the dialog %s/%s asked of a screen that is not published", dialog.c_str(),
                    topic.c_str());
    else
        RequestDialog(dialog, topic);
}

bool GameMainForm::OnMusicManagerDeleted(cGameObject* /*object*/) {
    // The form cache pauses the music through its pointer; the manager has
    // uninstalled its role as it went.
    m_formCache.reset();
    m_musicManager = nullptr;
    return true;
}

bool GameMainForm::OnPhraseBubbleDeleted(cGameObject* /*object*/) {
    m_phraseBubble = nullptr;
    return true;
}

bool GameMainForm::ShowPhraseBubble(const std::string& speaker, const std::string& textId) {
    if (!m_phraseBubble) {
        LOG_WARNING("game screen: no phrase bubble for %s:%s", speaker.c_str(), textId.c_str());
        return false;
    }
    m_phraseBubble->ShowBubble(speaker, textId);
    return true;
}

bool GameMainForm::IsPhraseBubbleShown() {
    return m_phraseBubble && m_phraseBubble->IsBubbleShown();
}

bool GameMainForm::OnHelpManagerDeleted(cGameObject* /*object*/) {
    m_helpManager = nullptr;
    return true;
}

bool GameMainForm::OnDiaryDeleted(cGameObject* /*object*/) {
    m_diary = nullptr;
    return true;
}

void GameMainForm::OnScreenAttached() {
    Publish();
}

void GameMainForm::Publish() {
    s_instance.store(this, std::memory_order_release);
    if (m_panel)
        m_panel->SetPublished(true);
    InstallRole<cMusicRole>(m_musicManager);
    InstallRole<cScreenFlowRole>(this);
    InstallRole<cDialogRole>(m_dialogs);
    if (m_dialogs)
        RegisterOverlay(eOverlay::Dialog, m_dialogs);
    RegisterOverlay(eOverlay::Movie, this);
    RegisterOverlay(eOverlay::Forms, m_formsManager.get());
    RegisterOverlay(eOverlay::Minigame, m_formCache.get());
    RecordFirstLocation();
}

void GameMainForm::RecordFirstLocation() {
    if (m_locationToRecord.empty())
        return;
    if (cGameProfile* profile = GetScriptProfile())
        profile->SetCurrentLocation(m_locationToRecord);
    m_locationToRecord.clear();
}

void GameMainForm::Show() {
    cGameForm::Show();
    Publish();
    cGameProfile* profile = GetScriptProfile();
    if (m_musicManager && profile)
        m_musicManager->Load(profile->m_musicState);
    LoadLocationScenario(nullptr);
    GetRole<cGamePanelLink>().LoadState();
    SetPanelVisible(profile && profile->HasSysPanel(), true);
    if (cLocationForm* location = GetLocationForm())
        if (profile && location->GetName() != kToyVault)
            profile->GetVariable(kLocationVariable) = location->GetName();
    ShowSlot();
}

void GameMainForm::Update(float dt) {
    if (m_paused)
        return;
    if (m_phraseTimeLeft > 0.0f) {
        m_phraseTimeLeft -= dt;
        if (m_phraseTimeLeft <= 0.0f)
            GetRole<cCursorRole>().SetToolTip(std::u16string());
    }
    cGameForm::Update(dt);
    switch (m_loadState) {
    case glsRunning:
        if (!m_pendingLocation.empty() && !GetRole<cInventoryRole>().IsAnyItemFlying() &&
            GetScreenTransition().IsIdle())
            BeginLocationSwitch();
        break;
    case glsTransitionBegun:
        if (GetScreenTransition().IsCaptured())
            CloseLocation();
        else
            HideLeavingLocation();
        UploadPicturesAhead();
        break;
    case glsLocationGone:
        m_loadState = glsShowing;
        ShowSlot();
        break;
    case glsShuttingDown: {
        // A cut-scene that still plays keeps the screen until it ends.
        cGameForm* movie = m_formsManager ? m_formsManager->GetMovieForm(false) : nullptr;
        if (!movie || !movie->IsOpen())
            m_loadState = glsFinished;
        break;
    }
    case glsShowing:
        // Until the old location is gone and the new one built.
        UploadPicturesAhead();
        break;
    case glsFinished:
        break;
    }
}

cLocationForm* GameMainForm::GetLocationForm() const {
    return static_cast<cLocationForm*>(m_locationSlot.GetForm());
}

cLocationForm* GameMainForm::GetActiveLocationForm() const {
    return GetInnermostLocation(GetLocationForm());
}

cLocationForm* GameMainForm::FindLocationOf(cGameObject* object) const {
    cLocationForm* location = GetLocationForm();
    return location ? location->GetSubLocations().FindContaining(object) : nullptr;
}

bool GameMainForm::IsInLocation(const std::string& name) const {
    for (cLocationForm* form = GetLocationForm(); form; form = form->GetSubLocations().GetOpen())
        if (form->GetName() == name)
            return true;
    return false;
}

bool GameMainForm::RequestLocation(const std::string& name, const std::string& transitionModel) {
    if (IsBusy() || !m_pendingLocation.empty())
        return false;
    return SwitchLocation(name, transitionModel);
}

bool GameMainForm::SwitchLocation(const std::string& name, const std::string& transitionModel) {
    cLocationForm* current = GetLocationForm();
    if (!cLocationForm::CanBuild(name)) {
        LOG_ERROR(
            "game screen: location \"%s\" cannot be built; the switch is refused and the player stays %s%s",
            name.c_str(), current ? "in " : "where they are", current ? current->GetName().c_str() : "");
        return false;
    }
    if (cGameProfile* profile = GetScriptProfile()) {
        if (name != kToyVault) {
            profile->GetVariable(kLocationVariable) = name;
        } else if (current) {
            // The vault plays on with the music of the location it was
            // entered from.
            profile->GetVariable(kToyVaultMusicVariable) =
                profile->PeekVariable(current->GetName() + ".music");
        }
    }
    if (current) {
        current->GetLogic().GetScenario().RequestStop();
        current->StopLogic();
    }
    GetRole<cGamePanelLink>().SetEnabled(false);
    // The caption names a thing of the place left; a cut-scene on arrival
    // would show it until its end, with the new place's hover held back.
    ClearTooltip();
    m_pendingLocation = name;
    m_pendingAhead = cLocationForm::StartBuildAhead(name);
    m_transitionModel = transitionModel;
    return true;
}

bool GameMainForm::SwitchLocation(const std::string& name, const std::string& argument, bool /*exitToRoot*/) {
    // The location command tells the current location whether its close-ups
    // close with it once the switch is accepted; its argument names the
    // transition.
    return SwitchLocation(name, argument);
}

bool GameMainForm::IsBusy() const {
    if (m_loadState != glsRunning)
        return true;
    return cFormNavigator::IsCreated() && cFormNavigator::GetInstance()->IsSwitching();
}

void GameMainForm::BeginLocationSwitch() {
    if (!GetLocationForm()) {
        // Nothing to close: a screen whose location could not be built
        // goes on to the requested one at once.
        if (!m_pendingLocation.empty()) {
            m_switchStartTime = Now();
            m_loadState = glsLocationGone;
            ApplyPendingLocation(true);
            SaveProfile();
        }
        return;
    }
    m_switchStartTime = Now();
    GetScreenTransition().BeginWithModel(dynamic_cast<cGameForm*>(GetEffectForm()), m_transitionModel);
    m_transitionModel.clear();
    m_loadState = glsTransitionBegun;
}

void GameMainForm::UploadPicturesAhead() {
    if (m_pendingAhead)
        m_pendingAhead->UploadDecodedPictures(kPictureUploadBudget);
}

void GameMainForm::HideLeavingLocation() {
    // A cut holds no picture: the location stays on screen until it goes.
    if (!GetScreenTransition().HasPicture())
        return;
    if (cLocationForm* location = GetLocationForm())
        location->GetProperties().SetVisible(false);
}

void GameMainForm::CloseLocation() {
    cLocationForm* location = GetLocationForm();
    if (!location)
        return;
    GetRole<cGamePanelLink>().SetVisible(false);
    FreezeLogic();
    location->Close();
    // After the close: its disappearance shows the form again.
    HideLeavingLocation();
    m_loadState = glsShowing;
    cObjectManager* objects = cObjectManager::GetActive();
    if (!objects) {
        OnLocationDetached(location);
        return;
    }
    // Out of the tree at the next frame, when no walk holds it any more.
    objects->QueueAttach(location, nullptr, Bind(&GameMainForm::OnLocationDetached));
}

void GameMainForm::DropLocation(cGameObject* form) {
    // Flying pictures belong to the location's tree: they go back first.
    GetRole<cIspyListsRole>().StopAllFlights();
    // The forms of the location die with it; those that still disappear
    // would never be updated to their end.
    if (m_formsManager)
        m_formsManager->FinishDisappearingForms();
    // Its destructor writes the location's state into its record; the slot
    // forgets the form through its "on_delete".
    delete form;
    if (m_formsManager)
        m_formsManager->Clear();
    if (m_formCache)
        m_formCache->Clear();
}

void GameMainForm::CloseLocationForExit() {
    cLocationForm* location = GetLocationForm();
    if (!location)
        return;
    location->Close();
    if (GetLocationForm() == location)
        DropLocation(location);
}

bool GameMainForm::OnLocationDetached(cGameObject* form) {
    if (!form)
        return false;
    DropLocation(form);
    m_logicFrozen = false;
    if (m_pendingLocation.empty()) {
        SaveProfile();
        Shutdown();
        return true;
    }
    m_loadState = glsLocationGone;
    ApplyPendingLocation(true);
    SaveProfile();
    return true;
}

void GameMainForm::ApplyPendingLocation(bool writeProfile) {
    m_locationSlot.m_name = m_pendingLocation;
    m_locationSlot.m_parent = GetEffectForm();
    if (writeProfile) {
        if (cGameProfile* profile = GetScriptProfile())
            profile->SetCurrentLocation(m_pendingLocation);
    } else {
        m_locationToRecord = m_pendingLocation;
    }
    m_pendingLocation.clear();
}

void GameMainForm::LoadSlot() {
    if (m_locationSlot.GetForm() || m_locationSlot.IsLoading())
        return;
    if (m_locationSlot.m_name.empty()) {
        LOG_ERROR("game screen: the profile names no current location; no location is shown");
        return;
    }
    auto* form = new cLocationForm(m_locationSlot.m_name, nullptr);
    // Built: its models hold what they took of the pictures decoded ahead.
    m_pendingAhead.reset();
    m_locationSlot.Attach(form);
    if (cObjectManager* objects = cObjectManager::GetActive())
        objects->QueueAttach(form, m_locationSlot.m_parent, cDelegateHandle());
}

void GameMainForm::ShowSlot() {
    LoadSlot();
    cGameForm* form = m_locationSlot.GetForm();
    if (!form) {
        // Nothing to wait for: the screen runs without a location.
        m_loadState = glsRunning;
        return;
    }
    form->m_deleteOnClose = m_locationSlot.m_deleteOnClose;
    form->Show();
    // A copy: the handler may replace the slot's.
    cDelegateHandle shown = m_locationSlot.m_shownHandler;
    if (shown)
        shown->Invoke(form);
}

void GameMainForm::WriteStateToProfile() {
    cGameProfile* profile = GetScriptProfile();
    if (profile && m_musicManager)
        m_musicManager->SaveToBlob(profile->m_musicState);
    GetRole<cGamePanelLink>().SaveState();
}

void GameMainForm::SaveProfile() {
    WriteStateToProfile();
    cProfileSaveHook* hook = GetProfileSaveHook();
    if (!hook) {
        LOG_INFO("game screen: no profile store installed; the location switch is not saved");
        return;
    }
    if (!hook->SaveCurrentProfile())
        LOG_ERROR("game screen: the profile could not be saved at the location switch");
}

bool GameMainForm::LoadLocationScenario(cGameObject* /*form*/) {
    cGamePanelLink& panel = GetRole<cGamePanelLink>();
    panel.SetVisible(true);
    panel.PlayMain();
    cLocationForm* location = GetLocationForm();
    if (!location || location->IsInitialised())
        return location != nullptr;
    if (!location->Init()) {
        // The location stays on screen empty, with no script running; the
        // player can still leave the game screen.
        LOG_ERROR("game screen: location \"%s\" could not be started and stays empty",
                  location->GetName().c_str());
        return false;
    }
    cStandardDialogs::CloseAll();
    return true;
}

bool GameMainForm::OnLocationLoaded(cGameObject* form) {
    // The time the load took must not reach the game as one frame.
    if (cWin32Application::IsCreated())
        GetApplication()->ResetTimer();
    GetRole<cGamePanelLink>().SetEnabled(true);
    m_loadState = glsRunning;
    LOG_INFO("Switch time : %f", Now() - m_switchStartTime);
    if (form && form->GetName() == kToyVault) {
        cGameProfile* profile = GetScriptProfile();
        if (profile && profile->PeekVariable(kToyVaultFirstVariable) == "1")
            SetPanelVisible(false, false);
        else
            SetPanelVisible(profile && profile->HasSysPanel(), true);
    }
    return true;
}

const char* GameMainForm::LogicBlockReason() {
    if (m_dialogs && m_dialogs->HasPendingDialog() && m_dialogs->IsScriptedDialog() &&
        !m_dialogs->IsHeroineSpeaking())
        return "a dialog runs";
    cGamePanelLink& panel = GetRole<cGamePanelLink>();
    if (panel.IsMenuOpen())
        return "the in-game menu is open";
    if (m_formCache && m_formCache->IsMinigameOpen())
        return "a mini-game is open";
    cCursorRole& cursor = GetRole<cCursorRole>();
    if (!cursor.IsSystemCursorShown())
        return "the mouse is switched off";
    if (!m_pendingLocation.empty())
        return "a location switch is pending";
    if (cursor.IsClickPenaltyActive())
        return "the click penalty runs";
    if (m_formsManager && m_formsManager->IsAnyFormOpen())
        return "a form is open";
    // The click that dismisses the hint reaches the location after the help
    // manager has let it go, so it is never held back here.
    if (GetRole<cTutorialRole>().IsHintShown())
        return "a tutorial hint is shown";
    const bool guideOpen =
        cFormNavigator::IsCreated() && cFormNavigator::GetInstance()->IsStrategyGuideOpen();
    return guideOpen ? "the strategy guide is open" : nullptr;
}

bool GameMainForm::IsOverlayActive() {
    if (GetRole<cGamePanelLink>().IsMenuVisible())
        return true;
    // The open diary holds the scripts: what a script does next (an emptied
    // close-up closing itself, say) waits until the player has closed the
    // book, and does not close it under her.
    if (::IsOverlayOpen(eOverlay::Diary))
        return true;
    // A tutorial hint holds the location's input back but not its scripts:
    // parked threads would start over in the pass that takes the click
    // dismissing the hint, and that pass would lose the click.
    cLocationForm* location = GetLocationForm();
    return location && location->GetState() != gfsWorking;
}

bool GameMainForm::AreScriptsPaused() {
    return GetLocationForm() && IsOverlayActive();
}

bool GameMainForm::IsCutSceneShown() {
    return (m_formsManager && m_formsManager->IsCutSceneOpen()) ||
           (m_formCache && m_formCache->IsCutSceneOpen());
}

bool GameMainForm::IsSwitchingLocation() {
    return m_logicFrozen;
}

void GameMainForm::FreezeLogic() {
    if (m_dialogs)
        m_dialogs->Reset();
    if (cGameProfile* profile = GetScriptProfile())
        profile->GetVariable(kLogicFrozenVariable) = "true";
    m_logicFrozen = true;
    if (IsAnyTopSoundPlaying())
        return;
    cLocationForm* current = GetLocationForm();
    if (m_pendingLocation == kToyVault || !current || current->GetName() == kToyVault)
        return;
    cSoundHandle sound(kTopSounds[RandomIndex(static_cast<int>(std::size(kTopSounds)))]);
    if (sound)
        GetSoundPlayer()->PlaySound(sound, false, 0.0f, 1.0f);
}

void GameMainForm::SetPaused(bool paused) {
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!GetLocationForm())
        return;
    if (paused)
        GetSoundPlayer()->PauseSounds();
    else
        GetSoundPlayer()->ResumeSounds();
}

void GameMainForm::SetPanelVisible(bool visible, bool atOnce) {
    cGameProfile* profile = GetScriptProfile();
    const bool stored = profile && profile->HasSysPanel();
    cGamePanelLink& panel = GetRole<cGamePanelLink>();
    if (visible) {
        if (!(m_panelShown && stored))
            panel.Appear(atOnce);
        // Showing the panel lets go of what moved with the cursor: the kept
        // active areas on screen take their place at it again (the list
        // names them from below the location's form: its scene or a close-up).
        cLocationForm* location = GetLocationForm();
        if (profile && location) {
            const std::vector<std::string> areas = profile->m_activeAreas;
            for (const std::string& area : areas)
                if (location->GetNode().FindChild(area.substr(0, area.find('.'))))
                    location->AddActiveArea(area);
        }
    } else if (m_panelShown || stored) {
        // The diary lies open on the panel's book: it goes with the panel.
        if (::IsOverlayOpen(eOverlay::Diary))
            GetOverlay(eOverlay::Diary).CloseOverlay();
        if (!panel.IsDisappearing())
            panel.Disappear(atOnce);
    }
    if (profile)
        profile->SetSysPanel(visible);
    m_panelShown = visible;
}

void GameMainForm::Leave() {
    if (cSoundPlayer::IsCreated())
        GetSoundPlayer()->StopAllSounds();
    if (!GetLocationForm()) {
        Shutdown();
        return;
    }
    m_pendingLocation.clear();
    BeginLocationSwitch();
}

void GameMainForm::Shutdown() {
    GetGameStatistics()->SubmitHighScore();
    GetRole<cGamePanelLink>().Release();
    DropPanel();
    if (auto* dialogs = dynamic_cast<cGameObject*>(m_dialogs)) {
        DropDialogManager();
        dialogs->DeleteLater();
    }
    // The cache points at the music manager, which goes now.
    m_formCache.reset();
    if (m_musicManager) {
        UninstallRole<cMusicRole>(m_musicManager);
        ReleaseCompanion(std::exchange(m_musicManager, nullptr), true);
    }
    ReleaseCompanion(std::exchange(m_helpManager, nullptr), true);
    ReleaseCompanion(std::exchange(m_diary, nullptr), true);
    ReleaseCompanion(GetPhraseBubbleObject(), true);
    m_phraseBubble = nullptr;
    cScriptCache::Get()->Clear();
    m_loadState = glsShuttingDown;
}

void GameMainForm::SetTooltip(const std::u16string& text) {
    // The hover sets the tooltip every frame; a phrase must stay long enough
    // to be read.
    if (m_phraseTimeLeft > 0.0f)
        return;
    GetRole<cCursorRole>().SetToolTip(text);
}

void GameMainForm::SetSlotCaption(const std::u16string& text, cGameObject* slot, float slotWidth,
                                  float clearance) {
    if (m_phraseTimeLeft > 0.0f)
        return;
    GetRole<cCursorRole>().SetSlotCaption(text, slot, slotWidth, clearance);
}

void GameMainForm::ClearTooltip() {
    if (m_phraseTimeLeft > 0.0f)
        return;
    GetRole<cCursorRole>().SetToolTip(std::u16string());
}

void GameMainForm::GoToMainMenu() {
    if (cFormNavigator::IsCreated())
        cFormNavigator::GetInstance()->GoToMainMenu();
    else
        LOG_ERROR("game: a script leaves for the main menu, but no form navigator runs");
}

void GameMainForm::SayHeroinePhrase(const std::string& dialog, const std::string& textId) {
    LOG_INFO("heroine says %s/%s", dialog.c_str(), textId.c_str());
    m_lastHeroinePhrase = dialog + "/" + textId;
    if (m_dialogs) {
        m_dialogs->AddQuestion(dialog, "heroine", textId);
        StartDialog(dialog, textId);
        return;
    }
    const std::u16string text =
        TextManager::IsCreated() ? GetTextManager()->Lookup("ask", dialog, textId) : std::u16string();
    if (text.empty()) {
        LOG_WARNING("no text for the heroine's phrase %s/%s", dialog.c_str(), textId.c_str());
        return;
    }
    GetRole<cCursorRole>().SetToolTip(text);
    m_phraseTimeLeft = kHeroinePhraseSeconds;
}

bool GameMainForm::IsOverlayOpen() const {
    // A movie runs while its form is open and has not said it is finished.
    cGameForm* movie = m_formsManager ? m_formsManager->GetMovieForm(false) : nullptr;
    return movie && movie->IsOpen() && movie->GetProperties().GetByName("finished") != "true";
}
