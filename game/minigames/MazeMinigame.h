#pragma once
// The toy car maze ("vx_l1_3_minigame_maze"): a toy car is steered through a
// maze of roads to the finish. Before a run the player sets the switch of
// each crossroad by clicking one of its arrows ("right", "up", "left",
// "down", clips "<name>_on" and "<name>_off"); the start button
// ("start_pressed", clips "start_button_on" and "start_button_off") sends
// the car ("car") off along route 0 at kSpeed. The car goes straight through
// a crossroad whose switch is unset or along its way, turns where the switch
// points sideways (the car's clip named by the new direction), and crashes
// ("bang") at an obstacle, a dead end or a sideways switch with no road;
// after a crash it is put back at the start ("show_car4"). Reaching the
// finish plays the score sound and wins. Switches keep their settings
// across runs; a skip stops the motor and leaves the car where it is.
//
// The roads come from the XML resource "minigamel1_3_routes" (MazeNetwork.h).
// Sounds: "switch", "motor_loop", "auto_crash", "motor_start", "show_score".
//
// Owned by the tree like any mini-game form. Main thread only.

#include "engine/scene/AnimationTrack.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"
#include "game/minigames/MazeNetwork.h"

#include <string>

class cXmlNode;

// Where the maze stands: switches being set, the car driving, the car
// turning at a crossroad, the goal reached (the score sound plays out), won.
enum class eMazePhase { Setting, Driving, Settling, Finished, Won };

class cMazeMinigame : public cHardcodeForm {
public:
    static constexpr float kSpeed = 220.0f;
    static constexpr const char* kRoutesResource = "minigamel1_3_routes";
    // The crash and the score sound hold the game while they play, but no
    // longer than this after they started: a sound whose end is never
    // reported (no audio device) must not stop the game.
    static constexpr float kSoundWaitLimit = 2.0f;

    cMazeMinigame(const std::string& name, cGameObject* parent);
    ~cMazeMinigame() override;

    void Update(float dt) override;
    void OnSkip() override;
    const char* GetTypeName() const override { return "vx_l1_3_minigame_maze"; }

    // What the arrows and the start button do when clicked.
    void SetSwitch(int crossroad, int direction);
    void StartDrive();

    // Reads a routes description over the ones read at binding.
    bool ParseRoutes(const cXmlNode& root) { return m_network.ParseRoutes(root); }
    const cMazeNetwork& GetNetwork() const { return m_network; }
    eMazePhase GetPlayState() const { return m_state; }
    int GetCarDirection() const { return m_carDirection; }
    // The route the car is on, -1 none.
    int GetCurrentRoute() const { return m_route; }
    cGameObject* GetCar() const { return m_car; }

private:
    std::string HandleBoardInput() override;

    void BuildTrack();
    void TurnCar(int direction);
    void EndDrive();
    void ResetCar();
    bool IsSoundPlaying(const cSoundHandle& sound) const;
    void PlayOnce(const cSoundHandle& sound);
    bool SoundHolds(const cSoundHandle& sound) const;
    const cMazeNetwork::sRoute* CurrentRoute() const;

    cMazeNetwork m_network;
    cGameObject* m_startButton = nullptr;
    cGameObject* m_car = nullptr;
    eMazePhase m_state = eMazePhase::Setting;
    int m_route = -1;
    int m_carDirection = 0;
    // Seconds since the last sound played once.
    float m_soundSeconds = 0.0f;
    cAnimationTrack m_carTrack;
    cSoundHandle m_switchSound;
    cSoundHandle m_motorSound;
    cSoundHandle m_crashSound;
    cSoundHandle m_startSound;
    cSoundHandle m_scoreSound;
};
