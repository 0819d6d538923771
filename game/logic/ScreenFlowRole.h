#pragma once
// The game screen around a location: which location is on top, the walk to
// another one, whether the logic is blocked or the scripts wait, the cursor
// tooltip that a heroine's phrase holds for a while. The game main form
// (GameMainForm.h) plays this role while it is published; without it no
// location is on top, nothing blocks and a switch goes nowhere, so a
// location runs on its own (the "-location" switch, tests).
//
// The other parts of the screen are roles of their own, reached in one hop
// through RoleSlot.h: the inventory (InventoryRole.h), the cursor
// (CursorRole.h), the hidden-object lists (IspyListsRole.h), the music
// (MusicRole.h), the panel (GameScreenLinks.h), the hint button
// (HintRole.h), the conversations (DialogRole.h); what covers the location
// (a dialog, the diary, a mini-game, a form, a movie) registers as an
// overlay (Overlay.h).
//
// Main thread only. Reached with GetRole<cScreenFlowRole>().

#include <string>

class cGameObject;
class cLocationForm;

class cScreenFlowRole {
public:
    virtual ~cScreenFlowRole() = default;

    // A busy panel, a mini-game, an open form, the strategy guide, the
    // cursor switched off or a pending switch owns the input: what it is, in
    // a few words for the log; null while nothing blocks.
    virtual const char* LogicBlockReason() { return nullptr; }
    bool IsLogicBlocked() { return LogicBlockReason() != nullptr; }
    // The scripts are paused: the in-game menu is up, or the current
    // location is not working.
    virtual bool AreScriptsPaused() { return false; }
    // The screen is switching to another location: locations stop updating.
    virtual bool IsSwitchingLocation() { return false; }
    // The location form on top of the game screen; null when none.
    virtual cLocationForm* GetTopLocation() { return nullptr; }
    // A script asks to walk to another location. False when the screen
    // refuses before anything changed (a place that cannot be built, no
    // screen to walk on): the player stays where they are.
    virtual bool SwitchLocation(const std::string& /*name*/, const std::string& /*argument*/,
                                bool /*exitToRoot*/) {
        return false;
    }
    // The panel is hidden (a cut-scene, a mini-game's closing effects):
    // close-ups do not open meanwhile.
    virtual bool IsPanelHidden() { return false; }
    // A movie, a model cut-scene or a comic holds the screen, from its show
    // until it has faded out (CutScene.h): the pause menu does not open.
    virtual bool IsCutSceneShown() { return false; }
    // The cursor tooltip, unless a heroine's phrase holds it.
    virtual void SetTooltip(const std::u16string& /*text*/) {}
    virtual void ClearTooltip() {}
    // The caption of a slot of the item strip (CursorRole.h), unless a
    // heroine's phrase holds the tooltip.
    virtual void SetSlotCaption(const std::u16string& text, cGameObject* /*slot*/, float /*slotWidth*/,
                                float /*clearance*/) {
        SetTooltip(text);
    }
    // The heroine says one phrase of the text table (section "ask"); whether
    // she still speaks is the dialog role's to answer (DialogRole.h).
    virtual void SayHeroinePhrase(const std::string& /*dialog*/, const std::string& /*textId*/) {}
    // The phrase bubble (PhraseBubble.h) with the speaker's portrait and
    // the text of the id; false when the screen has no bubble to show.
    virtual bool ShowPhraseBubble(const std::string& /*speaker*/, const std::string& /*textId*/) {
        return false;
    }
    // The bubble is opening or open: the player has not closed it yet.
    virtual bool IsPhraseBubbleShown() { return false; }
    // A script ends the game or leaves it: the player goes to the main menu.
    // The game screen hands this to the form navigator; without a game
    // screen there is no menu to go to and nothing happens.
    virtual void GoToMainMenu() {}
};

// The name is the location on top of the game screen or one of the close-ups
// open on it, innermost included.
bool IsLocationOnScreen(const std::string& name);
