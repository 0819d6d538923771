#pragma once
// The coloured balls ("l5_3_ball"): three levels of three ball positions
// and one free slot at the exit, filled by three blue, three red, three
// gold balls and one black ball. The player takes the ball lying in the
// free slot and drops it into the inlet of a level: it enters at the
// level's first position, the level's balls roll on by one and the ball at
// its last position rolls out into the free slot. Every level holding blue,
// red and gold in positions 1, 2 and 3 solves it: a lamp per colour lights
// when its column is complete, and with all three lit the black ball rolls
// out through the exit and the game is won. The lever puts the first
// layout back.
//
// Places: 0 to 8 on the board (level = place mod 3 + 1, position = place
// div 3 + 1), 9 the free slot. The model: the inlets "hole_1" to "hole_3",
// the free slot "free", the lever "lever" (clip "down_level"), the ball
// nodes "ball_blue", "ball_red", "ball_gold", "ball_black" (the balls are
// made from them), and "ball_parent", whose clips "move<level>_<from>_to_<from
// + 1>" (from 0, the inlet, to 3, out into the free slot) give the ball
// poses, with "start_game" (the free ball rolling in) and "end" (the black
// ball leaving). The form's clips "blue_lamp", "red_lamp", "gold_lamp"
// light the lamps (played backwards to put them out). Sounds: "click",
// the win "l5_3_mg_balls".
//
// A ball is dropped into an inlet only while no ball rolls (the idle
// state); elsewhen the click is ignored and the ball stays held. Solved by
// play, the game ends quietly once the black ball is out, as the box search
// does: "win" with no end effect, no win sound, no won mini-game counted
// (see Update). A skip wins through the base and then lets the black ball
// out the same way. Nothing is saved.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "core/Vector.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <array>
#include <string>
#include <vector>

// Where the balls game stands: waiting for the player, a level rolling,
// the lever moving, the black ball leaving, done (the form may close), the
// opening clip playing.
enum class eBallsPhase { Idle, Rolling, Lever, Leaving, Finished, Opening };

class cBallsMinigame : public cHardcodeForm {
public:
    enum eColour { bcRed = 1, bcGold = 2, bcBlue = 3, bcBlack = 4 };
    static constexpr int kBallCount = 10;
    static constexpr int kFreeSlot = 9;
    static constexpr int kNone = -1;
    static constexpr float kHeldDepth = -20.0f;

    cBallsMinigame(const std::string& name, cGameObject* parent);
    ~cBallsMinigame() override;

    void Update(float dt) override;
    void Show() override;
    bool CanFinish() override { return m_state == eBallsPhase::Finished; }
    void OnSkip() override;
    const char* GetTypeName() const override { return "l5_3_ball"; }

    // The player's moves: the free ball taken up, dropped into the inlet
    // (0 to 2; only in the idle state, false otherwise), put back into the
    // free slot; the lever.
    bool TakeFreeBall();
    bool DropIntoInlet(int inlet);
    void ReturnHeld();
    bool PullLever();

    // The first layout, every ball at rest, lamps as they then stand.
    void ResetBalls();

    eBallsPhase GetPlayState() const { return m_state; }
    int GetHeld() const { return m_held; }
    int GetPlace(int ball) const { return m_balls[static_cast<size_t>(ball)].place; }
    // The ball in the place, kNone.
    int BallAt(int place) const;
    bool IsLampLit(int lamp) const { return m_lamps[static_cast<size_t>(lamp)]; }
    cGameObject* GetBall(int ball) const { return m_balls[static_cast<size_t>(ball)].object; }
    bool IsRolling() const;
    // The name of the clip that rolls a ball on the level from the
    // position (0: from the inlet).
    static std::string MoveName(int level, int from);

private:
    std::string HandleBoardInput() override;

    struct sBall {
        int place = kNone;
        int colour = 0;
        cGameObject* object = nullptr;
        cVector3 home;
        float elapsed = 0.0f;
        float duration = 0.0f;
        std::string roll;
    };

    void MakeBalls();
    void SetLayout(const std::array<int, kBallCount>& places);
    // The ball posed at the fraction of the named clip of "ball_parent".
    void PoseBall(int ball, const std::string& clip, float fraction);
    void PoseAtRest(int ball);
    void StartRoll(int ball, const std::string& clip);
    float ClipLength(const std::string& clip) const;
    // Moves every roll on; true once no ball rolls.
    bool AdvanceRolls(float dt);
    void UpdateLamps();

    std::vector<cGameObject*> m_inlets;
    cGameObject* m_free = nullptr;
    cGameObject* m_lever = nullptr;
    cGameObject* m_ballParent = nullptr;
    cSoundHandle m_clickSound;
    std::vector<sBall> m_balls;
    int m_held = kNone;
    eBallsPhase m_state = eBallsPhase::Idle;
    std::array<bool, 3> m_lamps{};
};
