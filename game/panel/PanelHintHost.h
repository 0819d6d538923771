#pragma once
// The game panel's answers to its hint button: the panel's own objects and
// inventory, its hidden-object manager, the puzzle and the hint search of the
// innermost location of the game screen, the statistics and the current
// profile. The heroine's "nothing to suggest" is one of her phrases.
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
    bool ShowIspyHint() override;
    bool ShowPuzzleHint() override;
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
