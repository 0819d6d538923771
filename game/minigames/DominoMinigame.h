#pragma once
// The domino ("vx_l1_5_minigame"): tiles with two glyphs each lie in a tray;
// four rows of boxes wait for them. The player takes a tile, turns it a
// quarter at a time (right button or wheel) and puts it into a box; rows 0
// and 2 take tiles lying flat (orientations 0 and 2), rows 1 and 3 tiles
// standing (1 and 3). A tile whose glyphs match its neighbours in the row,
// and at a row's ends the glyphs printed there, turns white; others stay
// grey. Every box holding a matching tile wins; the test runs after a
// placement only.
//
// Orientations 0 and 1 present the top glyph first (left) and the bottom
// glyph last; 2 and 3 the other way round. Glyph 0 matches anything.
//
// The model: the form's direct children "domino_0", "domino_1", ... with
// "top_glyph" and "bottom_glyph" and a hit shape; the boxes "box_R_C"
// (row R 0 to 3, column C from 0) with the row's end glyphs: the first
// box's "top_glyph" is the glyph at the row's start, the last box's
// "bottom_glyph" the glyph at its end. Tiles and boxes are placed in the
// form's own space. Sounds: "wood_take" (a tile taken), "take_wood" (put
// down or sent back), "kosit" (turned). Each tile's tray pose is taken once,
// when the form is built, and a tile sent back takes it again: the pose is
// the same on every showing. Nothing is saved.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "core/Matrix.h"
#include "core/Vector.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <string>
#include <vector>

class cDominoMinigame : public cHardcodeForm {
public:
    static constexpr int kRows = 4;
    static constexpr int kMaxColumns = 9;
    static constexpr int kNone = -1;
    // The held tile's depth: in front of everything on the board.
    static constexpr float kHeldDepth = -500.0f;

    cDominoMinigame(const std::string& name, cGameObject* parent);
    ~cDominoMinigame() override;

    void Update(float dt) override;

    // The moves as the clicks make them (tiles in number order).
    void TakeTile(int tile);
    // The held tile into the box; a tile in it comes to hand. False when
    // the held tile's orientation does not suit the row, or none is held.
    bool PlaceTile(int row, int column);
    // PlaceTile, then the win when every box holds a matching tile.
    bool PlaceHeldAndCheck(int row, int column);
    void ReturnTile(int tile);
    // One quarter turn of the held tile, forward (the turn sound) or back.
    void TurnHeld(bool forward);
    void SetTileOrientation(int tile, int orientation);

    bool TileFits(int tile, int row, int column) const;
    bool IsSolved() const;

    int GetTileCount() const { return static_cast<int>(m_tiles.size()); }
    int GetColumnCount(int row) const { return static_cast<int>(m_rows[static_cast<size_t>(row)].size()); }
    int GetHeld() const { return m_held; }
    int GetOrientation(int tile) const { return m_tiles[static_cast<size_t>(tile)].orientation; }
    bool IsPlaced(int tile) const { return m_tiles[static_cast<size_t>(tile)].placed; }
    // The tile in the box, kNone when empty.
    int GetTileIn(int row, int column) const;
    cGameObject* GetTile(int tile) const { return m_tiles[static_cast<size_t>(tile)].object; }
    cGameObject* GetBox(int row, int column) const;
    const cMatrix& GetTrayPose(int tile) const { return m_tiles[static_cast<size_t>(tile)].trayPose; }
    bool IsWhite(int tile) const;

private:
    std::string HandleBoardInput() override;
    // Under the diary a held tile goes back to its place, with the put
    // sound.
    void OnInputSuspended() override;

    struct sTile {
        cGameObject* object = nullptr;
        int top = 0;
        int bottom = 0;
        int orientation = 0;
        bool placed = false;
        cMatrix trayPose;
    };
    struct sBox {
        cGameObject* object = nullptr;
        int top = 0;
        int bottom = 0;
        int tile = kNone;
    };

    int LeftGlyph(const sTile& tile) const { return (tile.orientation & 2) ? tile.bottom : tile.top; }
    int RightGlyph(const sTile& tile) const { return (tile.orientation & 2) ? tile.top : tile.bottom; }
    void EmptyBoxOf(int tile);
    void RecolourTiles();
    // The object's position in the form's space.
    cVector3 PositionInForm(cGameObject* object) const;
    // Clicks of one pass: whether a tile went into a box.
    bool HandleClick();

    std::vector<std::vector<sBox>> m_rows;
    std::vector<sTile> m_tiles;
    int m_held = kNone;
    cSoundHandle m_turnSound;
    cSoundHandle m_takeSound;
    cSoundHandle m_putSound;
};
