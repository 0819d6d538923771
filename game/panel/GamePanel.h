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
// is a scene object it creates and hands to the tree. One panel exists at a
// time (GetGamePanel). Main thread only, except construction, which may run
// on the game screen's loader thread.

#include "engine/scene/GameForm.h"
#include "game/logic/GameScreenLinks.h"
#include "game/panel/CursorManager.h"
#include "game/panel/InventoryHost.h"

#include <memory>
#include <string>

class cEffectsDesc;
class cInventoryManager;
class cInventoryManagerBase;

// The sub-panels; the enumerator names are written in the log.
enum ePanelType : int {
    PANEL_TYPE_INVENTORY = 0,
    PANEL_TYPE_MINIGAME = 1,
    PANEL_TYPE_ISPY = 2,
    PANEL_TYPE_SPIRITS = 3,
    PANEL_TYPE_COUNT = 4,
};

class cGamePanel : public cGameForm,
                   public cGamePanelLink,
                   public cCursorPanelHooks,
                   public cInventoryHost {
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
    cEffectsDesc& GetEffectsDesc() const;

    int GetPanelType() const;
    bool IsIspyPanelType() const;
    void SwitchPanel(int type, float fadeSeconds, float delaySeconds);
    void SetPanelType(int type);
    // Raise (true) or lower; see the rules in the source.
    void ShowPanel(bool raise);
    // "gpanel.panel_visible" is "1" or "true".
    bool IsPanelShown() const;
    bool IsLocked() const;

    void SaveState();
    void LoadState() override;
};

// The panel of the game screen; null while none exists.
cGamePanel* GetGamePanel();
