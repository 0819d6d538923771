#pragma once
// What a location asks of the game screen around it.
//
// The location runtime sits below the game main form, the game panel (with
// its inventory, cursor manager and hidden-object lists), the dialogs, the
// diary, the help pages, the music direction and the mini-game forms. It
// reaches all of them through this one interface, which start-up installs
// once those layers exist. Every operation has an answer for a game screen
// that lacks the piece: no panel under the mouse, no selected item, no
// dialog, nothing blocking; so a location runs on its own (the "-location"
// switch, tests) with exactly what has been built.
//
// Main thread only.

#include <string>
#include <utility>
#include <vector>

class cGameObject;
class cLocationForm;

class cLocationServices {
public:
    virtual ~cLocationServices() = default;

    // The game screen.
    // A dialog, a busy panel, a mini-game, the diary, an open form, a help
    // arrow or the strategy guide owns the input: what it is, in a few words
    // for the log; null while nothing blocks.
    virtual const char* LogicBlockReason() { return nullptr; }
    bool IsLogicBlocked() { return LogicBlockReason() != nullptr; }
    // The scripts are paused: the in-game menu, a tutorial page or the diary
    // is up, or the current location is not working.
    virtual bool AreScriptsPaused() { return false; }
    // The screen is switching to another location: locations stop updating.
    virtual bool IsSwitchingLocation() { return false; }
    // The location form on top of the game screen; null when none.
    virtual cLocationForm* GetTopLocation() { return nullptr; }
    // A script asks to walk to another location.
    virtual void SwitchLocation(const std::string& /*name*/, const std::string& /*argument*/,
                                bool /*exitToRoot*/) {}
    virtual void SetTooltip(const std::u16string& /*text*/) {}
    virtual void ClearTooltip() {}
    // The heroine says one phrase of the text table (section "ask").
    virtual void SayHeroinePhrase(const std::string& /*dialog*/, const std::string& /*textId*/) {}
    virtual bool IsDialogPending() { return false; }
    // The heroine says the current or the next queued phrase.
    virtual bool IsHeroineSpeaking() { return false; }

    // The game panel.
    virtual bool IsPanelMenuOpen() { return false; }
    // The panel is hidden (a cut-scene, a mini-game's closing effects):
    // close-ups do not open meanwhile.
    virtual bool IsPanelHidden() { return false; }
    virtual bool IsMouseOverPanel() { return false; }
    virtual bool IsMouseOverInventoryPanel() { return false; }
    virtual void EnablePanel() {}

    // The hint button's marks and arrow go (a location closes).
    virtual void HideHint() {}

    // Other screens and forms.
    virtual bool IsDiaryOpen() { return false; }
    virtual void CloseDiary() {}
    virtual void ShowDiary() {}
    virtual bool IsTutorialShowing() { return false; }
    virtual bool IsMinigameActive() { return false; }
    virtual void CloseActiveMinigame() {}
    virtual bool IsStrategyGuideOpen() { return false; }
    // A form of the forms manager (or the movie form) is open.
    virtual bool IsAnyFormOpen() { return false; }
    virtual bool IsMovieOpen() { return false; }
};

// The name is the location on top of the game screen or one of the close-ups
// open on it, innermost included.
bool IsLocationOnScreen(const std::string& name);

// Null goes back to the built-in answers; the services must outlive their
// installation.
void SetLocationServices(cLocationServices* services);
// The installed services, or the built-in ones; never null.
cLocationServices& GetLocationServices();
