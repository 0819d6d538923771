#pragma once
// The chessboard ("hc_chessboard_controller"): a board of 64 squares
// ("a1" to "h8", below the puzzle) with four chessmen ("chessman1" to
// "chessman4") beside it. A click picks a chessman up (its picture
// "chessman<N>_i" follows the pointer), a click on a free square inside
// the board's border ("board_border") puts it there, a click beside the
// board or a right click puts it back (a click on another chessman there
// takes that one up instead). A chessman dragged with the button held is
// set down on the free square where the button is let go. Each chessman's goal square is its
// "goal" property; once all four stand on theirs the location variable
// "chessboard_done" becomes "true". The skip button ("skip_button", its
// part "skip") fills through the puzzle's working part; clicked when full
// it sets every chessman on its goal.
//
// The saved state is "V" when solved, then "<chessman>:<square>," for each
// (-1 beside the board). The squares, chessmen and pictures belong to the
// location's tree. Main thread only.

#include "engine/sound/SoundHandle.h"
#include "engine/sound/SoundResource.h"
#include "game/logic/HardcodeObject.h"

#include <array>
#include <vector>

class HcL2ChessBoard : public cHardcodeObject {
public:
    static constexpr const char* kTypeName = "hc_chessboard_controller";
    static constexpr int kSquares = 64;

    struct sChessman {
        cGameObject* area = nullptr;
        cGameObject* man = nullptr;
        cGameObject* picture = nullptr;
        cVector3 start;
        int square = -1;
        int goal = -1;
    };

    using cHardcodeObject::cHardcodeObject;

    const char* GetTypeName() const override { return kTypeName; }
    // Reads the clicks: picks, puts down, puts back.
    bool HandleInput() override;
    // The carried picture follows the pointer.
    void Update(float dt) override;
    void GetCursorName(std::string& cursor) override;
    bool IsMouseOver() override;
    bool ShowHint() override;
    void OnEnter() override;
    // The filled skip button was clicked: every chessman to its goal.
    void OnClosed() override;
    void SaveState(std::string& out) override;
    void LoadState(const std::string& text) override;

    // "a1" is 0, "a2" 1, ..., "h8" 63; -1 for anything else.
    static int SquareIndex(const std::string& name);
    bool IsSolved() const { return m_solved; }
    int GetCarried() const { return m_selected; }
    const std::vector<sChessman>& GetChessmen() const { return m_chessmen; }
    cGameObject* GetSquare(int index) const;

private:
    void Bind();
    void ResetChessman(int man);
    bool MoveChessman(int man, int square);
    void PutBack();
    void PickUp(int man);
    // The carried chessman onto the first free square under the pointer
    // inside the border; dropped: the button was let go after a drag, and
    // over its own square it stays in hand. False when it stays in hand.
    bool PutDownUnderMouse(bool dropped);
    // The chessman under the pointer nearest the eye, never the carried one.
    int ChessmanUnderMouse() const;

    std::array<cGameObject*, kSquares> m_squares{};
    std::vector<sChessman> m_chessmen;
    cGameObject* m_border = nullptr;
    cGameObject* m_table = nullptr;
    cGameObject* m_skipButton = nullptr;
    int m_selected = -1;
    // The carried chessman was taken up by the press still held.
    bool m_dragging = false;
    bool m_solved = false;
    bool m_bound = false;
    cSoundHandle m_putSound{"box_closed"};
    cSoundHandle m_takeSound{"wood_take"};
};
