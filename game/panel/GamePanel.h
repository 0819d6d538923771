#pragma once
// The in-game panel: the strip at the bottom of the game screen, one form
// named "game_panel" built from the scene model "gamepanel". It hosts the
// inventory strip, the hint button's place with its mascot, the hidden-object
// list area, the mini-game caption, the menu, goals and board buttons, the
// diary book and the lock flag. It shows one of four sub-panels at a time
// (cross-fading between them), slides up and down ("show_panel"), can be
// locked raised, and keeps its state in the profile ("global.panel_type",
// "gpanel.panel_visible", and "__inv_panel_locked" in the "gpanel" record).
//
// Ownership: the panel is a scene object owned by the tree (under the
// navigator's effect form). It owns its inventory manager, the effects
// description and the particle systems its effects start; the cursor manager
// is a scene object it creates and hands to the tree (and marks for deletion
// when it goes). Effect objects it plays from models are its children. One
// panel exists at a time (GetGamePanel). Main thread only, except
// construction, which may run on the game screen's loader thread: it only
// reads the profile and enters the tree through the object manager's
// deferred attach; the "gpanel" record is attached and replayed by LoadState
// on the main thread.
//
// The panel owns the hidden-object manager (made in its constructor, updated
// every frame, deleted in its destructor) and, while a spirits scene runs,
// the spirits inventory of that scene's location (see UseSpiritsInventory).
//
// The panel owns the hint button (made after its mascot, deleted in its
// destructor); the mascot is a scene object under "hint_panel" (without it,
// "inv_panel") that plays the panel's "hint_*" clips, and its state text
// lives in the "gpanel" record ("__hint_state").
//
// The in-game menu is built by the menus' floor (InGameMenuLink.h). The
// panel makes the goals window (GoalsForm.h) and the developer's cheats
// console (CheatsConsole.h, F4 in developer mode) and opens the diary
// through the diary overlay with its book. While the diary or the
// tutorial's help arrow (TutorialRole.h) shows, the panel's buttons are
// modal: only the one the arrow points at stays enabled. A part that would
// refuse its click is disabled as well (the goals button while the logic is
// blocked, the book while a conversation holds it), so it offers no hand.

#include "engine/widgets/GameForm.h"
#include "game/logic/GameScreenLinks.h"
#include "game/panel/CursorPanelHooks.h"
#include "game/panel/InventoryHost.h"
#include "game/panel/ScoreDisplay.h"

#include <memory>
#include <string>
#include <vector>

class GamePanelMascot;
class cAnimationTrack;
class cCursorManager;
class cEffectsDesc;
class cCheatsConsole;
class cGoalsForm;
class cHintButton;
class cPanelHintHost;
class cPanelEffectSystem;
class cInventoryManager;
class cInventoryManagerBase;
class cIspyManager;
class cLocationForm;
class SpiritsInventoryManager;

// The sub-panels; the enumerator names are written in the log.
enum ePanelType : int {
    PANEL_TYPE_INVENTORY = 0,
    PANEL_TYPE_MINIGAME = 1,
    PANEL_TYPE_ISPY = 2,
    PANEL_TYPE_SPIRITS = 3,
    PANEL_TYPE_COUNT = 4,
};

class cGamePanel : public cGameForm, public cGamePanelLink, public cCursorPanelHooks, public cInventoryHost {
public:
    static constexpr const char* kFormName = "game_panel";
    static constexpr const char* kModelName = "gamepanel";

    explicit cGamePanel(cGameObject* parent);
    ~cGamePanel() override;

    cCursorManager* GetCursorManager() const;
    // The current inventory: the panel's own, or a location's spirits
    // inventory while one runs.
    cInventoryManagerBase* GetInventoryManager() const;
    cInventoryManager* GetOwnInventoryManager() const;
    // Null makes the panel's own inventory current again.
    void ResetInventoryManager(cInventoryManagerBase* manager);
    // The spirits inventory of a location. The location form cannot own one
    // (it lies below the panel), so the panel keeps the inventory of the
    // location bound last: with use, it is made for the location (kept while
    // the same location is bound again) and becomes the current inventory;
    // without, the panel's own inventory is current again and the spirits
    // inventory is dropped. Its counts live in the location's record, so
    // nothing is lost when it goes.
    void UseSpiritsInventory(cLocationForm* location, bool use);
    SpiritsInventoryManager* GetSpiritsInventory() const { return m_spiritsInventory.get(); }
    // The hidden-object manager; never null while the panel lives.
    cIspyManager* GetIspyManager() const { return m_ispyManager.get(); }
    cEffectsDesc& GetEffectsDesc() const;
    // Null only while the panel is being made or goes. Puzzles, mini-games
    // and the hidden-object lists reach it as the hint role (HintRole.h).
    cHintButton* GetHintButton() const { return m_hintButton.get(); }
    GamePanelMascot* GetMascot() const { return m_mascot; }

    ePanelType GetPanelType() const;
    bool IsIspyPanelType() const;
    void SwitchPanel(ePanelType type, float fadeSeconds, float delaySeconds);
    void SetPanelType(ePanelType type);
    // Raise (true) or lower; see the rules in the source.
    void ShowPanel(bool raise) override;
    // "gpanel.panel_visible" is "1" or "true".
    bool IsPanelShown() const;
    bool IsLocked() const;

    void SaveState() override;
    void LoadState() override;

    // Seconds the raised panel waits before it lowers itself.
    static constexpr float kAutoLowerSeconds = 2.0f;

    // The form.
    bool HandleInput() override;
    void Update(float dt) override;
    // Draws the running effect systems over the panel.
    void Render() override;
    void Show() override;
    void Close() override;
    void OnStateSelected(int state) override;

    // The panel is raised, of the inventory type: the lock flips, its
    // animation and the sound "coin02" play; false (nothing changes) for
    // another type or a lowered panel.
    bool ToggleLock();
    // The in-game menu, a standard dialog or the goals window is open.
    bool IsAnyMenuOpen() const;
    cGameForm* GetInGameMenu() const { return m_inGameMenu; }
    // The panel forgets its in-game menu (at shut-down, when the tree may
    // take the menu first).
    void DetachInGameMenu();
    // The three standard dialogs exist and one of them is visible.
    static bool IsStandardDialogShown();
    // Plays "show_house" or "hide_house".
    void ShowHouseButton(bool show);
    // The caption of the mini-game sub-panel ("minigame" of "minigame_panel").
    void SetMinigameText(const std::string& textId);
    // The hidden-object panels do not slide, and over a running mini-game
    // the paused panel does not either: their lists and the mini-game's
    // caption stay where the open diary's tabs hang below the book. The
    // diary hides them (false) while it is open and shows them again (true)
    // when it closes.
    void ShowWordsUnderDiaryTabs(bool show);
    // The model "end_effect" plays "play_effect" (made once, as "endeffect").
    void PlayEndEffect();
    bool IsEndEffectPlaying() const;
    // 0 to 1 through the end effect's "play_effect"; ask IsEndEffectPlaying first.
    float GetEndEffectProgress() const;
    // With the flag the panel plays "aim_anim".
    void PlayAimAnimation(bool play);
    // "diary_update" on both animators of the object.
    static void PlayDiaryUpdate(cGameObject* object);
    float GetAutoLowerTimer() const { return m_autoLowerTimer; }
    size_t GetColourTrackCount() const { return m_colourTracks.size(); }
    size_t GetRunningEffectCount() const { return m_effectSystems.size() + m_effectObjects.size(); }
    cGameObject* GetSubPanel(ePanelType type) const;
    cGoalsForm* GetGoalsForm() const { return m_goalsForm; }
    cCheatsConsole* GetCheatsConsole() const { return m_cheats; }
    const cScoreDisplay& GetScoreDisplay() const { return m_scoreDisplay; }

    // cGamePanelLink.
    // Installs the panel as the link and its parts as their roles: the
    // current inventory, the cursor manager, the hidden-object manager, the
    // hint button; or uninstalls them.
    void SetPublished(bool published) override;
    bool IsMenuOpen() override { return IsAnyMenuOpen(); }
    bool IsMenuVisible() override;
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    void PlayMain() override;
    void Appear(bool atOnce) override;
    void Disappear(bool atOnce) override;
    bool IsDisappearing() override;
    void Release() override;
    // Over the panel's visible, non-transparent parts.
    bool IsMouseOverPanel() override;
    // The pick ray hits "inv_panel".
    bool IsMouseOverInventoryPanel() override;
    void HideHint() override;
    void SetPanelSort(int sort) override { SetSortRecursive(sort); }

    // cCursorPanelHooks.
    bool IsMenuOpen() const override { return IsAnyMenuOpen(); }
    bool IsCloseUpOpen() const override;
    // Makes an object "endeffect" of the model under the panel and plays its
    // "play_effect"; it goes once its animations have ended.
    void PlayEffect(const std::string& modelName) override;

    // cInventoryHost.
    cGameObject& GetInventoryForm() override { return *this; }
    cCursorManager* GetInventoryCursor() override { return m_cursorManager; }
    // The panel keeps, updates, draws and frees the system the effect starts.
    void PlayEffectAt(const std::string& effect, const cVector3& position) override;
    // The hint arrow pointing at that item goes away.
    void OnInventoryItemSelected(const std::string& name) override;

private:
    void FindModelObjects();
    void BindButtons();
    // The sub-panel of the type shows, the others fade out; with store the
    // profile learns the type.
    void ApplyPanelType(ePanelType type, bool store);
    void StorePanelType(ePanelType type);
    // A colour track on the sub-panel: from one colour, held until the
    // delay, to the other at delay plus fade.
    void StartColourTrack(cGameObject* subPanel, float delay, float fade, const cColor& from,
                          const cColor& to);
    void UpdateColourTracks(float dt);
    void UpdateEffects(float dt);
    void UpdateGoalsButton();
    // "minigame" of the mini-game sub-panel; null without it.
    cGameObject* GetMinigameCaption() const;
    void UpdatePanelCursor();
    void HandlePanelInput();
    // The developer's save: the location writes itself into the profile,
    // which goes into a new save slot named after the location.
    static void SaveToSlot(cLocationForm& location);
    void HandleToyVaultButton(bool pressed);
    // The diary book: hover, and a click that opens the diary.
    void HandleBook(bool pressed);
    // A conversation holds the book shut: it is queued or shows, and not the
    // heroine speaks.
    static bool IsBookHeldByTalk();
    bool IsToyVaultButtonActive() const;
    void SetShownFlag(bool shown);

    bool OnInGameMenuDeleted(cGameObject* object);
    bool OnCursorManagerDeleted(cGameObject* object);
    bool OnMenuClick(cGameObject* object);
    bool OnExitClick(cGameObject* object);
    bool OnGoalsClick(cGameObject* object);
    bool OnBoardClick(cGameObject* object);

    cCursorManager* m_cursorManager = nullptr;
    std::unique_ptr<cInventoryManager> m_ownInventory;
    std::unique_ptr<cEffectsDesc> m_effectsDesc;
    cInventoryManagerBase* m_inventory = nullptr;
    std::unique_ptr<SpiritsInventoryManager> m_spiritsInventory;
    cLocationForm* m_spiritsLocation = nullptr;
    std::unique_ptr<cIspyManager> m_ispyManager;
    // A child of "hint_panel" or "inv_panel", owned by the tree.
    GamePanelMascot* m_mascot = nullptr;
    std::unique_ptr<cPanelHintHost> m_hintHost;
    std::unique_ptr<cHintButton> m_hintButton;
    // The in-game menu (built by the registered builder, owned by the tree;
    // its "on_delete" clears the pointer).
    cGameForm* m_inGameMenu = nullptr;
    // The goals window and the cheats console, children of the panel.
    cGoalsForm* m_goalsForm = nullptr;
    cCheatsConsole* m_cheats = nullptr;
    // The book was opened from the panel: it closes when the diary has.
    bool m_bookOpened = false;
    bool m_bookHovered = false;

    cGameObject* m_hidePanelParent = nullptr;
    cGameObject* m_invPanel = nullptr;
    cGameObject* m_mouseOver = nullptr;
    cGameObject* m_toyVaultButton = nullptr;
    cGameObject* m_book = nullptr;
    cGameObject* m_lockFlag = nullptr;
    cGameObject* m_menuButton = nullptr;
    cGameObject* m_goalsButton = nullptr;
    cGameObject* m_boardButton = nullptr;
    cGameObject* m_subPanels[PANEL_TYPE_COUNT] = {};
    cGameObject* m_endEffect = nullptr;
    std::vector<cGameObject*> m_effectObjects;
    std::vector<std::unique_ptr<cPanelEffectSystem>> m_effectSystems;
    std::vector<std::unique_ptr<cAnimationTrack>> m_colourTracks;
    cScoreDisplay m_scoreDisplay;

    float m_autoLowerTimer = 0.0f;
    ePanelType m_panelType = PANEL_TYPE_INVENTORY;
    bool m_recordAttached = false;
    // Installed as the panel link, its parts as their roles.
    bool m_published = false;
    bool m_locked = false;
    bool m_toyVaultHovered = false;
    // The raised pose when there is no profile to keep it in.
    bool m_shownWithoutProfile = false;
};

// The enumerator name of a panel type, for the log; "?" outside the range.
const char* GetPanelTypeName(ePanelType type);

// The panel of the game screen; null while none exists.
cGamePanel* GetGamePanel();
