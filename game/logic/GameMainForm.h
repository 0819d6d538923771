#pragma once
// The game screen: the one form that holds the current location and its
// companions (forms manager, form cache, music manager; the game panel
// through cGamePanelLink). It runs the switch from one location to the next
// behind the screen transition, decides when the game logic is blocked by
// something modal, pauses the effect sounds and shows or hides the panel.
// While it is published it plays the screen flow role (ScreenFlowRole.h) and
// the movie overlay (Overlay.h), and installs its companions as theirs: the
// music manager as the music role, the forms manager and the form cache as
// the forms and mini-game overlays, and the panel, which lends its parts.
//
// A switch runs through the load states
//   running -> transition begun -> (location closing) showing
//           -> old location gone -> showing -> running
// and leaving the game screen through
//   running -> transition begun -> showing -> shutting down -> finished,
// after which the form navigator deletes the form. Each time the old location
// has gone the current profile is saved through the installed save hook.
//
// Ownership: the form owns the forms manager and the form cache. The music
// manager, the game panel (built by the installed panel factory, if any) and
// the location forms are scene objects under the "effect" form (the tree's
// root while no navigator has made one), owned by the tree; the location slot
// holds the current location. The panel is the panel link (GameScreenLinks.h)
// from publication until shut-down. GetGameMainForm gives the one instance
// once it is in the tree, null before and after.
//
// Threads: the form navigator builds the form on a loader thread: the
// constructor makes the companions and the first location form, which enter
// the tree through the object manager's deferred attach. It writes nothing
// of the profile and publishes nothing there: the form becomes
// GetGameMainForm() and the screen flow role, the companions and the panel
// install their roles, and the profile learns the first location, once it is in the tree
// (OnScreenAttached, or Show). Every
// other operation runs on the main thread.

#include "engine/widgets/ChildFormSlot.h"
#include "engine/widgets/GameForm.h"
#include "game/logic/FormNavigator.h"
#include "game/logic/Overlay.h"
#include "game/logic/ScreenFlowRole.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class FormsManager;
class GameMusicManager;
class cDialogRole;
class cPhraseBubble;
class cGamePanelLink;
class cFormCache;
class cLocationForm;
struct sLocationBuildAhead;

// Where the game screen is in a location switch; a form is in one of these.
enum eGameLoadState : int {
    glsRunning = 0,
    glsTransitionBegun = 1,
    glsLocationGone = 2,
    glsShowing = 3,
    glsShuttingDown = 4,
    glsFinished = 5,
};

class GameMainForm : public cGameForm, public cNavigatorScreen, public cScreenFlowRole, public cOverlay {
public:
    static constexpr const char* kTypeName = "game_main_form";
    // The object name the form navigator builds the game screen under.
    static constexpr const char* kObjectName = "game_main_form";

    // Builds the companions and the first location form, not yet
    // initialised and not shown: the profile's current location, or where
    // the game resumes when that one can no longer be built (the newest
    // place of the player's history that can, else the chapter's first).
    GameMainForm(const std::string& name, cGameObject* parent);
    ~GameMainForm() override;
    GameMainForm(const GameMainForm&) = delete;
    GameMainForm& operator=(const GameMainForm&) = delete;

    const char* GetTypeName() const override { return kTypeName; }
    void Update(float dt) override;
    // Publishes the form and its companions' roles, restores the music and
    // starts and shows the first location.
    void Show() override;
    // On the main thread once the loader has put the form into the tree:
    // the form is published and the profile learns the first location.
    void OnScreenAttached() override;

    FormsManager* GetFormsManager() const { return m_formsManager.get(); }
    cFormCache* GetFormCache() const { return m_formCache.get(); }
    GameMusicManager* GetMusicManager() const { return m_musicManager; }
    // The help manager the installed tutorial factory built; null without one.
    cGameObject* GetHelpManager() const { return m_helpManager; }
    // The diary the installed factory built; null without one.
    cGameObject* GetDiary() const { return m_diary; }
    // The dialog manager; null when start-up installed none.
    cDialogRole* GetDialogManager() const { return m_dialogs; }
    // RequestDialog (DialogRole.h) on this screen's dialog manager.
    void StartDialog(const std::string& dialog, const std::string& topic);
    // The phrase bubble the installed factory built; null without one.
    cPhraseBubble* GetPhraseBubble() const { return m_phraseBubble; }
    bool ShowPhraseBubble(const std::string& speaker, const std::string& textId) override;
    bool IsPhraseBubbleShown() override;

    // The current top-level location form; null when none.
    cLocationForm* GetLocationForm() const;
    // The innermost open location: the current one followed down its open
    // close-ups. Null without a current location.
    cLocationForm* GetActiveLocationForm() const;
    // The location (the current one or an open close-up) holding object.
    cLocationForm* FindLocationOf(cGameObject* object) const;
    // The name is the current location's or one of its open close-ups'.
    bool IsInLocation(const std::string& name) const;
    // What the screen keeps outside its locations goes into the current
    // profile: the music's state and the panel's (its hint lamp, its lock).
    // Every save of the profile runs it first.
    void WriteStateToProfile();

    // Refused (false) while busy, while a switch is pending or when the
    // location cannot be built.
    bool RequestLocation(const std::string& name, const std::string& transitionModel);
    // Records a switch to the location; it begins in a later update. A
    // location that cannot be built is refused (false, logged) before
    // anything changes: the player stays, the profile never names it.
    bool SwitchLocation(const std::string& name, const std::string& transitionModel);
    // Not running, or the form navigator is switching screens.
    bool IsBusy() const;
    const char* LogicBlockReason() override;
    // An in-game menu, a location that is not working: the scripts wait.
    bool IsOverlayActive();
    // The logic stops for the switch; a "top" sound plays unless one still
    // plays or the toy vault is either end of the switch.
    void FreezeLogic();
    // Pauses or resumes every effect sound while a location is current.
    void SetPaused(bool paused) override;
    bool IsPaused() const { return m_paused; }
    // Shows or hides the panel (with its animation unless atOnce) and
    // remembers the choice in the profile.
    void SetPanelVisible(bool visible, bool atOnce) override;
    bool IsPanelShown() const override { return m_panelShown; }
    // The navigator leaves the game screen: the current location closes and
    // the form shuts down, reaching glsFinished.
    void Leave() override;
    // The game ends: the current location closes and, unless closing ended
    // it, goes at once (its destructor writes it into the profile). The
    // screen stays for the exit save; no switch and no shutdown begin.
    void CloseLocationForExit();
    void Shutdown();

    // An eGameLoadState.
    int GetLoadState() const override { return m_loadState; }
    bool IsFinished() const { return m_loadState == glsFinished; }
    const std::string& GetPendingLocation() const { return m_pendingLocation; }

    // The screen flow role.
    bool AreScriptsPaused() override;
    bool IsSwitchingLocation() override;
    cLocationForm* GetTopLocation() override { return GetLocationForm(); }
    bool SwitchLocation(const std::string& name, const std::string& argument, bool exitToRoot) override;
    // While a heroine phrase is shown, the tooltip keeps it.
    void SetTooltip(const std::u16string& text) override;
    void SetSlotCaption(const std::u16string& text, cGameObject* slot, float slotWidth,
                        float clearance) override;
    void ClearTooltip() override;
    // A one-phrase conversation of the heroine (its text: section "ask",
    // group = dialog, name = text id). Without a dialog manager the text
    // shows as the cursor tooltip for a few seconds instead.
    void SayHeroinePhrase(const std::string& dialog, const std::string& textId) override;
    // The form navigator switches to the main menu screen.
    void GoToMainMenu() override;
    // "dialog/textId" of the phrase said last; "" before any.
    const std::string& GetLastHeroinePhrase() const { return m_lastHeroinePhrase; }
    bool IsPanelHidden() override { return !m_panelShown; }
    // The forms manager's movie form or model cut-scenes, or a comic of the
    // form cache.
    bool IsCutSceneShown() override;
    // The movie overlay: the movie form is open and its movie not finished.
    bool IsOverlayOpen() const override;

private:
    void CreateCompanions();
    // The slot takes the pending location's name; the profile learns it at
    // once on the main thread, or from Show when built on a loader thread.
    void ApplyPendingLocation(bool writeProfile);
    // Builds the slot's location form unless it has one.
    void LoadSlot();
    // Shows the slot's form, building it first when there is none.
    void ShowSlot();
    void BeginLocationSwitch();
    // While the old location is captured and closed, the new one's pictures
    // decoded so far go to the device a part a frame (kPictureUploadBudget),
    // so no frame of the switch uploads them all.
    void UploadPicturesAhead();
    // The location being left is not drawn any more once the transition
    // shows its picture in front of it: under a picture that covers all but
    // a few hundredths of it, it would cost a whole frame's drawing. It
    // closes hidden and goes.
    void HideLeavingLocation();
    void CloseLocation();
    // The screen's state goes into the profile, which the save hook writes.
    void SaveProfile();
    // On the main thread: the form becomes GetGameMainForm() and the screen
    // flow role, its companions install their roles, and the profile learns
    // the first location.
    void Publish();
    void RecordFirstLocation();
    // The forms the companions and locations hang under.
    cGameObject* GetEffectForm() const;
    // A handler that does nothing once this form has gone.
    cDelegateHandle Bind(bool (GameMainForm::*method)(cGameObject*));
    // The tree may delete a companion (at shut-down) before this form: its
    // "on_delete" calls the method, which forgets it. Null watches nothing.
    void WatchCompanion(cGameObject* companion, bool (GameMainForm::*onDelete)(cGameObject*));
    // The scene object of the phrase bubble; null without a bubble.
    cGameObject* GetPhraseBubbleObject() const;

    // Handlers of the location slot and the attach queue.
    bool LoadLocationScenario(cGameObject* form);
    bool OnLocationLoaded(cGameObject* form);
    bool OnLocationDetached(cGameObject* form);
    // Deletes a location that left the tree (or is about to go) with what
    // still points into it: flying pictures, the forms it parents.
    void DropLocation(cGameObject* form);
    bool OnMusicManagerDeleted(cGameObject* object);
    bool OnHelpManagerDeleted(cGameObject* object);
    bool OnDiaryDeleted(cGameObject* object);
    bool OnDialogManagerDeleted(cGameObject* object);
    // The dialog manager leaves its roles and is forgotten.
    void DropDialogManager();
    bool OnPhraseBubbleDeleted(cGameObject* object);
    bool OnPanelDeleted(cGameObject* object);
    // The panel uninstalls its roles and is forgotten.
    void DropPanel();

    eGameLoadState m_loadState = glsShowing;
    GameMusicManager* m_musicManager = nullptr;
    // Built by the installed tutorial factory; a scene object of the tree.
    cGameObject* m_helpManager = nullptr;
    // A scene object of the tree, made by the installed factory.
    cDialogRole* m_dialogs = nullptr;
    // Built by the installed factory; a scene object of the tree.
    cPhraseBubble* m_phraseBubble = nullptr;
    // Built by the installed diary factory; a scene object of the tree.
    cGameObject* m_diary = nullptr;
    // The panel the installed factory built; a scene object of the tree,
    // lending its roles while this screen is published.
    cGamePanelLink* m_panel = nullptr;
    std::unique_ptr<FormsManager> m_formsManager;
    std::unique_ptr<cFormCache> m_formCache;
    std::string m_pendingLocation;
    // The pending location's scene and pictures, decoding from the switch's
    // request until the location is built.
    std::unique_ptr<sLocationBuildAhead> m_pendingAhead;
    std::string m_transitionModel;
    // The location the constructor put in the slot, for Show to record in
    // the profile on the main thread.
    std::string m_locationToRecord;
    // A new screen has not shown its panel yet: Show brings it up when the
    // profile remembers it shown (a player who comes back to the game).
    bool m_panelShown = false;
    bool m_paused = false;
    // From the close of the old location until it has gone: it is not
    // updated any more.
    bool m_logicFrozen = false;
    double m_switchStartTime = 0.0;
    std::string m_lastHeroinePhrase;
    // Seconds the heroine's phrase still holds the tooltip.
    float m_phraseTimeLeft = 0.0f;
    cChildFormSlot m_locationSlot;
    // Cleared first by the destructor: queued handlers then do nothing.
    std::shared_ptr<GameMainForm*> m_self;
};

// The game screen; null while none exists.
GameMainForm* GetGameMainForm();

// The form navigator builds its game screen as a GameMainForm.
void RegisterGameScreen();
