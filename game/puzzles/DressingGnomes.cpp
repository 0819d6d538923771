/*
 * Runs a puzzle of dressing three gnomes: hats come from the inventory, clothes start on the wrong
 * gnomes, and each piece must end on the gnome of its own number. Hats and clothes share the table
 * m_pieces, hats first, and a selection is an index into it. A click handled in HandleMouse
 * places, moves or swaps pieces, starts their "show" clip and sets phAppearing, which blocks
 * further clicks. Update waits for the clip to end, then either accepts clicks again or finds the
 * placement solved, saves and raises the event. Bind must run before the state is restored, as
 * LoadState writes into the bound pieces.
 */
#include "game/puzzles/DressingGnomes.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "game/logic/DialogRole.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/MoveHint.h"
#include "game/puzzles/PuzzleToolkit.h"

namespace {

constexpr const char* kHats[] = {"cap", "chef_hat", "helmet"};
// -1 is no place: the hats start off the gnomes, hidden until PutHat takes them from the
// inventory.
constexpr int kHatStart[] = {-1, -1, -1};
constexpr const char* kClothes[] = {"frock", "apron", "overalls"};
// The clothes start mixed up: the frock on the third gnome, and so on.
constexpr int kClothesStart[] = {2, 0, 1};
constexpr const char* kHeadAreas[] = {"c_head_left", "c_head_center", "c_head_right"};
constexpr int kGnomeCount = 3;
// Values a piece writes into the saved state.
constexpr size_t kValuesPerPiece = 3;
constexpr const char* kShow = "show";
constexpr const char* kHide = "hide";

}  // namespace

HcL2Gnomes::HcL2Gnomes(const std::string& name, cGameObject* parent) : cHardcodeObject(name, parent) {
    // Listed in the order of kHats, because HatOfItem uses a hat's number as the index here.
    m_hatItems = {"vx_cap", "vx_chef_hat", "vx_helmet"};
    m_clothSound.SetByName("cloth");
    m_swapSound.SetByName("shur-shur");
    m_takeSound.SetByName("take_cloth2");
    m_clickSound.SetByName("click");
}

HcL2Gnomes::~HcL2Gnomes() = default;

// The visibility of the head's area is the only record of whether the head is free. Code that puts
// a hat on or takes one off must switch it.
bool HcL2Gnomes::IsHeadFree(int head) const {
    return head >= 0 && head < static_cast<int>(m_heads.size()) &&
           m_heads[static_cast<size_t>(head)].area->GetProperties().IsVisible();
}

// Clothes are placed by the bodies and hats by the heads. A place outside the row, -1 included,
// gives null, which PositionPiece and LoadState rely on.
cGameObject* HcL2Gnomes::PlaceObject(eGroup group, int place) const {
    if (group == gClothes)
        return place >= 0 && place < static_cast<int>(m_bodies.size()) ? m_bodies[static_cast<size_t>(place)]
                                                                       : nullptr;
    return place >= 0 && place < static_cast<int>(m_heads.size()) ? m_heads[static_cast<size_t>(place)].head
                                                                  : nullptr;
}

void HcL2Gnomes::PositionPiece(sPiece& piece) {
    cGameObject* at = PlaceObject(piece.group, piece.place);
    if (!at)
        return;
    cMatrix local = piece.object->GetTransform().GetLocalMatrix();
    // Only the x and y shift is copied, so the piece keeps its own depth, turn and scale. The
    // values are local ones, so the piece and its place need parents with the same transform to
    // line up.
    local.m[12] = at->GetTransform().GetLocalMatrix().m[12];
    local.m[13] = at->GetTransform().GetLocalMatrix().m[13];
    piece.object->GetTransform().SetLocalMatrix(local);
}

void HcL2Gnomes::AddPieces(eGroup group, const char* const* names, const int* places, int count) {
    cGameObject* root = PuzzleSearchRoot(this, m_location);
    for (int i = 0; i < count; ++i) {
        cGameObject* object = root->GetNode().FindDescendant(names[i]);
        cGameObject* light = root->GetNode().FindDescendant(std::string(names[i]) + "_light");
        // The first missing object or light ends the whole group, so the pieces after it are not
        // added either.
        if (!object || !light)
            return;
        light->GetProperties().SetVisible(false);
        sPiece piece;
        piece.object = object;
        piece.light = light;
        piece.place = places[i];
        piece.number = i;
        piece.group = group;
        // A start place of 0 or more means the piece is already worn; the others are posed hidden.
        piece.placed = places[i] >= 0;
        if (piece.placed)
            PositionPiece(piece);
        else
            PosePartAtEnd(object, kHide);
        m_pieces.push_back(piece);
    }
}

void HcL2Gnomes::Bind() {
    cGameObject* root = PuzzleSearchRoot(this, m_location);
    m_pieces.clear();
    m_bodies.clear();
    m_gnomeAreas.clear();
    m_heads.clear();
    // Bodies count from 0 and click areas from 1, but both lists start at index 0, so one index
    // means the same gnome in both and in m_heads. The lists must be filled before AddPieces,
    // which positions the clothes by them.
    root->GetNode().CollectNumberedDescendants(m_bodies, "body_", 0);
    root->GetNode().CollectNumberedDescendants(m_gnomeAreas, "c_gnomclick", 1);
    for (int i = 0; i < kGnomeCount; ++i) {
        sHead head;
        head.area = root->GetNode().FindDescendant(kHeadAreas[i]);
        head.head = root->GetNode().FindDescendant("head_" + std::to_string(i));
        // Stopping at the first gap keeps each head's index equal to its number.
        if (!head.area || !head.head)
            break;
        m_heads.push_back(head);
    }
    AddPieces(gHat, kHats, kHatStart, kGnomeCount);
    // The clothes follow the hats in the table even when a hat is missing.
    while (m_pieces.size() < static_cast<size_t>(kGnomeCount))
        m_pieces.push_back(sPiece{});
    AddPieces(gClothes, kClothes, kClothesStart, kGnomeCount);
    // Pieces missing from the scene leave no gap to index through.
    std::erase_if(m_pieces, [](const sPiece& piece) { return !piece.object; });
}

void HcL2Gnomes::OnEnter() {
    if (!m_bound) {
        Bind();
        m_bound = true;
    }
    RestoreStateVariable();
}

void HcL2Gnomes::OnLeave() {
    // The selection is not part of the saved state, so its light is put out before leaving.
    Deselect();
    SaveStateVariable();
}

int HcL2Gnomes::HatOfItem(const std::string& item) const {
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const sPiece& piece = m_pieces[i];
        if (piece.group == gHat && piece.number < static_cast<int>(m_hatItems.size()) &&
            m_hatItems[static_cast<size_t>(piece.number)] == item)
            return static_cast<int>(i);
    }
    return -1;
}

void HcL2Gnomes::PutHat(const std::string& item, int head) {
    // An item that is no hat gives -1 and nothing happens: it stays in the inventory.
    const int hat = HatOfItem(item);
    if (hat < 0 || head < 0 || head >= static_cast<int>(m_heads.size()))
        return;
    // Hiding the area marks the head as taken for IsHeadFree and stops it from being clicked as an
    // empty one.
    m_heads[static_cast<size_t>(head)].area->GetProperties().SetVisible(false);
    sPiece& piece = m_pieces[static_cast<size_t>(hat)];
    piece.place = head;
    piece.placed = true;
    PositionPiece(piece);
    PlayPartAnimation(piece.object, kShow);
    m_phase = phAppearing;
    GetRole<cInventoryRole>().RemoveItem(item, 1);
    PlayPuzzleSound(m_clothSound);
    SaveStateVariable();
}

// The first free head beside head, to the right and then to the left
// (wrapping round the row).
bool HcL2Gnomes::PutHatBeside(const std::string& item, int head) {
    const int count = static_cast<int>(m_heads.size());
    if (count == 0)
        return false;
    for (const int side : {1, -1}) {
        // Adding count keeps the remainder from going negative: with three heads, head 0 gives 1
        // on the right and (0 - 1 + 3) % 3 = 2 on the left.
        const int beside = (head + side + count) % count;
        if (IsHeadFree(beside)) {
            PutHat(item, beside);
            return true;
        }
    }
    return false;
}

void HcL2Gnomes::SwapPieces(int a, int b) {
    sPiece& first = m_pieces[static_cast<size_t>(a)];
    sPiece& second = m_pieces[static_cast<size_t>(b)];
    PosePartAtEnd(first.object, kHide);
    PosePartAtEnd(second.object, kHide);
    // The places change hands while both pieces are posed hidden, then each is shown at its new
    // spot. Two swapped hats leave the same two heads taken, so no head area needs switching.
    std::swap(first.place, second.place);
    PositionPiece(first);
    PositionPiece(second);
    PlayPartAnimation(first.object, kShow);
    PlayPartAnimation(second.object, kShow);
    PlayPuzzleSound(m_swapSound);
    m_phase = phAppearing;
    SaveStateVariable();
}

// An earlier selection's light is not put out here, so callers use Deselect first when something
// is selected.
void HcL2Gnomes::Select(int piece) {
    m_selected = piece;
    m_pieces[static_cast<size_t>(piece)].light->GetProperties().SetVisible(true);
    PlayPuzzleSound(m_takeSound);
}

void HcL2Gnomes::Deselect() {
    if (m_selected >= 0)
        m_pieces[static_cast<size_t>(m_selected)].light->GetProperties().SetVisible(false);
    m_selected = -1;
}

int HcL2Gnomes::GnomeUnderMouse() const {
    for (size_t k = 0; k < m_gnomeAreas.size(); ++k) {
        if (m_gnomeAreas[k]->HitTestOwnModel())
            return static_cast<int>(k);
    }
    return -1;
}

void HcL2Gnomes::HandleMouse() {
    if (m_phase != phWaiting || !LeftButtonWentDown())
        return;
    const std::string item = GetRole<cInventoryRole>().GetSelectedName();
    // An item in hand is dealt with before anything else, so with a hat selected from the
    // inventory a click cannot select or swap pieces.
    if (!item.empty()) {
        Deselect();
        const int k = GnomeUnderMouse();
        if (k < 0)
            return;
        // The clicked gnome's own head comes first, then the one to its left, then PutHatBeside.
        // For gnome 2 with its head taken, head 1 is tried and then head 0, which the row wraps
        // round to.
        if (IsHeadFree(k))
            PutHat(item, k);
        else if (k >= 1 && IsHeadFree(k - 1))
            PutHat(item, k - 1);
        else
            PutHatBeside(item, k);
        return;
    }
    for (size_t h = 0; h < m_heads.size(); ++h) {
        if (!IsHeadFree(static_cast<int>(h)) || !m_heads[h].area->HitTestOwnModel())
            continue;
        if (m_selected >= 0 && m_pieces[static_cast<size_t>(m_selected)].group == gHat) {
            sPiece& hat = m_pieces[static_cast<size_t>(m_selected)];
            // The head the hat leaves becomes free before the new one is taken; without this it
            // would stay marked as taken with no hat on it.
            if (hat.place >= 0 && hat.place < static_cast<int>(m_heads.size()))
                m_heads[static_cast<size_t>(hat.place)].area->GetProperties().SetVisible(true);
            m_heads[h].area->GetProperties().SetVisible(false);
            hat.light->GetProperties().SetVisible(false);
            hat.place = static_cast<int>(h);
            PositionPiece(hat);
            PlayPuzzleSound(m_swapSound);
            PlayPartAnimation(hat.object, kShow);
            m_phase = phAppearing;
            // The light is already out, so the index is cleared directly.
            m_selected = -1;
            SaveStateVariable();
        } else {
            PlayPuzzleSound(m_clickSound);
            // A click on a free head with no hat selected only brings a remark, and not over one
            // being spoken. A selected piece of clothing stays selected.
            if (!GetRole<cDialogRole>().IsHeroineSpeaking())
                GetRole<cScreenFlowRole>().SayHeroinePhrase("puzzles", "gnome");
        }
        return;
    }
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const sPiece& piece = m_pieces[i];
        // Pieces not placed are skipped, so a hat still in the inventory cannot be clicked on the
        // scene.
        if (!piece.placed || !piece.object->HitTestOwnModel())
            continue;
        const int clicked = static_cast<int>(i);
        if (m_selected < 0) {
            Select(clicked);
        } else if (m_selected == clicked) {
            Deselect();
        } else if (m_pieces[static_cast<size_t>(m_selected)].group == piece.group) {
            // Deselect resets m_selected, so the index is kept for the swap.
            const int selected = m_selected;
            Deselect();
            SwapPieces(selected, clicked);
        } else {
            // A hat and a piece of clothing cannot trade places, so the selection moves to the
            // clicked piece.
            Deselect();
            Select(clicked);
        }
        return;
    }
}

// The starting clothes at 2, 0, 1 take two swaps: frock with apron gives 0, 2, 1, and apron with
// overalls gives 0, 1, 2. A hat not yet worn has place -1 and so holds the solution back. An empty
// table does not count as solved.
bool HcL2Gnomes::IsSolvedPlacement() const {
    if (m_pieces.empty())
        return false;
    for (const sPiece& piece : m_pieces) {
        if (piece.place != piece.number)
            return false;
    }
    return true;
}

void HcL2Gnomes::Update(float dt) {
    // The placement is tested once, as the clip ends, so the last piece is seen in place before
    // the event is raised.
    if (m_phase == phAppearing && !IsAnimationPlaying(this, kShow)) {
        m_phase = phWaiting;
        if (IsSolvedPlacement()) {
            // The phase has to change before the save, since SaveState writes the solved mark from
            // it.
            m_phase = phSolved;
            SaveStateVariable();
            RaiseLocationEvent(m_location, kDoneEvent);
        }
    }
    cHardcodeObject::Update(dt);
}

bool HcL2Gnomes::IsMouseOver() {
    return m_phase == phWaiting && GnomeUnderMouse() >= 0;
}

void HcL2Gnomes::GetCursorName(std::string& cursor) {
    for (size_t h = 0; h < m_heads.size(); ++h) {
        if (IsHeadFree(static_cast<int>(h)) && m_heads[h].area->HitTestOwnModel()) {
            GetFingerCursor(cursor);
            return;
        }
    }
    for (const sPiece& piece : m_pieces) {
        if (piece.placed && piece.object->HitTestOwnModel()) {
            GetFingerCursor(cursor);
            return;
        }
    }
    cursor = "cursor";
}

bool HcL2Gnomes::ShowHint() {
    if (m_phase != phWaiting)
        return false;
    for (const sPiece& piece : m_pieces) {
        // Hats waiting in the inventory are passed over, so the hint shows the first worn piece
        // that is wrong. With the starting clothes that is the frock, sent from body 2 to body 0.
        if (!piece.placed || piece.place == piece.number)
            continue;
        ShowMoveHint(piece.object, PlaceObject(piece.group, piece.number), 0.5f);
        return true;
    }
    return false;
}

void HcL2Gnomes::SaveState(std::string& out) {
    out = m_phase == phSolved ? "*," : "";
    for (size_t i = 0; i < m_pieces.size(); ++i) {
        const sPiece& piece = m_pieces[i];
        // The third value tells about the head with the hat's own number, not the head it sits on.
        // A cap on head 1 with head 0 free is saved as "1,true,true,".
        const bool headFree = piece.group == gHat && IsHeadFree(piece.number);
        out += std::to_string(piece.place) + "," + (piece.placed ? "true" : "false") + "," +
               (headFree ? "true" : "false") + ",";
    }
}

void HcL2Gnomes::LoadState(const std::string& text) {
    if (text.empty())
        return;
    // The limit is three values for each bound piece, 18 for a full set of six, because the loop
    // below indexes m_pieces by group.
    const sSavedFields saved = ReadSavedFields(GetName(), text, kValuesPerPiece * m_pieces.size());
    m_phase = saved.solved ? phSolved : phWaiting;
    // Only whole groups are read: 17 values give five pieces and leave two values over.
    const size_t groups = saved.fields.size() / kValuesPerPiece;
    if (saved.fields.size() % kValuesPerPiece != 0)
        LOG_WARNING("gnomes %s: the save ends in a piece of %zu values; it is ignored", GetName().c_str(),
                    saved.fields.size() % kValuesPerPiece);
    for (size_t i = 0; i < groups; ++i) {
        const std::string* values = &saved.fields[i * kValuesPerPiece];
        sPiece& piece = m_pieces[i];
        int place = StringToInt(values[0]);
        bool placed = ToBool(values[1]);
        // A place no gnome has leaves the piece off the gnomes.
        if (placed && !PlaceObject(piece.group, place)) {
            LOG_WARNING("gnomes %s: saved place %d of %s is no place; it is left off", GetName().c_str(),
                        place, piece.object->GetName().c_str());
            placed = false;
            place = -1;
        }
        piece.place = place;
        piece.placed = placed;
        if (placed) {
            PositionPiece(piece);
            // The piece is posed at the end of the clip instead of playing it, so a restored scene
            // stands still and takes clicks at once unless solved.
            PosePartAtEnd(piece.object, kShow);
        } else {
            PosePartAtEnd(piece.object, kHide);
        }
        // Hats come first in the table, so a hat's index is also the number of the head its third
        // value was saved for.
        if (i < m_heads.size())
            m_heads[i].area->GetProperties().SetVisible(ToBool(values[2]));
    }
}
