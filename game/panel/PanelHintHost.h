#pragma once
// The game panel's answers to its hint button: the panel's own objects and
// inventory, the game screen's locations, the hidden-object manager, the
// location's puzzles, the hint search of the innermost location and the
// current profile.
//
// Pieces of the game screen that do not exist yet answer through the
// overlays (game/logic/Overlay.h): the mini-game skip closes the mini-game
// overlay, the help pages never show an arrow, and the heroine's "nothing to
// suggest" is one of her phrases.
//
// Ownership: the panel owns it beside the button. The search made by the
// latest FindHint is kept for FindAction (it remembers what each click of the
// location yields). Main thread only.

#include "game/panel/HintButtonHost.h"

#include <memory>

class cGameHintManager;
class cGamePanel;

class cPanelHintHost : public cHintButtonHost {
public:
    // The heroine's dialog and its text tables.
    static constexpr const char* kDialog = "hint";
    static constexpr const char* kNoHintTable = "exitkp";
    static constexpr const char* kNoHintTableVx = "exitkpvx";

    explicit cPanelHintHost(cGamePanel& panel);
    ~cPanelHintHost() override;

    cGameObject& GetHintForm() override;
    cInventoryManagerBase* GetHintInventory() override;
    void RaisePanel() override;
    cLocationForm* GetHintLocation() override;
    bool IsDiaryOpen() override;
    bool IsMinigameActive() override;
    void SkipMinigame() override;
    bool ShowIspyHint() override;
    bool ShowPuzzleHint() override;
    // A tutorial hint is on screen: the click only dismissed it.
    bool ShowHelpArrow() override;
    void CountHintUsed() override;
    bool FindHint(std::vector<cHintAction>& out, bool verbose) override;
    bool FindAction(const std::string& itemName, cHintAction& out) override;
    void SayNoHint() override;
    void OnHintShown() override;
    bool IsExpert() override;
    bool IsCheatMode() override;
    bool IsCtrlDown() override;

private:
    cGamePanel& m_panel;
    std::unique_ptr<cGameHintManager> m_search;
};
