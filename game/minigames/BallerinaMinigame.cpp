/*
 * Runs a puzzle in which figures are swapped in pairs until each stands on the place whose name
 * carries its id. The constructor pairs figures with places by distance and then applies a fixed
 * scramble. After that a click goes from HandleBoardInput to ClickFigure, which selects, deselects
 * or starts a swap, and Update advances the two glides and tests for the win when both have
 * stopped. m_slots holds which figure has which place, and m_swapping locks the board during a
 * glide.
 */
#include "game/minigames/BallerinaMinigame.h"

#include "core/Log.h"
#include "engine/scene/FormQueries.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/logic/GameHelpers.h"
#include "game/minigames/BoardMoves.h"

#include <cmath>

namespace {

// The length of this prefix and of kPlacePrefix is also written as a number where ids are cut from
// names (2 and 6 characters), so they have to change together.
constexpr const char* kFigurePrefix = "b_";
constexpr const char* kLightPrefix = "light_";
constexpr const char* kPlacePrefix = "place_";
constexpr const char* kBallerinaWinAnimation = "fin";
constexpr const char* kBallerinaWinSound = "l2_2_balerine_end";
constexpr const char* kBallerinaStartSound = "l2_2_balerine_start";
constexpr const char* kBallerinaClickSound = "plastic_put";
constexpr const char* kBallerinaFinger = "finger";
// The figure selected first glides in front of the other.
constexpr float kFrontDepth = -102.0f;
// Both depths are absolute, so a figure keeps the depth of its last swap until it is swapped
// again.
constexpr float kBackDepth = -100.0f;
// The fixed scramble: slot i takes the place first given to slot
// kScramble[i].
constexpr int kScramble[cBallerinaMinigame::kFigureCount] = {6, 3, 4, 5, 1, 0, 7, 2};

}  // namespace

cBallerinaMinigame::cBallerinaMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent), m_clickSound(kBallerinaClickSound), m_startSound(kBallerinaStartSound) {
    // Binding comes first, as the scramble permutes the places it finds.
    BindBallerinas();
    SetWinAnimation(kBallerinaWinAnimation);
    m_winSound.SetByName(kBallerinaWinSound);
    ScrambleBallerinas();
}

cBallerinaMinigame::~cBallerinaMinigame() {
    // The tracks point at figures of the tree; none may play on.
    m_moveA.m_object = nullptr;
    m_moveB.m_object = nullptr;
}

void cBallerinaMinigame::BindBallerinas() {
    for (cGameObject* child : ChildrenStartingWith(this, kFigurePrefix)) {
        sBallerinaSlot slot;
        slot.figure = child;
        // A figure named "b_3" gets the id "3", and its light is the child "light_3".
        slot.id = child->GetName().substr(2);
        slot.light = child->GetNode().FindChild(kLightPrefix + slot.id);
        if (slot.light) {
            slot.light->GetProperties().SetVisible(false);
            slot.light->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        }
        m_slots.push_back(slot);
    }
    for (cGameObject* child : ChildrenStartingWith(this, kPlacePrefix)) {
        m_places.push_back(child);
        const cMatrix& at = child->GetTransform().GetLocalMatrix();
        // Places choose in child order, and each takes the nearest figure that is still free, so
        // the result depends on that order. Distance is measured in x and y only (matrix elements
        // 12 and 13); depth plays no part. A place left over when the figures run out stays in
        // m_places without a figure.
        float best = 1e23f;
        sBallerinaSlot* nearest = nullptr;
        for (sBallerinaSlot& slot : m_slots) {
            if (slot.place)
                continue;
            const cMatrix& figure = slot.figure->GetTransform().GetLocalMatrix();
            const float distance = std::hypot(figure.m[12] - at.m[12], figure.m[13] - at.m[13]);
            if (distance < best) {
                best = distance;
                nearest = &slot;
            }
        }
        if (nearest)
            nearest->place = child;
    }
}

void cBallerinaMinigame::ScrambleBallerinas() {
    // The scramble is made for eight figures, each on a place of its own;
    // any other board stays as the model lays it out.
    if (m_slots.size() != static_cast<size_t>(kFigureCount)) {
        LOG_ERROR("mini-game %s: %zu figures where the scramble needs %d; the board stays unscrambled",
                  GetName().c_str(), m_slots.size(), kFigureCount);
        return;
    }
    // The places are copied out first because the last loop overwrites them while later slots
    // still need the old ones: slot 5 takes the place first given to slot 0, which by then holds
    // the one from slot 6.
    std::vector<cGameObject*> assigned;
    for (const sBallerinaSlot& slot : m_slots) {
        // The slots are all checked before a figure moves, so the board is either scrambled whole
        // or left untouched.
        if (!slot.place) {
            LOG_ERROR("mini-game %s: figure \"%s\" has no place; the board stays unscrambled",
                      GetName().c_str(), slot.id.c_str());
            return;
        }
        assigned.push_back(slot.place);
    }
    for (int i = 0; i < kFigureCount; ++i) {
        sBallerinaSlot& slot = m_slots[static_cast<size_t>(i)];
        slot.place = assigned[static_cast<size_t>(kScramble[i])];
        // The whole matrix is taken over, rotation and scale included, unlike in a swap, which
        // changes only the position.
        slot.figure->GetTransform().SetLocalMatrix(slot.place->GetTransform().GetLocalMatrix());
    }
    m_scrambled = true;
}

void cBallerinaMinigame::Show() {
    cHardcodeForm::Show();
    PlaySound(m_startSound);
}

std::string cBallerinaMinigame::GetPlaceIdOf(int slot) const {
    // The slot has to be a valid index. A place named "place_4" gives "4", and a figure without a
    // place gives an empty string.
    const cGameObject* place = m_slots[static_cast<size_t>(slot)].place;
    return place ? place->GetName().substr(6) : std::string();
}

bool cBallerinaMinigame::IsSolved() const {
    // Without this test the loop below would find no mismatch on an empty board and call it
    // solved.
    if (m_slots.empty())
        return false;
    for (const sBallerinaSlot& slot : m_slots)
        if (!slot.place || slot.place->GetName() != kPlacePrefix + slot.id)
            return false;
    return true;
}

int cBallerinaMinigame::HoveredSlot() const {
    // The figure's children are tested, not its own node. Where figures overlap, the one with the
    // lowest index wins.
    for (size_t i = 0; i < m_slots.size(); ++i)
        for (cGameObject* part : m_slots[i].figure->GetNode().GetChildren())
            if (part->HitTestModel())
                return static_cast<int>(i);
    return -1;
}

void cBallerinaMinigame::ShowLight(int slot, bool shown) {
    if (cGameObject* light = m_slots[static_cast<size_t>(slot)].light)
        light->GetProperties().SetVisible(shown);
}

// The first click selects a figure, a second on the same one clears the selection, and one on
// another figure swaps the two. A slot of -1, a click beside the figures, drops the selection. The
// result is true when the click had an effect.
bool cBallerinaMinigame::ClickFigure(int slot) {
    if (m_swapping || IsFinished() || slot >= GetFigureCount())
        return false;
    if (slot < 0) {
        if (m_selected < 0)
            return false;
        PlaySound(m_clickSound);
        ShowLight(m_selected, false);
        m_selected = -1;
        return true;
    }
    PlaySound(m_clickSound);
    if (m_selected < 0) {
        ShowLight(slot, true);
        m_selected = slot;
    } else if (m_selected == slot) {
        ShowLight(slot, false);
        m_selected = -1;
    } else {
        ShowLight(m_selected, false);
        SwapBallerinas(m_selected, slot);
        m_selected = -1;
    }
    return true;
}

std::string cBallerinaMinigame::HandleBoardInput() {
    // While two figures swap, the board takes no clicks.
    if (m_swapping)
        return {};
    const bool click = WidgetInputWentDown(kInputCodeMouseLeft);
    const int hovered = HoveredSlot();
    if (click)
        ClickFigure(hovered);
    // The hover was read before the click took effect, so the finger still shows in the frame that
    // starts a swap and goes with the next one.
    return hovered >= 0 ? kBallerinaFinger : "";
}

void cBallerinaMinigame::StartMove(cAnimationTrack& track, cGameObject* object, float x, float y, float z) {
    const cMatrix from = object->GetTransform().GetLocalMatrix();
    // The target begins as a copy of the current matrix, so the glide keeps rotation and scale.
    cMatrix to = from;
    to.PutTranslation(cVector3(x, y, z));
    StartGlide(track, object, from, to, kSwapSeconds);
}

void cBallerinaMinigame::SwapBallerinas(int a, int b) {
    sBallerinaSlot& first = m_slots[static_cast<size_t>(a)];
    sBallerinaSlot& second = m_slots[static_cast<size_t>(b)];
    const cMatrix& atA = first.figure->GetTransform().GetLocalMatrix();
    const cMatrix& atB = second.figure->GetTransform().GetLocalMatrix();
    // The coordinates are copied before either glide starts, so the second figure heads for where
    // the first one stood, not for where it has moved since.
    const float ax = atA.m[12], ay = atA.m[13];
    const float bx = atB.m[12], by = atB.m[13];
    StartMove(m_moveA, first.figure, bx, by, kFrontDepth);
    StartMove(m_moveB, second.figure, ax, ay, kBackDepth);
    m_swapping = true;
    // The places change hands at once, while the figures are still gliding. IsSolved can therefore
    // be true before the last swap has ended, which is why Update waits for both tracks.
    std::swap(first.place, second.place);
}

void cBallerinaMinigame::Update(float dt) {
    m_moveA.Update(dt);
    m_moveB.Update(dt);
    // m_swapping makes this run once per swap instead of at each Update at rest, so a win can only
    // follow a swap.
    if (m_swapping && !m_moveA.IsPlaying() && !m_moveB.IsPlaying()) {
        m_swapping = false;
        if (IsSolved())
            Win();
    }
    cHardcodeForm::Update(dt);
}
