#pragma once
// The easel's clips ("hc_l7_3_easel"): clips that slide along a frame
// through eight places, one place on with each click (the eighth goes back
// to the first). When, after a move has finished, the first clip stands at
// its seventh place and the second at its third, the location event
// "easel_done" is raised.
//
// The clips are the location objects "clip_" + N, N from 1, found anew on
// every entry. Places count from 0 here and from 1 in the clip names: the
// move from place p to q is the animation "move_" + (p + 1) + "_" + (q + 1).
// A moving clip takes no click; another clip does.
//
// Saved text: one digit per clip, its place.
// Main thread only.

#include "game/puzzles/ClickPuzzle.h"

#include <string>
#include <vector>

class HcL7Easel : public cClickPuzzle {
public:
    static constexpr const char* kTypeName = "hc_l7_3_easel";
    static constexpr const char* kDoneEvent = "easel_done";
    static constexpr int kPlaces = 8;

    struct Clip {
        cGameObject* clip = nullptr;
        int place = 0;
        bool moving = false;
    };

    HcL7Easel(const std::string& name, cGameObject* parent);
    const char* GetTypeName() const override { return kTypeName; }

    void Update(float dt) override;
    void HandleMouse() override;
    bool IsMouseOver() override;
    void OnEnter() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    // The clip to move next: the second once the first stands right, else
    // the first; null when solved or with fewer than two clips.
    cGameObject* GetHintTarget() override;
    const std::vector<Clip>& GetClips() const { return m_clips; }
    bool IsDone() const { return m_done; }
    bool IsSolved() const;

private:
    std::vector<Clip> m_clips;
    bool m_done = false;
    cSoundHandle m_moveSound;
};
