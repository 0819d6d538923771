/*
 * Runs the main menu: it loads a scene model, ties the model's named elements to actions and
 * drives the menu from its appearance to the start of a game. Clicks arrive through delegates made
 * in Build, and actions mostly answer with an event for the owner and a report token. Work that
 * must wait is kept in flags that Update polls each frame: the first-run name question and the
 * start of the game after its clip. The players' menu and the save slots are separate forms held
 * in slots; they hang under the camera or the menu's parent, not under the menu itself.
 */
#include "engine/menus/GameMainMenu.h"
#include "engine/menus/LinkButtons.h"
#include "engine/profiles/StoreLinks.h"
#include "engine/menus/PagedProfileMenu.h"

#include "core/Log.h"
#include "core/Sync.h"
#include "core/TextConvert.h"
#include "core/UrlOpener.h"
#include "engine/app/Win32Application.h"
#include "engine/profiles/CheatSettings.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/menus/ProfileMenu.h"
#include "engine/profiles/RatePrompt.h"
#include "engine/profiles/ReportingAPI.h"
#include "engine/profiles/ScreenSizeModels.h"
#include "engine/menus/UserListDialogs.h"
#include "engine/resources/Config.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/PropertyTableBindings.h"
#include "engine/scene/SceneResource.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/EditBoxDialog.h"
#include "engine/widgets/MessageBoxOk.h"
#include "engine/widgets/MessageBoxYesNo.h"
#include "engine/widgets/StandardDialogs.h"
#include "engine/widgets/WidgetInput.h"
#include "platform/input/KeyCodes.h"

namespace {

// Report tokens of the menu's actions.
constexpr int kReportStart = 1000022;
constexpr int kReportProfile = 1000024;
constexpr int kReportHighScore = 1000025;
constexpr int kReportHelp = 1000030;
constexpr int kReportSubscribe = 1000011;
constexpr int kReportMoreGamesShown = 1000033;

// Only the process's first working menu tells of a sound device that
// failed: the player needs to hear it once, not at every return.
bool g_firstWorkingDone = false;

// Without a configuration the result is an empty string, which OpenAppLink takes as no link.
std::string Setting(const char* name) {
    std::string value;
    if (cConfig::IsCreated())
        GetConfig()->GetByName(name, value);
    return value;
}

// Answers false while the settings object does not exist, so the menu can be built before it.
bool IsCheatModeOn() {
    return cCheatSettings::IsCreated() && cCheatSettings::Instance()->IsCheatMode();
}

const char* const kGameStart = "game_start";

std::u16string Text(const char* id) {
    TextManager* texts = GetTextManager();
    return texts ? texts->GetText(id) : std::u16string();
}

// An empty result also stands for a profile manager that is missing or not yet initialised;
// callers cannot tell these cases from a player without a name.
std::u16string CurrentPlayerName() {
    cProfileManager* profiles = FindProfileManager();
    return profiles && profiles->IsInitialised() ? profiles->GetCurrentProfileName() : std::u16string();
}

// The reporting service sends when it runs; the menu does not start it.
void ReportToken(int32_t token) {
    if (ReportingAPI::IsCreated())
        GetReportingAPI()->Report(token);
}

// A box that has not been made yet is null and counts as not visible.
bool IsAnyStandardDialogVisible() {
    cGameForm* dialogs[] = {cStandardDialogs::GetOkBox(), cStandardDialogs::GetYesNoBox(),
                            cStandardDialogs::GetEditBox()};
    for (cGameForm* dialog : dialogs)
        if (dialog && dialog->IsVisible())
            return true;
    return false;
}

// The clip of that name plays without looping on a visible object of the
// subtree (either animator).
bool PlaysEndingClip(cGameObject& object, const std::string& name) {
    // A hidden object cuts off its whole subtree: a clip running under it cannot hold the menu in
    // its appearing state.
    if (!object.IsVisible())
        return false;
    if (cAnimatedVisual* visual = object.GetAnimatedVisual())
        if (visual->IsPlayingNamed(name) && !visual->IsLooped())
            return true;
    if (const cKeyframeClipPlayer* player = object.GetKeyframeAnimator().GetPlayer())
        if (player->IsPlaying() && player->GetCurrentName() == name && !player->IsCurrentLooped())
            return true;
    // Children are searched depth first, and the first match ends the search.
    for (cGameObject* child : object.GetNode().GetChildren())
        if (PlaysEndingClip(*child, name))
            return true;
    return false;
}

// Either animator of the object plays the clip.
bool IsPlayingOn(cGameObject& object, const std::string& name) {
    return object.GetKeyframeAnimator().IsPlaying(name) || object.GetVisualAnimator().IsPlaying(name);
}

}  // namespace

cGameMainMenu::cGameMainMenu(const std::string& name) : cModalForm(name, nullptr) {
    // The menu works until it is closed, whatever its clips do.
    m_keepWorking = true;
    // This runs inside the constructor, so a virtual call made from Build reaches this class's
    // version, not a derived menu's. Values that a derived constructor sets are not there yet
    // either.
    Build();
}

cGameMainMenu::~cGameMainMenu() {
    // Neither the prompt nor the link buttons may call back into a menu
    // that is gone.
    if (m_rateHandlerSet && cRatePrompt::IsCreated())
        GetRatePrompt()->SetOnClosed(nullptr);
    if (cLinkButtons::IsCreated())
        GetLinkButtons()->SetMoreGamesHandler(nullptr);
}

// The flag outlives each menu object, so after this call the next menu to reach the working state
// runs OnFirstWorking again.
void cGameMainMenu::ResetFirstWorking() {
    g_firstWorkingDone = false;
}

bool cGameMainMenu::OnRatingClick(cGameObject* /*button*/) {
    OnRating();
    return true;
}

void cGameMainMenu::OnRating() {
    cRatePrompt* prompt = GetRatePrompt();
    // While a window is open its opener's handler stays.
    if (prompt->IsShowing())
        return;
    // The handler captures this menu by plain pointer. m_rateHandlerSet records that the prompt
    // still holds it, so that the destructor removes this menu's handler and leaves one set by
    // another opener alone.
    prompt->SetOnClosed([this](eRatePromptResult) {
        m_rateHandlerSet = false;
        UpdateRatingButton();
    });
    // Set before Show, so that a prompt closing within that call leaves the flag cleared rather
    // than set again afterwards.
    m_rateHandlerSet = true;
    prompt->Show();
    GetReportingAPI()->Report(kRatingToken);
}

// Hides the button once the player has rated. With m_manageRatingButton off, the visibility stays
// as the model or other code set it.
void cGameMainMenu::UpdateRatingButton() {
    if (m_ratingButton && m_manageRatingButton)
        m_ratingButton->GetProperties().SetVisible(!GetRatePrompt()->IsRated());
}

// The model must be loaded first, since the lookups below search the tree it creates. If it is
// missing, the lookups find nothing and the menu still runs, only without its buttons.
void cGameMainMenu::Build() {
    cResourceRef<cSceneResource> model;
    GetScreenSizeModels()->GetModel(model, kModelName);
    if (const cSceneNode* root = model ? model->GetRootNode() : nullptr)
        LoadObjectFromNode(*this, *root);
    else
        LOG_ERROR("cGameMainMenu: no scene model %s; the menu stays empty", kModelName);
    GetVisualAnimator().SetLoop("working", true);

    // The names come before CreateProfileMenu, which passes the slot's name to the form it makes.
    m_optionsSlot.m_name = "options";
    m_profileSlot.m_name = cProfileMenu::kModelName;
    CreateProfileMenu();

    // A developer console for typed words, hidden until F1.
    m_console = new cEditBox("console", this);
    m_console->GetProperties().SetVisible(false);
    m_console->GetProperties().SetByName("max_length", "16");
    m_console->GetProperties().SetByName("font_id", "0");
    m_console->SetEventHandler("on_enter", MakeDelegate(this, &cGameMainMenu::OnConsoleEntered));

    // FindTextParent falls back to the menu itself, so the result is used without a null check.
    cGameObject* textParent = FindTextParent();
    m_welcomeText = textParent->GetNode().FindByPath("text_profile_welcome");
    // A model that keeps its texts on a moving part (a board that slides
    // in) has the line deeper down.
    if (!m_welcomeText)
        m_welcomeText = GetNode().FindDescendant("text_profile_welcome");
    if (m_welcomeText)
        m_welcomeText->GetProperties().SetByName("replaceMissingCharacters", "true");

    // A model may leave out any of these buttons: BindButton then returns false, and the results
    // are ignored here on purpose.
    BindButton("start", MakeDelegate(this, &cGameMainMenu::OnStartClick));
    BindButton("text_profile_select", MakeDelegate(this, &cGameMainMenu::OnProfileClick));
    BindButton("options", MakeDelegate(this, &cGameMainMenu::OnOptionsClick));
    BindButton("quit", MakeDelegate(this, &cGameMainMenu::OnQuitClick));
    BindButton("high_score", MakeDelegate(this, &cGameMainMenu::OnHighScoreClick));
    BindButton("help", MakeDelegate(this, &cGameMainMenu::OnHelpClick));
    BindAction("subscribe", &cGameMainMenu::OnSubscribe);
    BindAction("cheats", &cGameMainMenu::OnCheatsButton);
    BindAction("more_games", &cGameMainMenu::OnMoreGames);
    BindStoreButton();
    m_ratingButton = GetNode().FindDescendant("rating");
    if (m_ratingButton)
        m_ratingButton->SetEventHandler("on_click", MakeDelegate(this, &cGameMainMenu::OnRatingClick));
    GetLinkButtons()->BindMainMenu(this);
    // This handler also holds the menu by plain pointer, which is why the destructor replaces it
    // with null.
    GetLinkButtons()->SetMoreGamesHandler([this](bool shown) { OnMoreGamesResult(shown); });
    CreateSaveSlotsMenu();
    // "cheats" is offered only when developer mode was on as the menu was
    // made (or comes on by the console word).
    if (cGameObject* cheats = GetNode().FindDescendant("cheats"))
        cheats->GetProperties().SetVisible(IsCheatModeOn());

    // The two texts around the player's name are read once here; UpdateWelcomeLine reuses them at
    // each change of player.
    m_welcomePrefix = Text("profile_welcome_0");
    m_welcomeSuffix = Text("profile_welcome_1");
    // Ties the property "logo_end" to the member, so setting the property releases the first-run
    // check that Update holds back until then.
    GetProperties().BindBool("logo_end", &m_logoEnded);
}

// Makes the form at most once: a slot that has a form or is loading is left alone. Without an
// active object manager or a camera the form is still created and put in the slot, but it is not
// queued for attaching.
void cGameMainMenu::CreateProfileMenu() {
    if (m_profileSlot.GetForm() || m_profileSlot.IsLoading())
        return;
    // Without its model there is no players' menu; the first run's name
    // prompt still makes the first player.
    if (!cResourceRef<cSceneResource>(cProfileMenu::kModelName))
        return;
    cObjectManager* objects = cObjectManager::GetActive();
    m_profileSlot.m_parent = objects ? objects->GetCamera() : nullptr;
    // The slot is marked as loading before the form exists, so a call arriving meanwhile turns
    // back at the check above.
    m_profileSlot.SetLoading(true);
    auto* menu = new cProfileMenu(m_profileSlot.m_name);
    m_profileSlot.Attach(menu);
    if (objects && m_profileSlot.m_parent)
        objects->QueueAttach(menu, m_profileSlot.m_parent, cDelegateHandle());
}

// Gives null both for an empty slot and for a form of another type, so callers need only one
// check.
cProfileMenu* cGameMainMenu::GetProfileMenu() const {
    return dynamic_cast<cProfileMenu*>(m_profileSlot.GetForm());
}

// Finds the innermost holder of the texts. With exactly one child the search starts there,
// otherwise at the menu; it then steps down through direct children named "text_parent" until
// there is none. For menu, board, text_parent, text_parent it returns the last one.
cGameObject* cGameMainMenu::FindTextParent() {
    cGameObject* parent = this;
    const auto& children = GetNode().GetChildren();
    if (children.size() == 1)
        parent = children.front();
    while (cGameObject* next = parent->GetNode().FindChild("text_parent"))
        parent = next;
    return parent;
}

// The delegate keeps a plain pointer to the menu and must not be fired after the menu is gone.
cDelegateHandle cGameMainMenu::ActionDelegate(void (cGameMainMenu::*action)()) {
    // Through the member pointer: a derived menu's override takes the click.
    return MakeDelegate([this, action](cGameObject*) {
        (this->*action)();
        return true;
    });
}

bool cGameMainMenu::BindAction(const std::string& name, void (cGameMainMenu::*action)()) {
    return BindButton(name, ActionDelegate(action));
}

// The name is looked for at any depth below the menu, so a model may nest its buttons freely.
bool cGameMainMenu::BindButton(const std::string& name, cDelegateHandle handler) {
    cGameObject* button = GetNode().FindDescendant(name);
    if (!button)
        return false;
    button->SetEventHandler("on_click", std::move(handler));
    return true;
}

void cGameMainMenu::Show() {
    UpdateRatingButton();
    SetAnimation(this, "start");
    cStandardDialogs::CloseAll();
    cModalForm::Show();
    // A start left over from an earlier showing must not fire "on_game" in this one.
    m_startPending = false;
    // Without music of its own the menu leaves the current track playing.
    if (m_menuMusic) {
        cSoundPlayer* player = GetSoundPlayer();
        player->PlayMusic(m_menuMusic, player->GetMusicFadeTime(), 1.0f, true);
    }
    if (m_firstShow) {
        // The first showing starts disabled; Update enables it for the
        // first-run check once the menu works.
        m_firstRunCheckPending = true;
        m_firstShow = false;
        GetProperties().SetEnabled(m_clickSkipsAppear);
    } else {
        m_firstRunCheckPending = false;
        GetProperties().SetEnabled(true);
    }
}

// When the menu is not waiting, the appearance counts as done at once, without a search of the
// tree.
bool cGameMainMenu::IsAppearDone(float /*dt*/) {
    // The backdrop's endless clips (the lamp's flicker, the beam) start with
    // "appear" and go on; the menu has appeared once the clips that end
    // have ended.
    return !m_waiting || !PlaysEndingClip(*this, "appear");
}

// Both animators are stopped before the base class closes the form, so that none of the menu's own
// clips runs on in a closed menu.
void cGameMainMenu::Close() {
    GetKeyframeAnimator().StopAll();
    GetVisualAnimator().StopAll();
    cModalForm::Close();
}

// The order matters: the base class advances the form first, and the checks below then see this
// frame's state and clips.
void cGameMainMenu::Update(float dt) {
    cGameForm::Update(dt);
    if (WidgetInputWentDown(InputCode(kInputKeyboard, kDikF1)) && m_console) {
        // The text is emptied at each toggle, so a half-typed word does not come back when the
        // console is opened again.
        m_console->GetProperties().SetVisible(!m_console->IsVisible());
        m_console->GetProperties().SetByName("text", "");
    }
    // The name question waits until the logo has ended and the menu works. It also waits for any
    // standard dialog to close, such as the sound message from OnFirstWorking, because the name
    // entry is a standard dialog too.
    if (m_firstRunCheckPending && m_logoEnded && GetState() == gfsWorking &&
        (m_clickSkipsAppear || !IsEnabled()) && !IsAnyStandardDialogVisible()) {
        // Cleared before asking, so the question is raised once for this showing and not again in
        // the next frame.
        m_firstRunCheckPending = false;
        GetProperties().SetEnabled(true);
        AskPlayerName();
    }
    // StartGame sets the flag, and the event goes out once neither animator of the menu plays the
    // clip. If the clip never began, that is at the next Update, so a model without it still
    // starts the game.
    if (m_startPending && !IsPlayingOn(*this, kGameStart)) {
        GetProperties().SetEnabled(true);
        // The flag falls before the event, so a handler that updates or shows the menu again
        // cannot cause a second "on_game".
        m_startPending = false;
        FireEvent("on_game");
        return;
    }
    UpdateWelcomeLine();
}

void cGameMainMenu::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    // The camera is passed by reference and the menu's subtree may replace it. Putting the old
    // pointer back keeps that change from reaching whatever is collected after the menu.
    cViewTransform* const outside = camera;
    cModalForm::CollectRenderables(list, camera);
    camera = outside;
}

// Polls the name each frame instead of listening for changes, so a player created, chosen or
// renamed elsewhere shows up at the next Update. The comparison with the cached name keeps the
// text from being rebuilt every frame.
void cGameMainMenu::UpdateWelcomeLine() {
    const std::u16string name = CurrentPlayerName();
    if (name == m_cachedPlayerName || !m_welcomeText)
        return;
    m_cachedPlayerName = name;
    // The space is added here, so the prefix needs none: "Hello," with "Ann" and "!" gives "Hello,
    // Ann!". Only the name is reordered for right-to-left scripts, not the texts around it.
    const std::u16string line = m_welcomePrefix + u" " + ReorderRightToLeft(name) + m_welcomeSuffix;
    m_welcomeText->GetProperties().SetByName("text", WideToUtf8(line));
    // A change to no name redraws the line but is not announced as a change of player.
    if (!name.empty())
        FireEvent("on_change_profile");
}

// While a skippable appearance runs, all input stops here and no button can react. Releasing the
// left mouse button moves the menu straight to its working state.
bool cGameMainMenu::HandleInput() {
    if (m_clickSkipsAppear && GetState() == gfsAppear) {
        if (WidgetInputWentUp(kInputCodeMouseLeft))
            SelectState(gfsWorking);
        return true;
    }
    return cGameObject::HandleInput();
}

void cGameMainMenu::OnStateSelected(int state) {
    // The base class handles the state first, since OnFirstWorking may open dialogs over the menu.
    cModalForm::OnStateSelected(state);
    if (state != gfsWorking)
        return;
    m_clickSkipsAppear = false;
    if (!g_firstWorkingDone) {
        // Set before the call, so that selecting the working state again from within
        // OnFirstWorking does not repeat it.
        g_firstWorkingDone = true;
        OnFirstWorking();
    }
}

void cGameMainMenu::OnFirstWorking() {
    // A device that failed to start leaves the game silent: the player is
    // told why rather than left to search the speakers.
    bool soundErrorShown = false;
    if (cSoundManager::IsCreated() && !cSoundManager::Instance()->IsDeviceOk()) {
        LOG_WARNING("cGameMainMenu: the sound device did not start; the player is told");
        soundErrorShown = cStandardDialogs::OkById("sound_error_title", "sound_error_text");
    }
    // One dialog at a time: the sound message keeps the cheat announcement
    // back.
    if (IsCheatModeOn())
        GetCheatSettings()->SetCheatMode(true, !soundErrorShown, true);
}

// The child forms are not part of the menu's subtree and would stay behind when it moves to
// another parent. With m_childFormsStay set they keep their place.
void cGameMainMenu::OnParentChanged() {
    cModalForm::OnParentChanged();
    if (!m_childFormsStay)
        MoveChildForms(GetParent());
}

void cGameMainMenu::MoveChildForms(cGameObject* parent) {
    // The tree lock is held over all the moves, so other code that takes it does not meet the
    // forms half moved.
    cLockGuard lock(GetObjectTreeLock());
    for (cChildFormSlot* slot : {&m_optionsSlot, &m_profileSlot, &m_saveSlotsSlot})
        if (cGameForm* form = slot->GetForm())
            form->GetNode().SetParent(parent, true);
}

// Begins the start but does not finish it: the menu is disabled against further clicks, the clip
// plays, and Update later enables the menu and fires "on_game". When MayStartGame refuses, nothing
// changes and nothing is reported.
void cGameMainMenu::StartGame() {
    if (!MayStartGame())
        return;
    GetProperties().SetEnabled(false);
    if (m_startSound)
        GetSoundPlayer()->PlaySound(m_startSound, false, 0.0f, 1.0f);
    m_startPending = true;
    SetAnimation(this, kGameStart);
    ReportToken(kReportStart);
}

// The event and the report go out even if the slot holds no form, so an owner can answer
// "on_options" with a screen of its own.
void cGameMainMenu::OpenOptions() {
    if (cGameForm* options = m_optionsSlot.GetForm()) {
        options->Reorder(false);
        options->Show();
    }
    FireEvent("on_options");
    ReportToken(kOptionsToken);
}

void cGameMainMenu::OpenProfileMenu() {
    if (cProfileMenu* profiles = GetProfileMenu()) {
        profiles->Reorder(false);
        profiles->Show();
        // Set again at each opening; leaving the players' menu then leads through
        // OnProfileMenuBack to a refreshed rating button.
        profiles->SetEventHandler("on_back", MakeDelegate(this, &cGameMainMenu::OnProfileMenuBack));
        // While no player exists the menu cannot be left without one.
        profiles->m_allowCancelWithoutNames = false;
    }
    FireEvent("on_profile");
    ReportToken(kReportProfile);
}

// Works in two steps. The quit button passes true and gets the question; the yes answer comes back
// through OnQuitAnswer with false and quits. The empty delegate means that a no needs no action
// here.
void cGameMainMenu::AskQuit(bool ask) {
    if (!ask) {
        GetApplication()->Quit();
        return;
    }
    ShowYesNoDialog(Text("exit_title"), Text("quit_game"), MakeDelegate(this, &cGameMainMenu::OnQuitAnswer),
                    cDelegateHandle());
}

void cGameMainMenu::OnHighScore() {
    FireEvent("on_high_score");
    ReportToken(kReportHighScore);
}

void cGameMainMenu::OnHelp() {
    FireEvent("on_help");
    ReportToken(kReportHelp);
}

void cGameMainMenu::OnSubscribe() {
    ReportToken(kReportSubscribe);
}

void cGameMainMenu::OnMoreGames() {
    GetLinkButtons()->OnMoreGames(this);
}

// Called through the handler set in Build, with shown telling whether the games were really shown;
// otherwise neither the report nor the button changes.
void cGameMainMenu::OnMoreGamesResult(bool shown) {
    if (!shown)
        return;
    ReportToken(kReportMoreGamesShown);
    UpdateRatingButton();
}

// Models place the mark in one of two ways, directly under the menu or under "main_menu_back"; the
// result is null if neither path exists.
cGameObject* cGameMainMenu::GetMoreGamesMark() {
    if (cGameObject* mark = GetNode().FindByPath("more_games/mark"))
        return mark;
    return GetNode().FindByPath("main_menu_back/more_games/mark");
}

void cGameMainMenu::BindStoreButton() {
    cGameObject* store = GetNode().FindChild("appstore");
    if (!store)
        return;
    // Both settings are "false" unless the game's configuration offers a
    // store page.
    store->GetProperties().SetVisible(ParseFlagText(Setting("app_visible")));
    store->GetProperties().SetEnabled(ParseFlagText(Setting("app_enabled")));
    store->SetEventHandler("on_click", ActionDelegate(&cGameMainMenu::OpenAppLink));
}

void cGameMainMenu::OpenAppLink() {
    const std::string link = Setting("app_link");
    if (link.empty())
        return;
    // Only a web address reaches the browser; other text is refused and
    // logged.
    if (AcceptUrl(link) && !OpenUrl(link))
        TellLinkNotOpened();
}

void cGameMainMenu::OnCheatsButton() {
    cCheatSettings* cheats = GetCheatSettings();
    cheats->SetCheatMode(!cheats->IsCheatMode(), true, true);
    UpdateDeveloperElements();
}

// The box is null when OnConsoleEntered is called by something other than an edit box. The console
// is hidden after any word, right or wrong, so the screen does not tell them apart.
void cGameMainMenu::OnConsoleEnter(cEditBox* box) {
    if (!box)
        return;
    const std::u16string typed = Utf8ToWideString(box->GetProperties().GetByName("text"));
    // The settings' console word (by default the game's own) turns
    // developer mode on; the typed text never reaches the log.
    if (GetCheatSettings()->EnterConsoleWord(typed))
        OnCheatWordTyped();
    box->GetProperties().SetVisible(false);
}

// The steps build on each other: the manager's save slots are enabled first, then the form is
// created if it is missing, and last the elements are shown, because "jump" appears only once its
// slot holds a form.
void cGameMainMenu::OnCheatWordTyped() {
    LOG_INFO("cGameMainMenu: the developer word was typed");
    // The save slots belong to developer mode: they come without a restart.
    if (cProfileManager* profiles = FindProfileManager(); profiles && profiles->IsInitialised())
        if (!profiles->AreSaveSlotsEnabled())
            profiles->EnableSaveSlots();
    CreateSaveSlotsMenu();
    UpdateDeveloperElements();
}

// Asks for a name only while there is none, but has damaged profiles checked in either case once
// the manager is ready. Cancelling leads to the quit question, whose delegate comes back here
// through OnAskNameAgain.
void cGameMainMenu::AskPlayerName() {
    if (CurrentPlayerName().empty()) {
        ShowNameEntry(WideToUtf8(Text("default_player_name")),
                      MakeDelegate(this, &cGameMainMenu::OnPlayerNameAccepted),
                      MakeDelegate(this, &cGameMainMenu::OnPlayerNameCancelled));
        SetNameEntryCancelEnabled(m_nameCancelAllowed);
    }
    if (cProfileManager* profiles = FindProfileManager(); profiles && profiles->IsInitialised())
        profiles->CheckDamaged();
}

bool cGameMainMenu::OnStartClick(cGameObject*) {
    StartGame();
    return true;
}

bool cGameMainMenu::OnOptionsClick(cGameObject*) {
    OpenOptions();
    return true;
}

bool cGameMainMenu::OnProfileClick(cGameObject*) {
    OpenProfileMenu();
    return true;
}

bool cGameMainMenu::OnProfileMenuBack(cGameObject*) {
    OnProfileChosen();
    return true;
}

void cGameMainMenu::OnProfileChosen() {
    UpdateRatingButton();
}

bool cGameMainMenu::OnQuitClick(cGameObject*) {
    AskQuit(true);
    return true;
}

bool cGameMainMenu::OnQuitAnswer(cGameObject*) {
    AskQuit(false);
    return true;
}

bool cGameMainMenu::OnHighScoreClick(cGameObject*) {
    OnHighScore();
    return true;
}

bool cGameMainMenu::OnHelpClick(cGameObject*) {
    OnHelp();
    return true;
}

bool cGameMainMenu::OnConsoleEntered(cGameObject* box) {
    OnConsoleEnter(dynamic_cast<cEditBox*>(box));
    return true;
}

bool cGameMainMenu::OnPlayerNameAccepted(cGameObject*) {
    cProfileManager* profiles = FindProfileManager();
    // The name is read from the shared edit box, so that box must exist as well as a ready
    // manager.
    if (!cStandardDialogs::GetEditBox() || !profiles || !profiles->IsInitialised())
        return true;
    const std::u16string name = Utf8ToWideString(GetNameEntryValue());
    if (profiles->CreateProfile(name))
        profiles->SelectProfile(name);
    else
        LOG_WARNING("cGameMainMenu: no player could be made with the name typed");
    return true;
}

bool cGameMainMenu::OnPlayerNameCancelled(cGameObject*) {
    AskQuitGame(MakeDelegate(this, &cGameMainMenu::OnAskNameAgain));
    return true;
}

bool cGameMainMenu::OnAskNameAgain(cGameObject*) {
    AskPlayerName();
    return true;
}

// Called from Build and again when the console word is typed, so it must bear repetition: an
// existing form is kept, and only the click handler and the visibility are set anew. A model
// without "jump" gets no save slots form.
void cGameMainMenu::CreateSaveSlotsMenu() {
    m_saveSlotsSlot.m_name = cPagedProfileMenu::kFormName;
    cGameObject* jump = GetNode().FindDescendant("jump");
    if (!jump)
        return;
    // Without the list's model there is nothing to show: "jump" goes too.
    if (!IsCheatModeOn() || !cResourceRef<cSceneResource>(cPagedProfileMenu::kModelName)) {
        jump->GetProperties().SetVisible(false);
        return;
    }
    if (!m_saveSlotsSlot.GetForm() && !m_saveSlotsSlot.IsLoading()) {
        cObjectManager* objects = cObjectManager::GetActive();
        m_saveSlotsSlot.m_parent = objects ? objects->GetCamera() : nullptr;
        m_saveSlotsSlot.SetLoading(true);
        auto* menu = new cPagedProfileMenu(m_saveSlotsSlot.m_name);
        m_saveSlotsSlot.Attach(menu);
        if (objects && m_saveSlotsSlot.m_parent)
            objects->QueueAttach(menu, m_saveSlotsSlot.m_parent, cDelegateHandle());
    }
    jump->SetEventHandler("on_click", MakeDelegate(this, &cGameMainMenu::OnJumpClick));
    // A model may keep the developers' element hidden for players.
    jump->GetProperties().SetVisible(true);
}

// "jump" follows developer mode both ways and also needs its form. "cheats" is only ever shown
// here, never hidden, so the button that switched the mode off stays there to switch it on again.
void cGameMainMenu::UpdateDeveloperElements() {
    const bool developer = IsCheatModeOn();
    if (cGameObject* jump = GetNode().FindDescendant("jump"))
        jump->GetProperties().SetVisible(developer && m_saveSlotsSlot.GetForm());
    if (cGameObject* cheats = GetNode().FindDescendant("cheats"); cheats && developer)
        cheats->GetProperties().SetVisible(true);
}

// Does nothing while the slot is empty.
void cGameMainMenu::OnJump() {
    if (cGameForm* slots = m_saveSlotsSlot.GetForm()) {
        slots->Reorder(false);
        slots->Show();
    }
}

bool cGameMainMenu::OnJumpClick(cGameObject*) {
    OnJump();
    return true;
}
