#pragma once
// The clock hands ("hc_l4_5_clock"): a face with hands ("arrow_"1, 2, ...,
// each showing its value in hours through its clip "spin", a whole turn
// being twelve hours) that the player drags about the face's "center".
// With the first hand at 12 and the second at 10 (each within a quarter of
// an hour) both snap to the exact time and "clock_done" is raised. The hint
// marks the tip ("point") of the hand still wrong and its place ("hint_"N).
// The skip button ("skip") is the working part; clicked when full it sets
// the time.
//
// The saved state is the two hands' values, "%f %f"; a new game starts at 9
// and 4. The hands, hints and centre belong to the location's tree. Main
// thread only.

#include "game/logic/HardcodeObject.h"

#include <string>
#include <vector>

class HcL4Clock : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "hc_l4_5_clock";
    static constexpr const char* kDoneEvent = "clock_done";
    static constexpr float kTolerance = 0.25f;

    struct sHand {
        cGameObject* object = nullptr;
        cGameObject* tip = nullptr;
        float value = 0.0f;
    };

    using cHardcodeObject::cHardcodeObject;

    const char* GetTypeName() const override { return kTypeName; }
    void HandleMouse() override;
    void GetCursorName(std::string& cursor) override { cursor = "hand"; }
    bool IsMouseOver() override;
    bool ShowHint() override;
    void OnEnter() override;
    void OnClosed() override { Solve(); }
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    // The first hand at 12 (or 0) and the second at 10, each within a
    // quarter of an hour.
    bool IsSolved() const;
    bool IsDone() const { return m_done; }
    const std::vector<sHand>& GetHands() const { return m_hands; }
    int GetDragged() const { return m_dragged; }
    // The hours a point of the face's plane (centre at the origin, 12 up)
    // points at, 0 to 12.
    static float HoursAt(float x, float y);

private:
    void ShowHand(sHand& hand);
    void Solve();

    std::vector<sHand> m_hands;
    std::vector<cGameObject*> m_hintTargets;
    cGameObject* m_center = nullptr;
    int m_dragged = -1;
    bool m_done = false;
};
