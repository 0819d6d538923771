/*
 * Runs the main menu, from the intro and the state of its buttons to the starts and windows they
 * lead to. Show starts the sounds, then goes to PlayIntro or straight to EnterMainScreen; after an
 * intro, IsAppearDone polls the movie and calls EnterMainScreen once it stops. A start takes two
 * steps: the click records new story or continue in m_newStory and calls StartGame, then the
 * "on_game" event reaches OnGame, which reads that flag, picks a location and passes it to
 * StartGameAt. The visible buttons follow the current player's profile, so they are set again when
 * the player changes or a reset may have happened, and the column is arranged after them.
 */
#include "game/menus/MainMenuForm.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/menus/MoreGames.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/profiles/ReportingAPI.h"
#include "engine/resources/TextManager.h"
#include "engine/scene/Animator.h"
#include "engine/scene/ObjectManager.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/video/MovieResource.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/StandardDialogs.h"
#include "engine/widgets/WidgetInput.h"
#include "game/menus/CreditsForm.h"
#include "game/menus/HighScoreForm.h"
#include "game/menus/MainMenuRules.h"
#include "game/menus/MenuButtonHandlers.h"
#include "game/menus/OptionsWindow.h"
#include "game/logic/CursorRole.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/panel/GamePanel.h"
#include "game/state/GameProfile.h"
#include "platform/input/KeyCodes.h"

namespace {

constexpr const char* kMoviePlay = "movie_play";
constexpr const char* kFirstRun = "firstrun";
constexpr const char* kUnlockAnimation = "unlock_extra_content";
// Profile variable that is "true" once this player has seen the unlock animation.
constexpr const char* kUnlockPlayed = "global.extra_content_unlocked_anim_played";
// The menu's music fades in over a second and out over 0.7 s as it closes.
constexpr float kMusicFadeIn = 1.0f;
constexpr float kMusicFadeOut = 0.7f;
constexpr float kIdleFadeOut = 0.2f;
// The board's buttons, top down; a hidden one leaves no gap.
constexpr const char* kColumnButtons[] = {"start_zm",      "start_vx", "continue",  "options_vx",
                                          "extra_content", "strategy", "credits",   "high_score",
                                          "quit_vx",       "rating",   "more_games"};

// The process's first showing of a menu plays the intro.
bool g_firstMenuShow = true;

// A function-local static is built at first use, so the handler can be set whatever the order of
// static initialisation. It starts empty, which StartGameAt takes as a call for the navigator.
cMainMenuForm::StartHandler& StartHandlerSlot() {
    static cMainMenuForm::StartHandler handler;
    return handler;
}

// The menu's music stops and the game screen opens at the location: through
// the start handler when one is set, else through the navigator.
void StartGameAt(const std::string& location) {
    GetSoundPlayer()->StopMusic(0.0f);
    if (const cMainMenuForm::StartHandler& handler = StartHandlerSlot())
        handler(location);
    else
        cFormNavigator::GetInstance()->StartGame(location);
}

// While this is empty, OnConsoleEnter falls back to IsDeveloperMode().
std::function<bool()>& DeveloperModeQuery() {
    static std::function<bool()> query;
    return query;
}

// Only the exact text "true" counts, and no profile means the main chapter, so callers pass
// GetCurrentPlayerProfile() unchecked.
bool IsBonusMode(const cGameProfile* profile) {
    return profile && profile->PeekVariable("global.vx_mode") == "true";
}

// One name drives both animators, so the keyframe and visual parts of an animation start together.
// Null is ignored because many nodes are looked up by name and may be absent from the form.
void PlayOnObject(cGameObject* object, const char* animation) {
    if (!object)
        return;
    object->GetKeyframeAnimator().Play(animation);
    object->GetVisualAnimator().Play(animation);
}

void StopOn(cGameObject* object, const char* animation) {
    if (!object)
        return;
    object->GetKeyframeAnimator().Stop(animation);
    object->GetVisualAnimator().Stop(animation);
}

void PlayThemeMusic() {
    cSoundHandle theme(cMainMenuForm::kThemeMusic);
    if (!theme)
        return;
    cSoundPlayer* player = GetSoundPlayer();
    // Show and EnterMainScreen both come through here; the check keeps a theme that is already
    // playing from starting over with a new fade-in.
    if (!player->IsSoundPlaying(theme))
        player->PlayMusic(theme, kMusicFadeIn, 1.0f, true);
}

void RequestMainMenuCursor(const char* name) {
    if (HasRole<cCursorRole>())
        GetRole<cCursorRole>().RequestCursor(name);
}

std::u16string MenuText(const char* id) {
    TextManager* texts = GetTextManager();
    return texts ? texts->GetText(id) : std::u16string();
}

}  // namespace

void cMainMenuForm::SetStartHandler(StartHandler handler) {
    StartHandlerSlot() = std::move(handler);
}

void cMainMenuForm::SetDeveloperModeQuery(std::function<bool()> query) {
    DeveloperModeQuery() = std::move(query);
}

void cMainMenuForm::StartGalleryAt(const std::string& location) {
    // The place is saved before the start moves the player: once the profile's current location is
    // a gallery, StoryLocation can only answer from the saved variable.
    if (cGameProfile* profile = GetCurrentPlayerProfile())
        RememberStoryLocation(*profile);
    LOG_INFO("cMainMenuForm: the gallery %s opens", location.c_str());
    StartGameAt(location);
}

void cMainMenuForm::ResetFirstShow() {
    g_firstMenuShow = true;
}

cMainMenuForm::cMainMenuForm(const std::string& name) : cGameMainMenu(name) {
    // A first player must give a name.
    m_nameCancelAllowed = false;
    BindButton("start_zm", MakeDelegate(this, &cMainMenuForm::OnNewStoryClick));
    BindButton("continue", MakeDelegate(this, &cMainMenuForm::OnContinueClick));
    // The bonus chapter starts as "continue" does: where the profile leads.
    BindButton("start_vx", MakeDelegate(this, &cMainMenuForm::OnContinueClick));
    BindButton("options_vx", MakeDelegate(this, &cMainMenuForm::OnOptionsClick));
    BindButton("extra_content", MakeDelegate(this, &cMainMenuForm::OnExtraContentClick));
    BindButton("strategy", MakeDelegate(this, &cMainMenuForm::OnStrategyClick));
    BindButton("quit_vx", MakeDelegate(this, &cMainMenuForm::OnQuitClick));
    BindButton("credits", MakeDelegate(this, &cMainMenuForm::OnCreditsClick));
    BindButton("credits_vx", MakeDelegate(this, &cMainMenuForm::OnCreditsClick));
    BindButton("more_games", MakeDelegate(this, &cMainMenuForm::OnMoreGamesClick));
    // The engine menu's "high_score" button fires this event.
    SetEventHandler("on_high_score", MakeDelegate(this, &cMainMenuForm::OnHighScoreClick));
    m_highScoreForm = new cHighScoreForm(this);
    // The start sound stands in for their click.
    for (const char* start : {"start", "start_vx", "start_zm", "continue"})
        if (cGameObject* button = GetNode().FindDescendant(start))
            button->GetProperties().SetByName("click_snd", "");
    // A button the form lacks goes in as null, so the entries keep the order of kColumnButtons.
    std::vector<cGameObject*> column;
    for (const char* name : kColumnButtons)
        column.push_back(GetNode().FindDescendant(name));
    m_column.Capture(column);
    m_closeSound.SetByName("journal_page");
    m_startSound.SetByName("start_game");
    m_idleLoop.SetByName(kIdleLoop);
    SetEventHandler("on_game", MakeDelegate(this, &cMainMenuForm::OnGame));
    // The welcome line names another player: the menu follows that story.
    SetEventHandler("on_change_profile", MakeDelegate(this, &cMainMenuForm::OnPlayerChanged));

    m_introMovie = GetNode().FindDescendant("movie");
    // Hidden until PlayIntro shows it, so a menu without an intro never flashes the movie.
    if (m_introMovie)
        m_introMovie->GetProperties().SetVisible(false);
    m_signboard = GetNode().FindDescendant("signboard");
    m_extraContent = GetNode().FindDescendant("extra_content");

    cObjectManager* objects = cObjectManager::GetActive();
    m_optionsSlot.m_name = "options";
    m_optionsSlot.m_parent = objects ? objects->GetCamera() : nullptr;
    m_optionsSlot.SetLoading(true);
    auto* options = new cOptionsWindow(m_optionsSlot.m_name);
    m_optionsSlot.Attach(options);
    options->m_openSound.SetByName("window");
    options->m_closeSound.SetByName("close_window");
    options->SetLinesShown(false);
    // The window's "Main menu" leads back here; its "help" is the menu's.
    options->SetEventHandler("back_to_mmenu", MakeDelegate(this, &cMainMenuForm::OnOptionsBack));
    options->SetEventHandler("help", MakeDelegate(this, &cMainMenuForm::OnOptionsHelp));
    // The camera lies outside this form's subtree and the constructor may run on the loader
    // thread, so the attachment is queued rather than made here. Without an object manager or
    // camera the window just stays in its slot.
    if (objects && m_optionsSlot.m_parent)
        objects->QueueAttach(options, m_optionsSlot.m_parent, cDelegateHandle());
}

cMainMenuForm::~cMainMenuForm() {
    // Unbinds only itself: if another menu has been bound since, that binding must survive the end
    // of this one. The IsCreated check avoids asking for the handlers when there are none.
    if (cMenuButtonHandlers::IsCreated() && GetMenuButtonHandlers()->GetMainMenu() == this)
        GetMenuButtonHandlers()->BindMainMenu(nullptr);
}

cOptionsWindow* cMainMenuForm::GetOptionsWindow() const {
    return dynamic_cast<cOptionsWindow*>(m_optionsSlot.GetForm());
}

cGameObject* cMainMenuForm::Find(const char* name) const {
    return GetNode().FindDescendant(name);
}

void cMainMenuForm::SetShown(const char* name, bool shown) {
    if (cGameObject* object = Find(name))
        object->GetProperties().SetVisible(shown);
}

void cMainMenuForm::PlayOnForm(const char* animation) {
    PlayOnObject(this, animation);
}

void cMainMenuForm::Show() {
    GetMenuButtonHandlers()->BindMainMenu(this);
    cGameMainMenu::Show();
    PlayThemeMusic();
    if (m_idleLoop && !GetSoundPlayer()->IsSoundPlaying(m_idleLoop))
        GetSoundPlayer()->PlaySound(m_idleLoop, true, kMusicFadeIn, 1.0f);
    // Cleared for a show without an intro; PlayIntro sets it when the movie really starts.
    m_skipFirstFrame = false;
    // The flag is only read here. EnterMainScreen clears it, so the first show still gets its
    // "firstrun" animation when the movie is missing.
    if (g_firstMenuShow)
        PlayIntro();
    else
        EnterMainScreen();
}

void cMainMenuForm::PlayIntro() {
    // Without its movie the intro is left out rather than shown empty.
    cResourceRef<cMovieResource> movie(kIntroVideo);
    if (!m_introMovie || !movie) {
        if (m_introMovie)
            LOG_INFO("cMainMenuForm: no movie %s; the menu opens without its intro", kIntroVideo);
        EnterMainScreen();
        return;
    }
    // The first poll of the intro ignores clicks, so the press that brought the player here does
    // not also skip the movie.
    m_skipFirstFrame = true;
    // This can hide the movie along with the other children, so the movie is made visible after
    // it, not before.
    SetElementsVisible(false);
    m_introMovie->GetProperties().SetVisible(true);
    m_introMovie->GetProperties().SetByName("video", kIntroVideo);
    PlayOnObject(m_introMovie, kMoviePlay);
    m_introPlaying = true;
    RequestMainMenuCursor("cursor");
    // The fade waits at 0 while the intro plays, since UpdateIntroFade returns early until
    // m_introPlaying is cleared. The member's initial 1 means that no fade is due.
    m_introFade = 0.0f;
}

void cMainMenuForm::SetElementsVisible(bool visible) {
    for (cGameObject* child : GetNode().GetChildren()) {
        // A window of the menu (the high scores) shows as its state says.
        const auto* form = dynamic_cast<const cGameForm*>(child);
        // Plain children and open windows follow the flag. A closed window is passed over both
        // ways, so bringing the menu back does not open it, and "jump" keeps whatever visibility
        // it has.
        if (child->GetName() != "jump" && !(form && !form->IsOpen()))
            child->GetProperties().SetVisible(visible);
    }
    // The console stays as the developer left it: hidden.
    if (cEditBox* console = GetConsole(); console && visible)
        console->GetProperties().SetVisible(false);
}

// Holds back the end of the menu's appearance through two stages, the intro movie and then the
// "firstrun" animation, before the engine menu decides. The poll that ends the movie still returns
// false; the next one finds m_introPlaying cleared and goes on to "firstrun".
bool cMainMenuForm::IsAppearDone(float dt) {
    if (m_introPlaying) {
        // Escape skips the intro where a click does.
        const bool clicked = WidgetInputWentDown(kInputCodeMouseLeft) ||
                             WidgetInputWentDown(InputCode(kInputKeyboard, kDikEscape));
        // A click only stops the movie, so a skipped intro and one that ran out leave by the same
        // check below. Without a profile the click is ignored and the movie runs to its end.
        if (ClickEndsIntro(m_skipFirstFrame, clicked, GetCurrentPlayerProfile() != nullptr))
            StopOn(m_introMovie, kMoviePlay);
        if (!IsAnimationPlaying(m_introMovie, kMoviePlay))
            EnterMainScreen();
        return false;
    }
    if (IsAnimationPlaying(this, kFirstRun))
        return false;
    return cGameMainMenu::IsAppearDone(dt);
}

void cMainMenuForm::EnterMainScreen() {
    PlayThemeMusic();
    if (m_introMovie) {
        SetElementsVisible(true);
        // It fades out over the menu (Update), unless it never played.
        m_introMovie->GetProperties().SetVisible(m_introPlaying);
    }
    // Cleared only after the movie's visibility has been taken from it. From here on
    // UpdateIntroFade may run, and OnProfileChosen refreshes the menu again.
    m_introPlaying = false;
    UpdateMenuElements(false);
    UpdateExtraContent(IsBonusMode(GetCurrentPlayerProfile()));
    if (g_firstMenuShow) {
        g_firstMenuShow = false;
        PlayOnForm(kFirstRun);
    }
    RequestMainMenuCursor("cursor");
    SetThemeMusic(false);
    PlayOnForm("main");
    PlayOnForm("appear_lamp");
}

// Any nonzero argument means unlocked. A caller that passes the profile's own mode causes a reset
// only when m_chapterFinished is set; one that passes the other mode always does. For example,
// OnCheatConfirmed passes 1, so a player still in the main chapter has unlocked true against
// IsBonusMode false, and the profile is reset.
void cMainMenuForm::UpdateExtraContent(int unlockedArgument) {
    const bool unlocked = unlockedArgument != 0;
    cGameObject* start = Find("start");
    // When the form has both buttons, "start_zm" is used and the engine's "start" is hidden; when
    // it has only "start", that one takes the role. Either way it shows while the extras are
    // locked and "start_vx" shows once they are unlocked.
    cGameObject* startMain = Find("start_zm");
    if (start && startMain)
        start->GetProperties().SetVisible(false);
    else if (start)
        startMain = start;
    if (startMain)
        startMain->GetProperties().SetVisible(!unlocked);
    SetShown("start_vx", unlocked);
    // Locked extras stay visible but disabled, which is the state HandleInput looks for to explain
    // how they open.
    if (m_extraContent)
        m_extraContent->GetProperties().SetEnabled(unlocked);

    cGameProfile* profile = GetCurrentPlayerProfile();
    // The chapter's reset comes first: it clears the profile's variables,
    // and the unlock must be remembered past it.
    if (profile && (unlocked != IsBonusMode(profile) || profile->m_chapterFinished))
        profile->Reset(unlocked);
    // A reset leaves nowhere to go on from: the chapter starts afresh from
    // its own button.
    UpdateContinueButton();
    m_column.Arrange();
    if (!profile)
        return;
    if (unlocked) {
        // This is a reference into the profile, so the assignment below marks the animation as
        // seen for this player. Later calls show it at 1.0 instead of playing it from the start.
        std::string& played = profile->GetVariable(kUnlockPlayed);
        if (played != "true") {
            played = "true";
            GetKeyframeAnimator().SetTime(kUnlockAnimation, 0.0f);
            PlayOnForm(kUnlockAnimation);
        } else {
            ShowAnimationAt(this, kUnlockAnimation, 1.0f);
        }
    } else {
        PlayOnForm("reset_extra_content");
    }
}

// The flag is ignored: a full and a partial refresh set the same elements.
void cMainMenuForm::UpdateMenuElements(bool /*full*/) {
    // These nodes are set alike in both chapters; the profile comes in only further down, with the
    // start buttons and "continue".
    if (cGameObject* plane = GetNode().FindChild("the_great_plane_of_visibility")) {
        if (cGameObject* vx = plane->GetNode().FindChild("vx"))
            vx->GetProperties().SetVisible(true);
        if (cGameObject* zm = plane->GetNode().FindChild("zm"))
            zm->GetProperties().SetVisible(false);
        if (cGameObject* door = GetNode().FindByPath("hospital/doorback_01"))
            door->GetProperties().SetVisible(false);
    }
    SetShown("parent_button", false);
    SetShown("parent_button_vx", true);
    SetShown("extra_content", true);
    SetShown("strategy", true);
    // On a form without "start_zm", UpdateExtraContent shows "start" again, so callers that need
    // both run it after this method.
    SetShown("start", false);
    const cGameProfile* profile = GetCurrentPlayerProfile();
    const bool bonus = IsBonusMode(profile);
    SetShown("start_zm", !bonus);
    SetShown("start_vx", bonus);
    UpdateContinueButton();
    // Only while the working folder holds a promotion with its picture.
    SetShown("more_games", GetMoreGames()->IsLoaded());
    if (GetState() == gfsWorking)
        PlayOnObject(GetNode().FindChild("the_great_plane_of_visibility"), "working");
    m_column.Arrange();
}

void cMainMenuForm::UpdateContinueButton() {
    // On where the player left, once there is somewhere in the story to go
    // on from: a gallery of the extras left last is no such place.
    const cGameProfile* profile = GetCurrentPlayerProfile();
    SetShown("continue", profile && !StoryLocation(*profile).empty());
}

// True while the menu is going away or the navigator is changing screens. Click handlers that
// would open another screen or window check it first, so a second click during a transition does
// not begin another one.
bool cMainMenuForm::IsNavigationBlocked() const {
    return GetState() == gfsDisappear ||
           (cFormNavigator::IsCreated() && cFormNavigator::GetInstance()->IsSwitching());
}

bool cMainMenuForm::HandleInput() {
    if (!IsNavigationBlocked()) {
        // OnExtraContentClick serves the unlocked button; a press on the locked one is found here
        // by testing its model directly. The dialog check keeps a press meant for an open message
        // from raising this one as well.
        if (WidgetInputWentDown(kInputCodeMouseLeft) && !cGamePanel::IsStandardDialogShown() &&
            m_extraContent && m_extraContent->IsVisible() && !m_extraContent->IsEnabled() &&
            m_extraContent->HitTestModel())
            cStandardDialogs::OkById("extracontent_title", "extracontent_open_text");
        // Plays the animation once each time the pointer comes onto the board. The flag is set
        // only when the animation really starts: if the pointer returns while it is still playing,
        // the flag stays false and the next start waits until it ends, provided the pointer is
        // still there.
        if (m_signboard && m_signboard->HitTestModel()) {
            if (!IsAnimationPlaying(this, "click_board") && !m_signboardHovered) {
                m_signboardHovered = true;
                GetKeyframeAnimator().SetTime("click_board", 0.0f);
                PlayOnForm("click_board");
            }
        } else {
            m_signboardHovered = false;
        }
    }
    return cGameMainMenu::HandleInput();
}

void cMainMenuForm::Update(float dt) {
    cGameMainMenu::Update(dt);
    // The engine menu hides the rate button once the game is rated.
    m_column.Arrange();
    // One message at a time: with two due, the second waits until the first dialog has closed.
    if (GetState() == gfsWorking && !cGamePanel::IsStandardDialogShown())
        ShowChapterMessage();
    UpdateIntroFade(dt);
}

void cMainMenuForm::ShowChapterMessage() {
    cGameProfile* profile = GetCurrentPlayerProfile();
    if (!profile)
        return;
    if (const sChapterMessage* message = DueChapterMessage(*profile)) {
        cStandardDialogs::OkById(message->titleId, message->textId);
        // Marked as soon as the dialog opens. Otherwise the same message would be due again on the
        // first frame after it closes.
        MarkChapterMessageShown(*profile, *message);
    }
}

// Fades the movie out over one second on top of the menu. Alpha is taken before dt is added, so
// the first frame is opaque: with dt 0.25 the frames get alpha 1.0, 0.75 and 0.5, and the fourth
// brings m_introFade to 1.0, so it stops and hides the movie instead of drawing 0.25.
void cMainMenuForm::UpdateIntroFade(float dt) {
    if (m_introPlaying || !m_introMovie)
        return;
    if (m_introFade < 1.0f) {
        const float alpha = std::clamp(1.0f - m_introFade, 0.0f, 1.0f);
        m_introFade += dt;
        if (alpha > 0.0001f && m_introFade < 1.0f) {
            const cColor& colour = m_introMovie->GetTransform().GetLocalColor();
            m_introMovie->GetTransform().SetColor(colour.r, colour.g, colour.b, alpha);
            return;
        }
    } else if (!m_introMovie->IsVisible()) {
        return;
    }
    // Faded out, or shown again after its fade: the movie goes.
    StopOn(m_introMovie, kMoviePlay);
    m_introMovie->GetProperties().SetVisible(false);
}

void cMainMenuForm::Close() {
    cGameMainMenu::Close();
    cSoundPlayer* player = GetSoundPlayer();
    player->FadeOutMusic(kMusicFadeOut);
    if (m_idleLoop)
        player->StopSound(m_idleLoop, kIdleFadeOut);
    // The handlers must not keep pointing at a closed menu; Show binds it again.
    GetMenuButtonHandlers()->BindMainMenu(nullptr);
}

void cMainMenuForm::SetThemeMusic(bool stop) {
    cSoundPlayer* player = GetSoundPlayer();
    if (stop) {
        player->StopMusic(0.0f);
        return;
    }
    // If the theme's sound cannot be found, the music now playing is left alone rather than
    // stopped.
    cSoundHandle theme(kThemeMusic);
    if (theme)
        player->SwitchMusic(theme, player->GetMusicFadeTime());
}

void cMainMenuForm::OpenOptions() {
    cOptionsWindow* window = GetOptionsWindow();
    if (window) {
        // Bound before Show, so the button handlers already know the window when it opens. A
        // missing window skips this block, but the event and the report still go out.
        GetMenuButtonHandlers()->BindOptionsWindow(window);
        // Copied at each opening, so a change to the slot's setting takes effect the next time the
        // window shows.
        window->m_deleteOnClose = m_optionsSlot.m_deleteOnClose;
        window->Reorder(false);
        window->Show();
        window->SetLinesShown(false);
    }
    FireEvent("on_options");
    // The reporting service sends when it runs; the menu does not start it.
    if (ReportingAPI::IsCreated())
        GetReportingAPI()->Report(kOptionsToken);
}

void cMainMenuForm::OnConsoleEnter(cEditBox* box) {
    if (box) {
        // The box holds UTF-8, while the chapter words are compared as UTF-16.
        const std::u16string typed = Utf8ToWideString(box->GetProperties().GetByName("text"));
        const std::function<bool()>& query = DeveloperModeQuery();
        const bool developer = query ? query() : IsDeveloperMode();
        const eCheatWord word = ParseCheatWord(typed, developer);
        // Marking chapters finished starts the bonus chapter afresh: the
        // player's progress goes, so it is asked first.
        if (word != eCheatWord::None && GetCurrentPlayerProfile()) {
            // The dialog answers later, so the word waits in this member until OnCheatConfirmed
            // takes it. The typed line still goes on to the engine menu below, whether it was a
            // chapter word or not.
            m_pendingCheat = static_cast<int>(word);
            ShowYesNoDialog(MenuText("cheat_title"), MenuText("cheat_reset_question"),
                            MakeDelegate(this, &cMainMenuForm::OnCheatConfirmed), cDelegateHandle());
        }
    }
    cGameMainMenu::OnConsoleEnter(box);
}

bool cMainMenuForm::OnCheatConfirmed(cGameObject*) {
    const auto word = static_cast<eCheatWord>(m_pendingCheat);
    // Taken and cleared at once, so a second confirmation finds None and does nothing.
    m_pendingCheat = 0;
    cGameProfile* profile = GetCurrentPlayerProfile();
    if (!profile || word == eCheatWord::None)
        return true;
    // Must come before ApplyCheatWord: it may reset the profile, which clears its variables, and
    // the finished marks set below would be lost with them.
    UpdateExtraContent(1);
    ApplyCheatWord(*profile, word);
    ShowOkDialog(u"Cheat", word == eCheatWord::BothChaptersFinished ? u"VX Chapter finished!"
                                                                    : u"ZM Chapter finished!");
    return true;
}

bool cMainMenuForm::MayStartGame() {
    const cGameProfile* profile = GetCurrentPlayerProfile();
    // Without a profile there is nothing to refuse, so the start goes ahead.
    if (!profile || profile->PeekVariable("global.vx_finished") != "true")
        return true;
    ShowOkDialog(u"", MenuText("extracontent_finishgame_text"));
    return false;
}

bool cMainMenuForm::OnGame(cGameObject*) {
    // A finished player was refused before the start sequence (MayStartGame).
    cGameProfile* profile = GetCurrentPlayerProfile();
    // The reset comes before StoryLocation is read; otherwise the old place would be found and the
    // new story would open there. With no place left, ChooseMenuStartLocation falls to a first
    // location.
    if (profile && m_newStory)
        profile->Reset(false);
    // Used up here, so the next "on_game" does not wipe the story that is now beginning.
    m_newStory = false;
    const std::string current = profile ? StoryLocation(*profile) : std::string();
    const std::string location = ChooseMenuStartLocation(
        current, IsBonusMode(profile), [](const std::string& name) { return cLocationForm::CanBuild(name); });
    LOG_INFO("cMainMenuForm: the game starts at %s", location.c_str());
    StartGameAt(location);
    return true;
}

bool cMainMenuForm::OnPlayerChanged(cGameObject*) {
    OnProfileChosen();
    return true;
}

void cMainMenuForm::OnProfileChosen() {
    cGameMainMenu::OnProfileChosen();
    // During the intro the elements are hidden and must stay so; EnterMainScreen reads the new
    // player's profile when the movie ends.
    if (m_introPlaying)
        return;
    UpdateMenuElements(false);
    UpdateExtraContent(IsBonusMode(GetCurrentPlayerProfile()));
}

bool cMainMenuForm::OnNewStoryClick(cGameObject*) {
    if (IsNavigationBlocked())
        return true;
    const cGameProfile* profile = GetCurrentPlayerProfile();
    // This asks for the raw current location, not StoryLocation, so a player last seen in a
    // gallery is warned too. With no location saved nothing would be lost, and the story starts
    // without a question.
    if (profile && !profile->GetCurrentLocation().empty()) {
        // A new story replaces the player's progress: asked first.
        ShowYesNoDialog(MenuText("new_story_title"), MenuText("new_story_question"),
                        MakeDelegate(this, &cMainMenuForm::OnNewStoryConfirmed), cDelegateHandle());
        return true;
    }
    return OnNewStoryConfirmed(nullptr);
}

bool cMainMenuForm::OnNewStoryConfirmed(cGameObject*) {
    // Set before StartGame, because OnGame decides on the reset from it.
    m_newStory = true;
    StartGame();
    return true;
}

bool cMainMenuForm::OnContinueClick(cGameObject*) {
    if (IsNavigationBlocked())
        return true;
    // Cleared explicitly: a new story that was asked for but never reached OnGame would otherwise
    // turn this continue into a reset.
    m_newStory = false;
    StartGame();
    return true;
}

bool cMainMenuForm::OnOptionsBack(cGameObject* window) {
    // The event's sender is closed only if it is a form and still open; anything else is ignored.
    if (auto* form = dynamic_cast<cGameForm*>(window); form && form->IsOpen())
        form->Close();
    return true;
}

bool cMainMenuForm::OnOptionsHelp(cGameObject*) {
    OnHelp();
    return true;
}

bool cMainMenuForm::OnOptionsClick(cGameObject*) {
    OpenOptions();
    return true;
}

bool cMainMenuForm::OnExtraContentClick(cGameObject*) {
    if (IsNavigationBlocked())
        return true;
    PlayOnForm("open_extra_content");
    cFormNavigator::GetInstance()->OpenExtraContent();
    return true;
}

bool cMainMenuForm::OnStrategyClick(cGameObject*) {
    if (IsNavigationBlocked())
        return true;
    cFormNavigator::GetInstance()->OpenStrategyGuide(false);
    return true;
}

bool cMainMenuForm::OnQuitClick(cGameObject*) {
    AskQuit(true);
    return true;
}

bool cMainMenuForm::OnCreditsClick(cGameObject*) {
    if (!IsNavigationBlocked())
        OpenCreditsForm();
    return true;
}

bool cMainMenuForm::OnMoreGamesClick(cGameObject*) {
    if (!IsNavigationBlocked())
        GetMoreGames()->ShowWindow();
    return true;
}

bool cMainMenuForm::OnHighScoreClick(cGameObject*) {
    if (!IsNavigationBlocked() && m_highScoreForm)
        m_highScoreForm->Show();
    return true;
}

void InstallMainMenu() {
    cFormNavigator::GetInstance()->RegisterScreenBuilder(
        eScreen::MainMenu, [](const std::string& name) -> cGameForm* {
            // The navigator may ask without a name; the form then takes the engine menu's own
            // name.
            return new cMainMenuForm(name.empty() ? cGameMainMenu::kFormName : name);
        });
}
