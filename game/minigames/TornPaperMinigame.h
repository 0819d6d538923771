#pragma once
// The torn paper ("l1_1_minigame"): a sheet torn into nine fragments (3 x 3)
// lies scattered and turned on a table. A click picks a fragment up (the
// top one where fragments overlap), a right click turns it a quarter back,
// a second click drops it. A fragment dropped upright within 25 units of
// its home snaps there when it is a corner or a placed fragment shares a
// seam with it; the torn seams between placed neighbours vanish, and come
// back when one of them is taken up again. All nine placed: the end sound,
// then the scene "movie_boy" over the hidden panel with its skip button;
// the form closes when the scene is over.
//
// The model: the form's children "fragment_1" to "fragment_9" (row by row;
// 1, 3, 7 and 9 are the corners; their places are where the model puts
// them), each with its direct children "click_area" (the hit shape) and
// "edge_N_0" (its border seam) and its descendant "fragment_N_1" (shown only
// while placed); the seams "edge_N_M" and "edge_M_N" between neighbours
// (both or neither); "c_gamefield_center" and "c_gamefield_radius" (the
// disc the fragments are scattered over, within 25 units of home never
// when the disc leaves room); "bbox" (the fragments never leave its
// bounds); "video" (faded in over 3 s at the end) and "skip" (hidden until
// the end scene comes). Sounds
// "paper03" (a snap), "paper01" (a turn), "l1_1_paper_pick_1" to "_3" (a
// pick-up), "l1_1_puzzle_end" (solved). The scatter draws from the engine's
// random sequence, so a seeded sequence gives the same table every time.
// The rules (turns, placing, the stack, the carried fragment) are the
// board's (TornPaperBoard.h); the form maps clicks to its moves and shows
// them.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "core/Box.h"
#include "core/Vector.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"
#include "game/minigames/TornPaperBoard.h"

#include <array>
#include <string>
#include <vector>

class cTornPaperMinigame : public cHardcodeForm {
public:
    static constexpr int kFragmentCount = cTornPaperBoard::kFragmentCount;
    static constexpr int kNone = cTornPaperBoard::kNone;
    static constexpr float kSnapDistance = cTornPaperBoard::kSnapDistance;
    // The scatter's tries per fragment to fall farther than kSnapDistance
    // from home; the last try stands when none does.
    static constexpr int kScatterAttempts = 64;
    // Depths of the drawing order: the first fragment drawn, the step to the
    // next, and the placed last fragment (below every other).
    static constexpr float kFirstDepth = -130.0f;
    static constexpr float kDepthStep = 30.0f;
    static constexpr float kLastPlacedDepth = -97.0f;
    static constexpr float kVideoFadeSeconds = 3.0f;
    // The end sound holds the scene back while it plays, but no longer than
    // this: a sound whose end is never reported (no audio device) must not
    // stop the game.
    static constexpr float kSoundWaitLimit = 3.0f;

    cTornPaperMinigame(const std::string& name, cGameObject* parent);
    ~cTornPaperMinigame() override;

    void Update(float dt) override;
    bool CanFinish() override { return m_endStep == 3; }
    const char* GetTypeName() const override { return "l1_1_minigame"; }

    // The moves as the clicks make them. Pick-up of fragment id with the
    // pointer at `pointer` (the form's space); false when one is carried.
    bool PickUp(int id, const cVector3& pointer);
    // A quarter turn back of the carried fragment, or of fragment id when
    // none is carried.
    void TurnBack(int id);
    // The carried fragment dropped where it is; true when it snapped home.
    bool DropCarried();
    // The carried fragment follows the pointer (the form's space), held
    // inside the board's bounds.
    void MoveCarried(const cVector3& pointer);
    // The fragment's record drawn on top of the others.
    void BringToTop(int id);
    // The top-most fragment under the pointer; kNone when none.
    int FindUnderPointer() const;

    const cTornPaperBoard& GetBoard() const { return m_board; }
    int GetFragmentCount() const { return static_cast<int>(m_fragments.size()); }
    int GetCarried() const { return m_board.GetCarried(); }
    // A fragment the model lacks is never placed, upright at the origin,
    // and has no object and no border seam.
    bool IsPlaced(int id) const { return m_board.IsPlaced(id); }
    int GetRotation(int id) const { return m_board.GetRotation(id); }
    cVector3 GetHome(int id) const { return Find(id) ? Find(id)->home : cVector3(); }
    cGameObject* GetFragment(int id) const { return Find(id) ? Find(id)->object : nullptr; }
    cGameObject* GetSeam(int a, int b) const {
        return m_seams[static_cast<size_t>(a)][static_cast<size_t>(b)];
    }
    cGameObject* GetBorderSeam(int id) const { return Find(id) ? Find(id)->border : nullptr; }
    bool CanPlace(int id) const { return m_board.CanPlace(id); }
    // Ids from the deepest to the top-most.
    const std::vector<int>& GetDrawingOrder() const { return m_board.GetStack(); }
    int GetEndStep() const { return m_endStep; }
    bool IsEnded() const { return m_won; }

private:
    struct sFragment {
        int id = 0;
        cGameObject* object = nullptr;
        cGameObject* overlay = nullptr;
        cGameObject* border = nullptr;
        cGameObject* clickArea = nullptr;
        cVector3 home;
    };

    // The fragment of the id; null when the model has none.
    sFragment* Find(int id);
    const sFragment* Find(int id) const;
    void ApplyRotation(const sFragment& fragment);
    void Restack();
    void Scatter();
    void SetSeams(int id, bool visible);
    // The placed look taken off: the overlay hidden, the seams shown.
    void ShowUnplaced(const sFragment& fragment);
    void PlayPickSound();
    void UpdateEnd(float dt);
    // The cursor a pass over the table asks for, and the clicks it takes.
    std::string HandleBoardInput() override;

    std::array<std::array<cGameObject*, kFragmentCount>, kFragmentCount> m_seams{};
    cTornPaperBoard m_board;
    // The fragments the model holds, by id.
    std::vector<sFragment> m_fragments;
    cVector3 m_grabOffset;
    bool m_won = false;
    cGameObject* m_skip = nullptr;
    int m_endStep = 0;
    float m_soundSeconds = 0.0f;
    cSoundHandle m_snapSound;
    cSoundHandle m_turnSound;
    cSoundHandle m_endSound;
    std::array<cSoundHandle, 3> m_pickSounds;
    cGameObject* m_video = nullptr;
    cAnimationTrack m_fadeTrack;
    cGameObject* m_bounds = nullptr;
};
