#pragma once
// The blazon ("l10_4_minigame_blazon"): an emblem put together from eight
// pieces. The pieces lie on their places in a tray; each has one place on
// the emblem. A click picks a piece up, it follows the pointer, and a second
// click drops it either on its own emblem place, where it locks for good,
// or on any free tray place. A right click sends the carried piece back to
// the tray place it came from, gliding for half a second. All pieces locked
// wins.
//
// The model: for each piece name ("mask", "candle", "apple", "tree", "sun",
// "book", "bird", "circle") the descendants NAME + "_start" (its tray
// place), NAME (the piece) and NAME + "_place" (its emblem place), each
// with a hit shape; binding stops at the first name missing one of the
// three. Piece, tray and emblem places are siblings: a position is the
// local translation. Sounds: "plastic_put" on a pick-up, "wood_take" on a
// drop and a return, the win sound the form's name + "_win"; the win
// animation "end". Nothing is saved; locked pieces stay while the form lives
// and a skip leaves the pieces where they lie.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "core/Vector.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <string>
#include <vector>

class cBlazonMinigame : public cHardcodeForm {
public:
    static constexpr float kReturnSeconds = 0.5f;
    // The carried piece's depth: in front of the board and every place.
    static constexpr float kCarryDepth = -500.0f;
    static constexpr int kNone = -1;

    cBlazonMinigame(const std::string& name, cGameObject* parent);
    ~cBlazonMinigame() override;

    void Update(float dt) override;
    const char* GetTypeName() const override { return "l10_4_minigame_blazon"; }

    // The moves as the clicks make them; each false when the rules refuse
    // it. Pick-up: the piece (bound order) taken with the pointer at
    // `pointer` in the piece's parent space.
    bool TakePiece(int piece, const cVector3& pointer);
    // The carried piece locked on its own emblem place.
    bool LockCarried();
    // The carried piece set on the tray place, which must be free.
    bool DropCarriedOnTray(int tray);
    // The carried piece glides back to its last tray place.
    bool ReturnCarried();
    // The carried piece follows the pointer (its parent's space).
    void MoveCarried(const cVector3& pointer);

    int GetPieceCount() const { return static_cast<int>(m_pieces.size()); }
    int GetCarried() const { return m_carried; }
    int GetLockedCount() const { return m_locked; }
    bool IsLocked(int piece) const { return !m_pieces[static_cast<size_t>(piece)].piece->IsEnabled(); }
    int GetTrayOf(int piece) const { return m_pieces[static_cast<size_t>(piece)].tray; }
    bool IsTrayOccupied(int tray) const { return m_trays[static_cast<size_t>(tray)].occupied; }
    bool IsReturning() const { return m_returnTrack.IsPlaying(); }
    cGameObject* GetPiece(int piece) const { return m_pieces[static_cast<size_t>(piece)].piece; }
    cGameObject* GetEmblemPlace(int piece) const { return m_pieces[static_cast<size_t>(piece)].place; }
    cGameObject* GetTrayPlace(int tray) const { return m_trays[static_cast<size_t>(tray)].place; }

private:
    struct sTrayPlace {
        cGameObject* place = nullptr;
        bool occupied = true;
    };
    struct sPiece {
        cGameObject* piece = nullptr;
        cGameObject* place = nullptr;
        int tray = 0;
    };

    // The carried piece's translation set, its rotation and scale kept.
    void MovePiece(const cVector3& at);
    // The pointer in the space of the object's parent.
    static cVector3 PointerBeside(cGameObject* object);
    // The cursor a pass over the board asks for, and the clicks it takes.
    std::string HandleBoardInput() override;

    std::vector<sTrayPlace> m_trays;
    std::vector<sPiece> m_pieces;
    int m_carried = kNone;
    cVector3 m_grabOffset;
    int m_locked = 0;
    cSoundHandle m_dropSound;
    cSoundHandle m_pickSound;
    cAnimationTrack m_returnTrack;
};
