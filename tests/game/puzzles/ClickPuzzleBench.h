#pragma once
// The click puzzles built on the puzzle bench the way their models lay them
// out, each with the text that shows what a load or a click left, for the
// puzzles' own tests and for the tables every click puzzle shares. A puzzle
// is built under the bench's room, entered (so it finds its parts and reads
// its saved state) and owned by the caller.

#include "game/puzzles/CastleDrawer.h"
#include "game/puzzles/EaselClips.h"
#include "game/puzzles/EvidenceButtons.h"
#include "game/puzzles/FishTable.h"
#include "game/puzzles/OctopusLock.h"
#include "game/puzzles/Receiver.h"
#include "game/puzzles/ToggleButtons.h"
#include "game/puzzles/Valves.h"
#include "tests/engine/scene/FormTestSupport.h"
#include "tests/game/puzzles/PuzzleBench.h"

#include <map>
#include <string>

constexpr float kBenchLampTime = 0.2f;
constexpr float kBenchRingTime = 0.2f;
constexpr float kBenchMoveTime = 0.2f;
constexpr float kBenchSliderLength = 1.0f;

class ClickPuzzleBenchTest : public PuzzleBenchTest {
protected:
    // Each digit a click on that part (AddPart's n), then `wait` seconds.
    void ClickParts(cHardcodeObject* puzzle, const std::string& clicks, float wait) {
        for (char c : clicks) {
            ClickPart(puzzle, c - '0');
            Wait(puzzle, wait);
        }
    }

    // The valves with `count` valves, their click areas in a row.
    HcL10Valves* MakeValves(int count = 3) {
        auto* valves = new HcL10Valves("valves", room);
        for (int n = 1; n <= count; ++n) {
            const std::string number = std::to_string(n);
            new cGameObject("valve" + number, valves);
            AddPart(valves, "c_valve_" + number, n);
            GiveClips(new cGameObject("arrow_" + number, valves), {{"show_green", kBenchLampTime},
                                                                   {"show_yellow", kBenchLampTime},
                                                                   {"show_red", kBenchLampTime}});
        }
        location->UpdateWorld(true, true);
        valves->OnEnter();
        return valves;
    }
    static std::string Levels(HcL10Valves* valves) {
        std::string out;
        for (const auto& valve : valves->GetValves())
            out += std::to_string(valve.level);
        return out;
    }

    // The octopus lock with `rings` rings in a row.
    HcL2OctopusLock* MakeLock(int rings = 3) {
        auto* lock = new HcL2OctopusLock("lock", room);
        for (int n = 1; n <= rings; ++n) {
            const std::string name = std::to_string(n);
            GiveClips(AddPart(lock, "c_s" + name, n), {{name + "_go1", kBenchRingTime},
                                                       {name + "_go2", kBenchRingTime},
                                                       {name + "_go3", kBenchRingTime}});
        }
        lock->OnEnter();
        return lock;
    }
    static std::string Positions(HcL2OctopusLock* lock) {
        std::string out;
        for (const auto& ring : lock->GetRings())
            out += std::to_string(ring.position);
        return out;
    }

    // The evidence buttons in a row, their pressed looks (hidden) in the row
    // above.
    HcL3Evidence* MakeEvidence(int count = 3, const char* on = "1") {
        Record().m_variables["evidence_on"] = on;
        auto* evidence = new HcL3Evidence("evidence", room);
        for (int n = 1; n <= count; ++n) {
            AddPart(evidence, "button" + std::to_string(n), n);
            AddPart(evidence, "button_pressed" + std::to_string(n), n, 1)->GetProperties().SetVisible(false);
        }
        evidence->OnEnter();
        return evidence;
    }
    static std::string Pressed(HcL3Evidence* evidence) {
        std::string out;
        for (const auto& button : evidence->GetButtons())
            out += button.pressed ? '1' : '0';
        return out;
    }

    // The fish table with `count` fish in a row.
    HcL4Table* MakeTable(int count = 3, const char* on = "true") {
        Record().m_variables["drawer_on"] = on;
        auto* table = new HcL4Table("table", room);
        for (int n = 1; n <= count; ++n) {
            std::map<std::string, float> clips;
            for (int p = 1; p <= 4; ++p) {
                clips["open_fish" + std::to_string(p)] = 0.1f;
                clips["close_fish" + std::to_string(p)] = 0.1f;
            }
            GiveClips(AddPart(table, "fish_" + std::to_string(n), n), clips);
        }
        table->OnEnter();
        return table;
    }
    static std::string Positions(HcL4Table* table) {
        std::string out;
        for (const auto& fish : table->GetFish())
            out += std::to_string(fish.position);
        return out;
    }

    // One toggle button per character of goals ('1': it must end on): its
    // click object in a row, its cover in the row above.
    HcL5Buttons* MakePanel(const std::string& goals = "1010", const char* on = "true") {
        Record().m_variables["buttons_on"] = on;
        auto* panel = new HcL5Buttons("panel", room);
        for (size_t i = 0; i < goals.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            cGameObject* cover = AddPart(panel, "button_" + std::to_string(n), n, 1);
            cover->GetProperties().SetByName("goal", goals[i] == '1' ? "true" : "false");
            AddPart(panel, "c_button_" + std::to_string(n), n);
        }
        panel->OnEnter();
        return panel;
    }
    static std::string Switched(HcL5Buttons* panel) {
        std::string out;
        for (const auto& button : panel->GetButtons())
            out += button.on ? '1' : '0';
        return out;
    }

    // The easel with `clips` clips in a row, each with its eight moves.
    HcL7Easel* MakeEasel(int clips = 2) {
        auto* easel = new HcL7Easel("easel", room);
        std::map<std::string, float> moves;
        for (int p = 1; p <= 8; ++p)
            moves["move_" + std::to_string(p) + "_" + std::to_string(p % 8 + 1)] = kBenchMoveTime;
        for (int n = 1; n <= clips; ++n)
            GiveClips(AddPart(easel, "clip_" + std::to_string(n), n), moves);
        easel->OnEnter();
        return easel;
    }
    static std::string Places(HcL7Easel* easel) {
        std::string out;
        for (const auto& clip : easel->GetClips())
            out += std::to_string(clip.place);
        return out;
    }

    // The receiver's two knobs in a row, with or without their sliders.
    HcL5Receiver* MakeReceiver(bool sliders = true, const char* on = "true") {
        Record().m_variables["receiver_on"] = on;
        auto* receiver = new HcL5Receiver("receiver", room);
        AddPart(receiver, "selector_top", 1);
        AddPart(receiver, "selector_bottom", 2);
        if (sliders) {
            for (const char* name : {"slider_1", "slider_2"})
                GiveClips(new cGameObject(name, receiver),
                          {{"slider_right", kBenchSliderLength}, {"slider_left", kBenchSliderLength}});
        }
        receiver->OnEnter();
        return receiver;
    }
    static std::string Values(HcL5Receiver* receiver) {
        std::string out;
        for (const auto& dial : receiver->GetDials())
            out += std::to_string(dial.value) + "/" + std::to_string(dial.step) + " ";
        return out;
    }

    // The castle drawer's rows 1 to 4 of `perRow` buttons, row r at the
    // bench's row r.
    HcL2Castle* MakeDrawer(int perRow = 3, const char* on = "true") {
        Record().m_variables["drawer_on"] = on;
        auto* drawer = new HcL2Castle("drawer", room);
        for (int r = 1; r <= HcL2Castle::kRowCount; ++r) {
            for (int c = 1; c <= perRow; ++c) {
                cGameObject* button =
                    AddPart(drawer, "button_" + std::to_string(r) + "_" + std::to_string(c), c, r);
                GiveClips(button, {{"hide", 0.1f}, {"show", 0.1f}});
                AddPart(button, "button", c, r);
            }
        }
        drawer->OnEnter();
        return drawer;
    }
    // The pointer over row r's shown button, then its click as the button
    // widget gives it: only while its click object is enabled.
    void ClickRow(HcL2Castle* drawer, int r) {
        const auto& row = drawer->GetRows()[r - 1];
        Frame(drawer, ButtonX(row.current + 1), 100 * r + 20, false);
        cGameObject* click = row.buttons[row.current].click;
        if (click->GetProperties().IsEnabled())
            click->FireEvent("on_click");
        Wait(drawer, 0.15f);
    }
    void ClickRows(HcL2Castle* drawer, const std::string& rows) {
        for (char c : rows)
            ClickRow(drawer, c - '0');
    }
    static std::string Shown(HcL2Castle* drawer) {
        std::string out;
        for (const auto& row : drawer->GetRows())
            out += std::to_string(row.current);
        return out;
    }
    static int EnabledClicks(HcL2Castle* drawer) {
        int count = 0;
        for (const auto& row : drawer->GetRows())
            for (const auto& button : row.buttons)
                count += button.click->GetProperties().IsEnabled() ? 1 : 0;
        return count;
    }
};
