/*
 * Moves the game between its top-level screens, one switch at a time. SwitchTo records the target
 * and starts the old screen's departure, Update watches that departure frame by frame, and
 * OpenEntry deletes a detached form, then shows the target or starts a loader for it. m_switching
 * spans these steps and blocks further requests, while m_currentScreen already names the target as
 * the old form leaves. The strategy guide can also lie over the game as an overlay, which leaves
 * m_currentScreen alone and is tracked in m_overlay.
 */
#include "game/logic/FormNavigator.h"

#include "core/Log.h"
#include "engine/widgets/GameForm.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/sound/SoundResource.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenTransition.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"

#include <algorithm>

namespace {

// SwitchTo plays this animation on the menu and Update polls it under the same name to learn when
// the buttons are gone.
constexpr const char* kDisappearButtons = "disappear_buttons";

cNavigatorScreen* AsScreen(cGameObject* form) {
    return dynamic_cast<cNavigatorScreen*>(form);
}

// The builder array has no entry for None, so callers must rule it out before they index with the
// result.
int ScreenIndex(eScreen screen) {
    return static_cast<int>(screen) - 1;
}

// The main menu until the menu screen registers its own builder: the plain
// form of its model, which carries the buttons and their animations.
cGameForm* BuildMenuFromModel(const std::string& name) {
    cResourceRef<cSceneResource> model(cFormNavigator::kMainMenuModel);
    const cSceneNode* root = model ? model->GetRootNode() : nullptr;
    if (!root) {
        LOG_ERROR("cFormNavigator: no scene model %s for the main menu", cFormNavigator::kMainMenuModel);
        return nullptr;
    }
    // Made without a parent, as a ScreenBuilder must; whoever called the builder queues the
    // attach.
    auto* form = new cGameForm(name.empty() ? cFormNavigator::kMainMenuModel : name, nullptr);
    LoadObjectFromNode(*form, *root);
    return form;
}

}  // namespace

// The handler looks the navigator up when it is called instead of capturing it, so a delegate that
// outlives the navigator returns false and touches nothing.
cDelegateHandle cFormNavigator::Bind(bool (cFormNavigator::*method)(cGameObject*)) {
    return MakeDelegate(
        [method](cGameObject* object) { return IsCreated() && (Instance()->*method)(object); });
}

cFormNavigator::cFormNavigator() {
    RegisterOverlay(eOverlay::StrategyGuide, this);
    cGameObject* parent = GetObjectManager()->GetCamera();
    m_gameSlot.m_name = "game_main_form";
    m_extraContentSlot.m_name = "extra_content";
    m_strategyGuideSlot.m_name = "strategy_guide";
    for (eScreen screen : {eScreen::MainMenu, eScreen::Game, eScreen::ExtraContent, eScreen::StrategyGuide})
        GetSlot(screen)->m_parent = parent;
    // The shown handler runs whether the form was just loaded or was already in its slot, so the
    // back handler is set again at each show.
    m_extraContentSlot.m_shownHandler = Bind(&cFormNavigator::BindBackHandler);
    m_strategyGuideSlot.m_shownHandler = Bind(&cFormNavigator::BindBackHandler);
    m_builders[ScreenIndex(eScreen::MainMenu)] = BuildMenuFromModel;
}

cFormNavigator::~cFormNavigator() {
    UnregisterOverlay(eOverlay::StrategyGuide, this);
    // Done in the destructor's body, so the workers end while the slots and the other members
    // still exist.
    StopLoaders();
}

void cFormNavigator::StopLoaders() {
    // Each loader stops its worker and cuts its queued hand-over off.
    m_loaders.clear();
}

// Replaces an earlier builder, the built-in one of the main menu included. A loader that is
// already running keeps the copy it was given.
void cFormNavigator::RegisterScreenBuilder(eScreen screen, ScreenBuilder builder) {
    if (screen == eScreen::None) {
        LOG_ERROR("cFormNavigator: a builder needs a screen");
        return;
    }
    m_builders[ScreenIndex(screen)] = std::move(builder);
}

cChildFormSlot* cFormNavigator::GetSlot(eScreen screen) {
    return const_cast<cChildFormSlot*>(std::as_const(*this).GetSlot(screen));
}

const cChildFormSlot* cFormNavigator::GetSlot(eScreen screen) const {
    switch (screen) {
    case eScreen::MainMenu:
        return &m_mainMenuSlot;
    case eScreen::Game:
        return &m_gameSlot;
    case eScreen::ExtraContent:
        return &m_extraContentSlot;
    case eScreen::StrategyGuide:
        return &m_strategyGuideSlot;
    case eScreen::None:
        break;
    }
    return nullptr;
}

cGameForm* cFormNavigator::GetScreenForm(eScreen screen) const {
    const cChildFormSlot* slot = GetSlot(screen);
    return slot ? slot->GetForm() : nullptr;
}

bool cFormNavigator::IsScreenLoading(eScreen screen) const {
    const cChildFormSlot* slot = GetSlot(screen);
    return slot && slot->IsLoading();
}

cNavigatorScreen* cFormNavigator::GetGameScreen() const {
    return AsScreen(m_gameSlot.GetForm());
}

void cFormNavigator::SwitchTo(eScreen target) {
    // While the guide lies over the game, a request for any screen just closes it and the target
    // is dropped; the caller has to ask again to get there.
    if (m_overlay == eScreen::StrategyGuide) {
        CloseOverlay();
        return;
    }
    if (target == m_currentScreen || m_switching)
        return;
    m_switching = true;
    m_detachClosingForm = false;
    switch (m_currentScreen) {
    case eScreen::MainMenu:
        m_closingForm = m_mainMenuSlot.GetForm();
        break;
    case eScreen::Game:
        if (cGameForm* game = m_gameSlot.GetForm()) {
            // The game screen closes its location and shuts down by itself;
            // Update waits for it to finish.
            if (cNavigatorScreen* screen = AsScreen(game)) {
                screen->SetPaused(false);
                screen->Leave();
            }
            // No closing form is set and no transition begins here: Update waits until the game
            // screen's load state is finished, then detaches it and opens the target.
            m_currentScreen = target;
            return;
        }
        // Still being built: there is nothing to leave yet.
        LOG_WARNING("cFormNavigator: the game screen is left before it was built");
        break;
    case eScreen::ExtraContent:
    case eScreen::StrategyGuide:
        m_closingForm = GetScreenForm(m_currentScreen);
        // These forms are taken out of the tree and deleted after the transition has its capture,
        // whereas the main menu is only closed.
        m_detachClosingForm = true;
        break;
    case eScreen::None:
        break;
    }
    m_currentScreen = target;

    cGameForm* menu = m_mainMenuSlot.GetForm();
    // The menu leaves in two stages: its buttons animate away first, and only then does Update
    // begin the transition.
    if (m_closingForm && m_closingForm == menu) {
        m_menuButtonsLeaving = true;
        menu->GetKeyframeAnimator().Play(kDisappearButtons);
        menu->GetVisualAnimator().Play(kDisappearButtons);
    } else if (m_closingForm) {
        GetScreenTransition().Begin(m_closingForm);
    } else {
        // With nothing to close, as on the first switch from None, the target opens within this
        // call and m_switching is false again on return.
        OpenEntry(nullptr);
    }
}

// The location goes into the profile first because SwitchTo can start the game screen's builder
// before it returns. Without a profile the switch still takes place.
void cFormNavigator::StartGame(const std::string& location) {
    if (cGameProfile* profile = GetScriptProfile())
        profile->SetCurrentLocation(location);
    else
        LOG_ERROR("cFormNavigator: no profile to start the game at %s", location.c_str());
    SwitchTo(eScreen::Game);
}

void cFormNavigator::OpenExtraContent() {
    m_backToMenu = true;
    SwitchTo(eScreen::ExtraContent);
}

bool cFormNavigator::CanOpenStrategyGuide() const {
    return m_strategyGuideSlot.GetForm() || m_strategyGuideSlot.IsLoading() ||
           m_builders[ScreenIndex(eScreen::StrategyGuide)];
}

void cFormNavigator::OpenStrategyGuide(bool overGame) {
    // A guide that cannot be built would be an empty screen or an overlay
    // holding the location's input for good.
    if (!CanOpenStrategyGuide()) {
        LOG_ERROR("cFormNavigator: no strategy guide can be built; it is not shown");
        return;
    }
    if (!overGame) {
        // Decides where OnScreenBack leads: a guide opened from the main menu returns there, one
        // opened from the game screen returns to the game.
        m_backToMenu = m_currentScreen == eScreen::MainMenu;
        SwitchTo(eScreen::StrategyGuide);
        return;
    }
    m_overlay = eScreen::StrategyGuide;
    ShowOrLoad(eScreen::StrategyGuide);
    if (HasRole<cGamePanelLink>())
        if (cNavigatorScreen* game = GetGameScreen()) {
            // Remembered so that closing the guide brings back only a panel that was showing
            // before it opened.
            m_panelWasShown = game->IsPanelShown();
            game->SetPanelVisible(false, false);
        }
}

// Also the overlay role's close call. The panel flag is cleared as the panel is shown, so after
// RestorePanel has brought it back this does not show it again. The game is unpaused whether or
// not the guide's form exists.
void cFormNavigator::CloseOverlay() {
    if (cGameForm* guide = m_strategyGuideSlot.GetForm()) {
        cDelegateHandle closing = m_strategyGuideSlot.m_closingHandler;
        if (closing)
            closing->Invoke(guide);
        guide->Close();
    }
    cNavigatorScreen* game = GetGameScreen();
    if (game && HasRole<cGamePanelLink>() && m_panelWasShown) {
        m_panelWasShown = false;
        game->SetPanelVisible(true, false);
    }
    if (game)
        game->SetPaused(false);
    m_overlay = eScreen::None;
}

// Brings the panel back while the guide is still open; the overlay itself stays.
void cFormNavigator::RestorePanel() {
    if (m_overlay != eScreen::StrategyGuide || !m_panelWasShown)
        return;
    m_panelWasShown = false;
    if (cNavigatorScreen* game = GetGameScreen())
        game->SetPanelVisible(true, false);
}

void cFormNavigator::Update() {
    // The guide's builder gave nothing: the overlay gives the input back.
    if (m_overlay == eScreen::StrategyGuide && !m_strategyGuideSlot.GetForm() &&
        !m_strategyGuideSlot.IsLoading()) {
        LOG_ERROR("cFormNavigator: the strategy guide could not be built; the overlay closes");
        CloseOverlay();
    }
    if (!m_switching)
        return;
    cGameForm* menu = m_mainMenuSlot.GetForm();
    // Returning here keeps the capture test below from running until the buttons are gone and the
    // transition has begun.
    if (m_menuButtonsLeaving && menu) {
        if (!IsAnimationPlaying(menu, kDisappearButtons)) {
            m_closingForm = menu;
            GetScreenTransition().Begin(menu);
            m_menuButtonsLeaving = false;
        }
        return;
    }
    cGameForm* game = m_gameSlot.GetForm();
    // A detached game form stays in its slot until OpenEntry deletes it. Without the second test,
    // each frame in between would queue the same form again.
    if (game && game != m_detachingForm) {
        cNavigatorScreen* screen = AsScreen(game);
        // A form that is not a cNavigatorScreen has no shutdown to wait for and counts as finished
        // at once.
        const int loadState = screen ? screen->GetLoadState() : cNavigatorScreen::kLoadStateFinished;
        if (loadState == cNavigatorScreen::kLoadStateFinished) {
            DetachAndOpen(game);
            return;
        }
    }
    // The old form must stay on screen until the transition has captured it. Both fields are
    // cleared before the form goes, so a later frame does not handle it twice.
    if (m_closingForm && GetScreenTransition().IsCaptured()) {
        cGameForm* closing = m_closingForm;
        const bool detach = m_detachClosingForm;
        m_closingForm = nullptr;
        m_detachClosingForm = false;
        if (detach) {
            DetachAndOpen(closing);
        } else {
            closing->Close();
            OpenEntry(nullptr);
        }
    }
}

// A null parent takes the form out of the tree. The manager does this later and then passes the
// form to OpenEntry, which deletes it, so the form must not be used after that.
void cFormNavigator::DetachAndOpen(cGameForm* form) {
    m_detachingForm = form;
    if (cObjectManager* manager = cObjectManager::GetActive())
        manager->QueueAttach(form, nullptr, Bind(&cFormNavigator::OpenEntry));
}

// Runs directly with null when no form has to be deleted, or as the deferred attach's handler with
// the detached form. Outside a switch it returns false and leaves the form alone.
bool cFormNavigator::OpenEntry(cGameObject* oldForm) {
    if (!m_switching)
        return false;
    if (oldForm) {
        if (oldForm == m_detachingForm)
            m_detachingForm = nullptr;
        // Its slot's "on_delete" empties the slot.
        delete oldForm;
    }
    switch (m_currentScreen) {
    case eScreen::MainMenu:
        m_menuButtonsLeaving = false;
        ShowOrLoad(eScreen::MainMenu);
        break;
    case eScreen::Game:
    case eScreen::ExtraContent:
    case eScreen::StrategyGuide:
        ShowOrLoad(m_currentScreen);
        break;
    case eScreen::None:
        break;
    }
    // The switch ends once the target is shown or its loader has started, not when loading is
    // done; IsScreenLoading covers the time after that.
    m_switching = false;
    return true;
}

void cFormNavigator::ShowOrLoad(eScreen screen) {
    cChildFormSlot* slot = GetSlot(screen);
    if (!slot)
        return;
    if (cGameForm* form = slot->GetForm()) {
        form->m_deleteOnClose = slot->m_deleteOnClose;
        form->Show();
        // A copy keeps the handler alive through its own call, even if the slot's handler is
        // replaced meanwhile.
        cDelegateHandle shown = slot->m_shownHandler;
        if (shown)
            shown->Invoke(form);
        return;
    }
    if (!slot->IsLoading())
        StartLoader(screen);
}

void cFormNavigator::StartLoader(eScreen screen) {
    cChildFormSlot* slot = GetSlot(screen);
    // Set before the worker starts: a second request meanwhile is ignored.
    slot->SetLoading(true);
    cFormLoaderThread::sRequest request;
    request.builder = m_builders[ScreenIndex(screen)];
    request.name = slot->m_name;
    request.parent = slot->m_parent;
    // Runs for a null form too, which lets the slot take note of a failed build; Update relies on
    // this to close an overlay whose guide was not made.
    request.completion = slot->GetAttachDelegate();
    request.shown = slot->m_shownHandler;
    request.show = true;
    request.showLoadingForm = slot->m_loaderArgument != 0;
    request.finished = [](cFormLoaderThread* loader) {
        if (IsCreated())
            Instance()->OnLoaderFinished(loader);
    };
    m_loaders.push_back(std::make_unique<cFormLoaderThread>(std::move(request)));
}

// Called from inside the loader's own finished callback; erasing the entry destroys that loader,
// which is allowed because the callback is its last action.
void cFormNavigator::OnLoaderFinished(cFormLoaderThread* loader) {
    auto found = std::find_if(m_loaders.begin(), m_loaders.end(),
                              [loader](const auto& owned) { return owned.get() == loader; });
    if (found != m_loaders.end())
        m_loaders.erase(found);
}

bool cFormNavigator::BindBackHandler(cGameObject* form) {
    if (cNavigatorScreen* screen = AsScreen(form))
        screen->SetBackHandler(Bind(&cFormNavigator::OnScreenBack));
    return true;
}

// For example, OpenExtraContent sets m_backToMenu, so going back from there asks for the main
// menu.
bool cFormNavigator::OnScreenBack(cGameObject*) {
    // As an overlay this only closes the guide (the first step of a switch).
    SwitchTo(m_backToMenu ? eScreen::MainMenu : eScreen::Game);
    return true;
}

// A menu that is still appearing or already leaving does not count.
bool cFormNavigator::IsMainMenuShown() const {
    const cGameForm* menu = m_mainMenuSlot.GetForm();
    return menu && menu->GetState() == gfsWorking;
}

void cFormNavigator::SetMainMenuVisible(bool visible) {
    cGameForm* menu = m_mainMenuSlot.GetForm();
    if (!menu)
        return;
    // A menu built from the plain model is not a cNavigatorScreen, so only its visibility changes.
    // For a real screen the elements are refreshed before it becomes visible.
    if (cNavigatorScreen* screen = AsScreen(menu)) {
        if (visible)
            screen->RefreshElements(false);
        screen->SetThemeMusic(!visible);
    }
    menu->GetProperties().SetVisible(visible);
}

void cFormNavigator::UpdateExtraContentUnlock(int argument) {
    if (cNavigatorScreen* screen = AsScreen(m_mainMenuSlot.GetForm()))
        screen->UpdateExtraContent(argument);
}

// Does one piece of work per call so the caller can draw in between: the first call makes the
// effect form, the second the main menu, and from the third on it returns true.
bool cFormNavigator::PreloadStep() {
    const int step = m_preloadStep++;
    if (step == 0) {
        cObjectManager* manager = GetObjectManager();
        auto* effect = new cGameForm(kEffectFormName, nullptr);
        manager->QueueAttach(effect, manager->GetCamera(), cDelegateHandle());
        effect->m_keepWorking = true;
        effect->m_closeSound.SetByName("journal_page");
        effect->Show();
        m_effectForm = effect;
        return false;
    }
    if (step == 1) {
        LoadMainMenuNow();
        return false;
    }
    return true;
}

// Builds the menu on the calling thread, without a loader, and does not show it; a later switch to
// the main menu finds it in its slot and shows it.
void cFormNavigator::LoadMainMenuNow() {
    if (m_mainMenuSlot.GetForm() || m_mainMenuSlot.IsLoading())
        return;
    m_mainMenuSlot.SetLoading(true);
    const ScreenBuilder& builder = m_builders[ScreenIndex(eScreen::MainMenu)];
    cGameForm* menu = builder ? builder(m_mainMenuSlot.m_name) : nullptr;
    // The slot gets the form before the tree does, so GetScreenForm answers with the menu while
    // its attach is still queued.
    m_mainMenuSlot.Attach(menu);
    if (!menu) {
        LOG_ERROR("cFormNavigator: the main menu was not built");
        return;
    }
    // No loader is involved, so this handler makes the OnScreenAttached call that
    // cFormLoaderThread would otherwise make.
    GetObjectManager()->QueueAttach(menu, m_mainMenuSlot.m_parent, MakeDelegate([](cGameObject* object) {
                                        if (cNavigatorScreen* screen = AsScreen(object))
                                            screen->OnScreenAttached();
                                        return true;
                                    }));
}

bool IsLogicFrozen() {
    if (!cFormNavigator::IsCreated() || !cFormNavigator::Instance()->IsSwitching())
        return false;
    const cGameProfile* profile = GetScriptProfile();
    // During a switch any value other than the exact text "false" freezes the logic; without a
    // profile nothing is frozen.
    return profile && profile->PeekVariable("global.logic_freezed") != "false";
}
