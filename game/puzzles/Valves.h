#pragma once
// A row of valves ("hc_l10_valves"), each with a lamp showing green, yellow
// or red. A click on a valve's click area turns it one step; its level runs
// 0, 1, 2, 1, 0, ... bouncing at both ends. When every valve stands at its
// target level the puzzle raises the location event "valve_done".
//
// Valve N (from 1) is "valve" + N, its click area "c_valve_" + N and its lamp
// "arrow_" + N; the valves are the numbers for which all three exist. The
// puzzle is built for three valves: one with a different count is logged
// when bound and never reacts.
//
// Level 0 shows "horizontal" and "show_green", 1 "vertical" and
// "show_yellow", 2 "horizontal" and "show_red". Clicks wait while a lamp's
// animation runs and stop once solved.
//
// Saved text: "*," when solved, then each level followed by ",".
// Main thread only.

#include "game/puzzles/ClickPuzzle.h"

#include <string>
#include <vector>

class HcL10Valves : public cClickPuzzle {
public:
    static constexpr const char* kTypeName = "hc_l10_valves";
    static constexpr int kValveCount = 3;
    static constexpr const char* kDoneEvent = "valve_done";

    enum ePhase { phIdle = 0, phTurning = 1, phSolved = 2 };

    struct Valve {
        cGameObject* valve = nullptr;
        cGameObject* area = nullptr;
        cGameObject* lamp = nullptr;
        int level = 0;
        int direction = 1;
    };

    HcL10Valves(const std::string& name, cGameObject* parent);
    const char* GetTypeName() const override { return kTypeName; }

    void Update(float dt) override;
    void HandleMouse() override;
    bool IsMouseOver() override;

    // The valve the hint points at: the first one off its target; null
    // when none is, or while the puzzle does not take clicks.
    cGameObject* GetHintTarget() override;
    const std::vector<Valve>& GetValves() const { return m_valves; }
    // Not GetPhase: that is the working part's phase of every puzzle.
    int GetTurnPhase() const { return m_phaseOfTurn; }
    bool IsUsable() const { return m_usable; }

private:
    void FindParts(cGameObject* root) override;
    void SyncState(cSavedFieldsSync& state) override;
    size_t SavedFieldCount() const override;
    void PoseValve(const Valve& valve);
    void TurnValve(Valve& valve);
    bool AllAtTargets() const;

    std::vector<Valve> m_valves;
    // Exactly three valves were found.
    bool m_usable = false;
    cGameObject* m_pendingObject = nullptr;
    std::string m_pendingAnimation;
    int m_phaseOfTurn = phIdle;
    cSoundHandle m_turnSound;
};
