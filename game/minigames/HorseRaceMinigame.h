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
// A piece dropped on another piece takes its place only when that piece can
// move; a fixed piece sends it back. Where the other piece lay on a cell,
// the dropped piece now holds the cell. Nothing is saved.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "core/Matrix.h"
#include "core/Vector.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <string>
#include <vector>

// Where the horse race stands: waiting, a piece dragged, the lever
// pulled, the horses racing, the track set back after a lost race, won.
enum class eHorseRacePhase { Idle, Dragging, Lever, Racing, Resetting, Won };

class cHorseRaceMinigame : public cHardcodeForm {
public:
    static constexpr int kNone = -1;
    static constexpr int kSteps = 3;
    static constexpr float kEmptyValue = 2.5f;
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

    // A piece's value by its kind; an empty cell counts kEmptyValue.
    static float PieceValue(const std::string& kind);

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
    int GetDragged() const { return m_dragged; }
    int GetHorseCount() const { return static_cast<int>(m_horses.size()); }
    int GetPieceCount() const { return static_cast<int>(m_pieces.size()); }
    int GetCellCount() const { return static_cast<int>(m_cells.size()); }
    int GetOccupant(int cell) const { return m_cells[static_cast<size_t>(cell)].occupant; }
    // The cell the piece lies on, kNone.
    int CellOf(int piece) const;
    bool IsMovable(int piece) const { return m_pieces[static_cast<size_t>(piece)].movable; }
    cGameObject* GetPiece(int piece) const { return m_pieces[static_cast<size_t>(piece)].object; }
    float GetTotal(int horse) const { return m_horses[static_cast<size_t>(horse)].total; }
    int GetSteps(int horse) const { return m_horses[static_cast<size_t>(horse)].steps; }
    // The place number shown in the row (0 first), kNone while none is.
    int GetShownPlace(int row) const;
    const std::vector<float>& GetTotals() const { return m_totals; }
    bool IsHighlighted(int cell) const;

private:
    std::string HandleBoardInput() override;

    struct sHorse {
        cGameObject* object = nullptr;
        float total = 0.0f;
        int steps = 0;
    };
    struct sPiece {
        cGameObject* object = nullptr;
        cGameObject* click = nullptr;
        cGameObject* shadow = nullptr;
        float value = 0.0f;
        bool movable = false;
        std::string kind;
    };
    struct sCell {
        cGameObject* cell = nullptr;
        cGameObject* highlight = nullptr;
        int occupant = kNone;
    };
    struct sRowLight {
        cGameObject* light = nullptr;
        std::vector<cGameObject*> numbers;
    };

    void AddPieces(const std::string& kind);
    void BindBoard();
    void PlaceFixedPieces();
    void ResetRace();
    void ComputeTotals();
    int GetPlace(int row) const;
    void PickUpPiece(int piece);
    void ShowHighlights(bool shown);
    // The piece laid on the cell (its matrix, the row's depth), the cell's
    // occupant from now on.
    void LayOnCell(int piece, int cell);
    void EndDrop();
    // The dragged piece let go where it now lies, its shadow shown.
    void LetGo();
    bool IsDragging() const { return m_state == eHorseRacePhase::Dragging && m_dragged != kNone; }
    // The kind on the cell of the row and column, "empty" without a piece.
    std::string KindAt(int row, int column) const;
    float ValueAt(int row, int column) const;
    void SetHorseAt(int horse, int column);
    void StartHorseFade(int horse, bool in, float delay);
    void UpdateLever(float dt);
    void UpdateRace();
    // The target the dragged piece lies over now, for a left press.
    void DropWhereDragged();

    std::vector<sHorse> m_horses;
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
    std::vector<float> m_totals;
    cVector3 m_grabOffset;
    int m_dragged = kNone;
    cMatrix m_dragStart;
    int m_dragOrigin = kNone;
    std::vector<cAnimationTrack> m_fadeTracks;
    cSoundHandle m_putSound;
    cSoundHandle m_takeSound;
    cSoundHandle m_leverSound;
    cSoundHandle m_hoofSound;
};
