#pragma once
// The horse race ("l4_5_horse_race"): a board of three rows, one per horse,
// of three cells each. The player lays track pieces (arrows, bars, grass)
// on the cells by drag and drop and pulls the lever: each horse runs its
// row cell by cell, every cell adding its piece's value to the horse's
// total (arrow 2, bar 8, grass 6, an empty cell 2.5). All three horses
// finishing with the same total (a dead heat) wins. Otherwise each row's
// light shows the horse's place (equal totals share a place, the smallest
// total first), the horses fade out and come back to the start, and the
// pieces stay where they are.
//
// The model: the horses "horse_0", "horse_1", ... (clips "arrow", "bar",
// "grass", "empty": the horse crossing one cell of that kind); the pieces
// "<kind>_N" with their drop areas "<kind>click_N" and shadows
// "<kind>_shadow_N" (kinds "arrow", "bar", "grass", N from 1; the first of
// each kind is fixed); the cells "cell<row><column>" with their highlights
// "light_<row><column>"; the track positions "cell_<row><column>" (columns
// 0 to 3); the row lights "light_<row>" with their place numbers
// "number_<row>_1", "_2", ...; "table", "area" (the free drop area), the
// lever "handle_1" (clickable) and "handle_2" (clip "lever"). Pieces,
// cells, positions and horses are children of one parent.
// Sounds: "plastic_put", "take_plastic2", "connect", "horses_sole".
//
// The rules (the pieces on the cells, the drag, the totals and places) are
// the board's (HorseRaceBoard.h); the form maps clicks to its moves and
// shows them. Nothing is saved.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "core/Matrix.h"
#include "core/Vector.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"
#include "game/minigames/HorseRaceBoard.h"

#include <string>
#include <vector>

// Where the horse race stands: waiting, a piece dragged, the lever
// pulled, the horses racing, the track set back after a lost race, won.
enum class eHorseRacePhase { Idle, Dragging, Lever, Racing, Resetting, Won };

class cHorseRaceMinigame : public cHardcodeForm {
public:
    static constexpr int kNone = cHorseRaceBoard::kNone;
    static constexpr int kSteps = cHorseRaceBoard::kSteps;
    static constexpr float kLeverSpeed = 3.0f;
    static constexpr float kFadeSeconds = 0.25f;
    static constexpr float kFadeOutDelay = 1.0f;
    static constexpr float kDraggedDepth = -40.0f;
    static constexpr float kAreaDepth = -4.0f;

    cHorseRaceMinigame(const std::string& name, cGameObject* parent);
    ~cHorseRaceMinigame() override;

    void Update(float dt) override;
    void Show() override;
    const char* GetTypeName() const override { return "l4_5_horse_race"; }

    // The player's moves, as the clicks make them. A movable piece is taken
    // up in the idle state (false otherwise); the dragged piece is put back
    // where it was taken, dropped on a cell, on another piece or on the free
    // area; the lever starts the race.
    bool TakePiece(int piece);
    void PutBack();
    void DropOnCell(int cell);
    void DropOnPiece(int piece);
    void DropOnArea();
    void Follow(const cVector3& pointer);
    bool PullLever();

    eHorseRacePhase GetPlayState() const { return m_state; }
    const cHorseRaceBoard& GetBoard() const { return m_board; }
    int GetDragged() const { return m_board.GetDragged(); }
    int GetOccupant(int cell) const { return m_board.GetOccupant(cell); }
    int CellOf(int piece) const { return m_board.CellOf(piece); }
    cGameObject* GetPiece(int piece) const { return m_pieces[static_cast<size_t>(piece)].object; }
    // The place number shown in the row (0 first), kNone while none is.
    int GetShownPlace(int row) const;
    bool IsHighlighted(int cell) const;

private:
    std::string HandleBoardInput() override;

    struct sPiece {
        cGameObject* object = nullptr;
        cGameObject* click = nullptr;
        cGameObject* shadow = nullptr;
    };
    struct sCell {
        cGameObject* cell = nullptr;
        cGameObject* highlight = nullptr;
    };
    struct sRowLight {
        cGameObject* light = nullptr;
        std::vector<cGameObject*> numbers;
    };

    void AddPieces(const std::string& kind);
    void BindBoard();
    void PlaceFixedPieces();
    void ResetRace();
    // What taking up the piece shows and sounds (the board's drag is the
    // caller's).
    void PickUpPiece(int piece);
    void ShowHighlights(bool shown);
    // The piece's picture laid on the cell (its matrix, the row's depth).
    void LayOnCell(int piece, int cell);
    void EndDrop();
    // The piece's shadow shown again: it lies where it was let go.
    void LetGo(int piece);
    bool IsDragging() const { return m_state == eHorseRacePhase::Dragging && m_board.GetDragged() != kNone; }
    void SetHorseAt(int horse, int column);
    void StartHorseFade(int horse, bool in, float delay);
    void UpdateLever(float dt);
    void UpdateRace();
    // The target the dragged piece lies over now, for a left press.
    void DropWhereDragged();

    cHorseRaceBoard m_board;
    std::vector<cGameObject*> m_horses;
    std::vector<sPiece> m_pieces;
    cGameObject* m_table = nullptr;
    cGameObject* m_area = nullptr;
    std::vector<cGameObject*> m_positions;
    std::vector<sCell> m_cells;
    std::vector<sRowLight> m_rowLights;
    cGameObject* m_lever = nullptr;
    cGameObject* m_leverBody = nullptr;
    eHorseRacePhase m_state = eHorseRacePhase::Idle;
    float m_leverProgress = 0.0f;
    float m_leverSpeed = 1.0f;
    cVector3 m_grabOffset;
    cMatrix m_dragStart;
    std::vector<cAnimationTrack> m_fadeTracks;
    cSoundHandle m_putSound;
    cSoundHandle m_takeSound;
    cSoundHandle m_leverSound;
    cSoundHandle m_hoofSound;
};
