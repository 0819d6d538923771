/*
 * Runs a pick-up and drop board as a small state machine around m_carried. The constructor binds
 * pieces and tray places in step. HandleBoardInput turns clicks into TakePiece, LockCarried,
 * DropCarriedOnTray and ReturnCarried, and otherwise passes the pointer on to MoveCarried. These
 * moves keep three records in agreement: the carried index, the tray occupancy flags and the
 * enabled flag, which doubles as the mark of a locked piece. Update advances the return glide and
 * wins once the locked count reaches the bound count.
 */
#include "game/minigames/BlazonMinigame.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/minigames/BoardMoves.h"

namespace {

constexpr const char* kBlazonPieceNames[] = {"mask", "candle", "apple", "tree",
                                             "sun",  "book",   "bird",  "circle"};
constexpr const char* kBlazonDropSound = "wood_take";
constexpr const char* kBlazonPickSound = "plastic_put";
constexpr const char* kBlazonWinAnimation = "end";

bool BlazonPointerOver(cGameObject* object) {
    return object && object->HitTestModel();
}

}  // namespace

cBlazonMinigame::cBlazonMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent), m_dropSound(kBlazonDropSound), m_pickSound(kBlazonPickSound) {
    const cObjectNode& node = GetNode();
    for (const char* pieceName : kBlazonPieceNames) {
        const std::string piece = pieceName;
        cGameObject* start = node.FindDescendant(piece + "_start");
        cGameObject* object = node.FindDescendant(piece);
        cGameObject* place = node.FindDescendant(piece + "_place");
        if (!start || !object || !place) {
            LOG_WARNING("mini-game %s: \"%s\" lacks its piece, tray place or emblem place; %zu pieces bound",
                        name.c_str(), pieceName, m_pieces.size());
            // Pieces bound before this name stay in play. If "tree" lacks a part, mask, candle and
            // apple are bound, the warning counts 3, and locking those three wins.
            break;
        }
        // The tray index is read before the tray is added, so piece i starts on tray i: the third
        // piece finds two trays and gets index 2.
        m_pieces.push_back({object, place, static_cast<int>(m_trays.size())});
        m_trays.push_back({start, true});
    }
    SetWinAnimation(kBlazonWinAnimation);
    // The win's glow starts dark.
    ShowAnimationAt(node.FindDescendant("glow"), kBlazonWinAnimation, 0.0f);
    m_winSound.SetByName(name + "_win");
}

cBlazonMinigame::~cBlazonMinigame() = default;

cVector3 cBlazonMinigame::PointerBeside(cGameObject* object) {
    cGameObject* parent = object->GetNode().GetParent();
    return parent ? PointerIn(*parent) : cVector3();
}

void cBlazonMinigame::MovePiece(const cVector3& at) {
    if (m_carried != kNone)
        MoveLocalTo(*m_pieces[static_cast<size_t>(m_carried)].piece, at);
}

bool cBlazonMinigame::TakePiece(int piece, const cVector3& pointer) {
    // One piece moves at a time, so a pick-up is also refused while another piece still glides
    // home.
    if (m_carried != kNone || IsReturning() || piece < 0 || piece >= GetPieceCount())
        return false;
    sPiece& entry = m_pieces[static_cast<size_t>(piece)];
    if (!entry.piece->IsEnabled())
        return false;
    PlaySound(m_pickSound);
    m_carried = piece;
    // Keeps the grabbed spot under the pointer. A piece at (40, 10) taken at (43, 12) gives the
    // offset (-3, -2); with the pointer at (100, 50) MoveCarried puts the piece at (97, 48).
    m_grabOffset = LocalPosition(*entry.piece) - pointer;
    // The place is freed, but entry.tray keeps its index for ReturnCarried. No other piece can
    // fill the place meanwhile, because none can be taken while this one is carried.
    m_trays[static_cast<size_t>(entry.tray)].occupied = false;
    return true;
}

bool cBlazonMinigame::LockCarried() {
    if (m_carried == kNone)
        return false;
    sPiece& entry = m_pieces[static_cast<size_t>(m_carried)];
    PlaySound(m_dropSound);
    // MovePiece acts on m_carried, so the move has to come before m_carried is cleared.
    MovePiece(LocalPosition(*entry.place));
    // A locked piece can never be taken again.
    entry.piece->GetProperties().SetEnabled(false);
    ++m_locked;
    m_carried = kNone;
    return true;
}

bool cBlazonMinigame::DropCarriedOnTray(int tray) {
    if (m_carried == kNone || tray < 0 || tray >= static_cast<int>(m_trays.size()))
        return false;
    sTrayPlace& place = m_trays[static_cast<size_t>(tray)];
    if (place.occupied)
        return false;
    PlaySound(m_dropSound);
    MovePiece(LocalPosition(*place.place));
    place.occupied = true;
    m_pieces[static_cast<size_t>(m_carried)].tray = tray;
    m_carried = kNone;
    return true;
}

bool cBlazonMinigame::ReturnCarried() {
    if (m_carried == kNone)
        return false;
    sPiece& entry = m_pieces[static_cast<size_t>(m_carried)];
    PlaySound(m_dropSound);
    const cMatrix from = entry.piece->GetTransform().GetLocalMatrix();
    cMatrix to = from;
    const cVector3 home = LocalPosition(*m_trays[static_cast<size_t>(entry.tray)].place);
    // x and y come from the tray place, while z stays the piece's own, so the glide does not
    // change its depth.
    to.PutTranslation(cVector3(home.x, home.y, from.GetTranslation().z));
    StartGlide(m_returnTrack, entry.piece, from, to, kReturnSeconds);
    m_trays[static_cast<size_t>(entry.tray)].occupied = true;
    m_carried = kNone;
    return true;
}

void cBlazonMinigame::MoveCarried(const cVector3& pointer) {
    MovePiece(cVector3(pointer.x + m_grabOffset.x, pointer.y + m_grabOffset.y, kCarryDepth));
}

std::string cBlazonMinigame::HandleBoardInput() {
    if (IsReturning())
        return "cursor";
    const bool left = WidgetInputWentDown(kInputCodeMouseLeft);
    if (m_carried == kNone) {
        for (int i = 0; i < GetPieceCount(); ++i) {
            cGameObject* piece = m_pieces[static_cast<size_t>(i)].piece;
            if (!piece->IsEnabled() || !BlazonPointerOver(piece))
                continue;
            if (left)
                TakePiece(i, PointerBeside(piece));
            return "hand";
        }
        return "cursor";
    }
    const sPiece& carried = m_pieces[static_cast<size_t>(m_carried)];
    if (left) {
        // The piece's own emblem place is tested before the trays, so it wins where the two
        // overlap. A click that hits neither leaves the piece in hand.
        if (BlazonPointerOver(carried.place)) {
            LockCarried();
            return "cursor";
        }
        for (int t = 0; t < static_cast<int>(m_trays.size()); ++t) {
            const sTrayPlace& tray = m_trays[static_cast<size_t>(t)];
            if (!tray.occupied && BlazonPointerOver(tray.place)) {
                DropCarriedOnTray(t);
                return "cursor";
            }
        }
        return "empty";
    }
    if (WidgetInputWentDown(kInputCodeMouseRight)) {
        ReturnCarried();
        return "cursor";
    }
    MoveCarried(PointerBeside(carried.piece));
    return "empty";
}

void cBlazonMinigame::Update(float dt) {
    m_returnTrack.Update(dt);
    // A board without pieces is broken, not solved.
    if (!m_pieces.empty() && m_locked == GetPieceCount())
        Win();
    cHardcodeForm::Update(dt);
}
