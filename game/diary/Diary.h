#pragma once
// The heroine's diary: a fading form over the game screen with three tabs,
// the journal (DiaryPage.h), the map of locations (LocationsMapForm.h) and
// the goals (GoalsPage.h). The game panel's book opens it; a click on its
// frame ("left", "up", "right", "down", "close") closes it. While it is open
// the panel is lowered, the house button hidden and a running mini-game
// disabled and the game screen paused. The tab shown last is kept in
// "global.__last_diary_tab"; a stored number outside the tabs opens the
// journal. The map tab works once "global.map_enabled" is "true"; before,
// a click on it makes the heroine remark "no_map".
//
// A paused mini-game takes input again two input passes of the diary after
// it closes (the click that closed the diary must not reach the game); once
// the closed diary is hidden and gets no input, the game is enabled at once.
//
// The heroine's remark is asked of the dialog manager, whose IsActive means
// "a single remark is running": a new remark then replaces it.
//
// The diary plays the diary overlay (Overlay.h: open means appearing or
// working) and the diary role (DiaryRole.h) from its attachment until it
// goes. Ownership: a scene object owned by the tree (queued under the game
// screen's effect form); the tab group and the three pages are its
// children. Built on the game screen's loader thread, used on the main
// thread only.

#include "game/screens/FadeForm.h"
#include "game/logic/DiaryRole.h"
#include "game/logic/Overlay.h"

#include <string>

class cDiaryPage;
class cGoalsPage;
class cLocationsMapForm;
class cTabGroup;

// The tab a stored "global.__last_diary_tab" names: its leading number, or 0
// when that is not a tab.
int DiaryTabFromStored(const std::string& text, int tabCount);

class cDiary : public cFadeForm, public cOverlay, public cDiaryRole {
public:
    static constexpr const char* kObjectName = "diary";
    static constexpr const char* kLastTabVariable = "global.__last_diary_tab";
    static constexpr int kResumeInputPasses = 2;

    // owner: where the diary is attached (null: not attached, for tests).
    cDiary(const std::string& name, cGameObject* owner);
    ~cDiary() override;

    void Show() override;
    void Close() override;
    bool HandleInput() override;
    void OnStateSelected(int state) override;

    void SaveLastTab(int index);

    cTabGroup* GetTabs() const { return m_tabs; }
    cDiaryPage* GetJournal() const { return m_journal; }
    cLocationsMapForm* GetMap() const { return m_map; }
    cGoalsPage* GetGoals() const { return m_goals; }
    int GetResumeCountdown() const { return m_resumeCountdown; }

    // The overlay.
    bool IsOverlayOpen() const override;
    void OpenOverlay() override { Show(); }
    void CloseOverlay() override { Close(); }
    void HideOverlay() override;
    // The role.
    void SetCurrentLocation(const std::string& name) override;
    cGameObject* GetMapForm() override;

    // Installs the factory that the game screen builds its diary with.
    static void Register();

private:
    // The queued attach is done: the role and the overlay are this diary's.
    bool Publish(cGameObject* object);
    void ResumeMinigame();

    cGameObject* m_left = nullptr;
    cGameObject* m_up = nullptr;
    cGameObject* m_right = nullptr;
    cGameObject* m_down = nullptr;
    cGameObject* m_closeButton = nullptr;
    cTabGroup* m_tabs = nullptr;
    cDiaryPage* m_journal = nullptr;
    cLocationsMapForm* m_map = nullptr;
    cGoalsPage* m_goals = nullptr;
    cGameObject* m_mapTab = nullptr;
    int m_resumeCountdown = 0;
    bool m_published = false;
};
