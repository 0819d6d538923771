#pragma once
// The evolution figures ("l4_4_evolution"): five figures on a small network
// of tracks between seven positions (positions 1 to 5 in a row, 6 above
// joining 2 and 4, 7 below 3). The player drags a figure along a track to a
// free neighbouring position: the figure keeps to the track nearest the
// pointer and, once within 1 % of a free end, belongs to that end, so one
// drag can cross several positions. On release it glides (0.5 s a whole
// track) to the nearer end of its track if that end is free, else back.
// Once the figures stand in reverse order on positions 1 to 5 and none
// glides any more, the game is won.
//
// The model: "position_" + 1 to 7 and "wheel" in one space; the figures
// "figure_" + 1 to 5 are the wheel's children. The object "animation"
// carries the tracks' paths, the clips "move_" + a + "_to_" + b (a < b,
// progress 0 at a, 1 at b); the form plays them on it while dragging and on
// a copy of it for each gliding figure (copies made from the scene model
// "l4_4_evolution"). A path the model lacks is the straight track between
// its two positions. Sounds: "click" when a figure is taken, the win sound
// "l4_4_mi_evolution" with the win animations "light" and "end". Points are
// compared in the board's plane (x and y of the wheel's parent's space).
// Nothing is saved: every new form starts from the same placement.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "core/Matrix.h"
#include "core/Vector.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <string>
#include <vector>

// Where the evolution game stands: waiting, a figure dragged, won.
enum class eEvolutionPhase { Idle, Dragging, Won };

class cEvolutionMinigame : public cHardcodeForm {
public:
    // Progress along a track per second of a glide.
    static constexpr float kSlideSpeed = 2.0f;

    cEvolutionMinigame(const std::string& name, cGameObject* parent);
    ~cEvolutionMinigame() override;

    void Update(float dt) override;
    void Show() override;
    const char* GetTypeName() const override { return "l4_4_evolution"; }

    // The player takes the figure with the pointer at that point of the
    // board; false once finished, while another is dragged, or for no
    // figure.
    bool GrabFigure(int figure, const cVector3& pointer);
    // Where the pointer is now; a dragged figure follows it on the next
    // update.
    void MovePointer(const cVector3& pointer) { m_mouse = pointer; }
    // The player lets the dragged figure go; false when none is dragged.
    bool ReleaseFigure();

    int GetFigureCount() const { return static_cast<int>(m_figures.size()); }
    int GetPositionCount() const { return static_cast<int>(m_positions.size()); }
    // The figure standing on (or owning) the position; -1 for none.
    int GetFigureAt(int position) const { return m_positions[static_cast<size_t>(position)].figure; }
    int GetPositionOf(int figure) const { return m_figures[static_cast<size_t>(figure)].position; }
    bool IsSliding(int figure) const { return m_figures[static_cast<size_t>(figure)].sliding; }
    bool IsAnySliding() const;
    int GetDragged() const { return m_dragged; }
    eEvolutionPhase GetPlayState() const { return m_playState; }
    // The position's point, and the figure's, in the board's plane.
    cVector3 GetPositionPoint(int position) const;
    cVector3 GetFigurePoint(int figure) const;
    cGameObject* GetFigureObject(int figure) const { return m_figures[static_cast<size_t>(figure)].figure; }

private:
    std::string HandleBoardInput() override;

    struct sEvolutionPosition {
        cGameObject* position = nullptr;
        int figure = -1;
        std::vector<int> neighbours;
    };
    struct sEvolutionFigure {
        cGameObject* figure = nullptr;
        cGameObject* animation = nullptr;
        bool sliding = false;
        // The track it glides on: its path, between positions lo < hi.
        std::string path;
        int lo = 0;
        int hi = 0;
        float progress = 0.0f;
        float speed = 0.0f;
        int position = -1;
    };

    void BindPositions();
    void BindFigures();
    void PlaceFigures();
    int HoveredFigure() const;
    int NearestTrack(int position, const cVector3& point) const;
    float SegmentDistance(int a, int b, const cVector3& point) const;
    float SegmentParameter(int a, int b, const cVector3& point) const;
    // The figure posed at the fraction of the track between lo < hi, by the
    // path on the animation object or else along the straight track.
    void PoseOnTrack(sEvolutionFigure& figure, cGameObject* animation, int lo, int hi, float s);
    void SetFigurePoint(sEvolutionFigure& figure, const cVector3& point);
    cMatrix WheelMatrix() const;
    bool IsSolved() const;
    bool UpdateSlides(float dt);
    void UpdateDrag();

    std::vector<sEvolutionPosition> m_positions;
    std::vector<sEvolutionFigure> m_figures;
    cGameObject* m_wheel = nullptr;
    cGameObject* m_dragAnimation = nullptr;
    cVector3 m_dragPoint;
    cVector3 m_lastMouse;
    cVector3 m_mouse;
    cSoundHandle m_clickSound;
    int m_dragged = -1;
    eEvolutionPhase m_playState = eEvolutionPhase::Idle;
};
