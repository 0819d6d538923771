/*
 * Plays the board's moves as flights of scene objects and turns clicks into moves. A click selects
 * an animal or starts a flight; the board itself changes when the flight ends, in Update, which
 * then asks it for threats and for the solution. A threatened animal waits out the attack and
 * flies back by the same route with its ends swapped. Input is taken in the idle phase alone, so
 * the board cannot change under a running flight.
 */
#include "game/minigames/SafeMinigame.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/FormQueries.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneTreeUtils.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/logic/GameHelpers.h"

namespace {

constexpr const char* kSafeLightOn = "light_on";
constexpr const char* kSafeLightOff = "light_off";
constexpr const char* kSafeAttack = "attack";
constexpr const char* kSafeFinger = "finger";

void SwitchLight(cGameObject* object, bool on) {
    if (object)
        SwitchObjectAnimation(object, on ? kSafeLightOff : kSafeLightOn, on ? kSafeLightOn : kSafeLightOff,
                              false);
}

}  // namespace

cSafeMinigame::cSafeMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent), m_catSound("murr"), m_birdSound("flap3"), m_hissSound("cat_hissing") {
    const cObjectNode& node = GetNode();
    for (int i = 0; i < cSafeBoard::kPlateCount; ++i) {
        sPlateEntry& entry = m_plates[static_cast<size_t>(i)];
        entry.plate = node.FindDescendant(NumberedPartName("plate##", i));
        entry.click = node.FindDescendant(NumberedPartName("click##", i));
        entry.light = node.FindDescendant(NumberedPartName("light##", i));
        if (!entry.plate || !entry.click)
            LOG_WARNING("mini-game %s: plate %d lacks its plate or click area", name.c_str(), i);
    }
    // The indexes have to follow the board's numbering, cats first: "bird00" becomes animal 3.
    for (int i = 0; i < 3; ++i) {
        m_animals[static_cast<size_t>(i)] = node.FindDescendant(NumberedPartName("cat##", i));
        m_animals[static_cast<size_t>(i + 3)] = node.FindDescendant(NumberedPartName("bird##", i));
    }
    for (size_t i = 0; i < m_animals.size(); ++i)
        if (!m_animals[i])
            LOG_WARNING("mini-game %s: animal %zu is missing; it cannot be moved", name.c_str(), i);
    m_winSound.SetByName("show_score");
}

cSafeMinigame::~cSafeMinigame() {
    // The track points at an animal of the tree; it may not play on.
    m_move.m_object = nullptr;
}

cGameObject* cSafeMinigame::AnimalObjectAt(int plate) const {
    const int animal = m_board.GetAnimalAt(plate);
    return animal == cSafeBoard::kNone ? nullptr : m_animals[static_cast<size_t>(animal)];
}

// Works out what to light from m_selected and the board as they are now. Switch off before
// changing either, or the lamps of the old selection stay lit.
void cSafeMinigame::SwitchSelection(bool on) {
    if (m_selected == cSafeBoard::kNone)
        return;
    SwitchLight(AnimalObjectAt(m_selected), on);
    for (int neighbour : m_board.GetNeighbours(m_selected))
        if (m_board.GetAnimalAt(neighbour) == cSafeBoard::kNone)
            SwitchLight(m_plates[static_cast<size_t>(neighbour)].light, on);
}

bool cSafeMinigame::ClickPlate(int plate) {
    if (m_state != eSafePhase::Idle || IsFinished() || plate < 0 || plate >= cSafeBoard::kPlateCount)
        return false;
    const int animal = m_board.GetAnimalAt(plate);
    if (animal != cSafeBoard::kNone) {
        SwitchSelection(false);
        // Clicking the selected animal again drops it; the call below then finds no selection and
        // lights nothing.
        m_selected = plate == m_selected ? cSafeBoard::kNone : plate;
        SwitchSelection(true);
        return true;
    }
    if (m_selected == cSafeBoard::kNone || !m_board.AreNeighbours(m_selected, plate))
        return false;
    // The plate is empty at this point, so being a neighbour makes the move legal. The board still
    // has the animal on its old plate, where this line and StartMove look it up.
    const int moving = m_board.GetAnimalAt(m_selected);
    SwitchSelection(false);
    m_state = eSafePhase::Moving;
    StartMove(m_selected, plate);
    PlaySound(cSafeBoard::KindOf(moving) == eSafeKind::Cat ? m_catSound : m_birdSound);
    m_selected = cSafeBoard::kNone;
    return true;
}

std::string cSafeMinigame::HandleBoardInput() {
    // While an animal moves, attacks or walks back, the plates take no
    // clicks.
    if (m_state != eSafePhase::Idle)
        return {};
    int hovered = cSafeBoard::kNone;
    for (int i = 0; i < cSafeBoard::kPlateCount; ++i) {
        cGameObject* click = m_plates[static_cast<size_t>(i)].click;
        if (click && click->HitTestModel()) {
            hovered = i;
            break;
        }
    }
    if (hovered != cSafeBoard::kNone) {
        // The same conditions under which an idle ClickPlate accepts a press, so the finger shows
        // just where a click does something.
        const bool takesPress =
            m_board.GetAnimalAt(hovered) != cSafeBoard::kNone ||
            (m_selected != cSafeBoard::kNone && m_board.AreNeighbours(m_selected, hovered));
        if (takesPress) {
            if (WidgetInputWentDown(kInputCodeMouseLeft))
                ClickPlate(hovered);
            return kSafeFinger;
        }
    }
    return {};
}

// The two plates are noted before the objects are checked, so Update can still carry out the move
// on the board when an object is missing and there is no flight to show.
void cSafeMinigame::StartMove(int from, int to) {
    m_move.Clear();
    m_from = from;
    m_to = to;
    cGameObject* animal = AnimalObjectAt(from);
    cGameObject* target = m_plates[static_cast<size_t>(to)].plate;
    if (!animal || !target)
        return;
    m_move.m_object = animal;
    m_move.m_worldSpace = true;
    const cMatrix start = animal->GetTransform().GetWorldMatrix();
    cMatrix end = start;
    const cMatrix& at = target->GetTransform().GetWorldMatrix();
    // Takes the plate's x and y in world space and leaves the animal its own depth and rotation.
    end.m[12] = at.m[12];
    end.m[13] = at.m[13];
    m_move.m_keys.emplace_back(0.0f, start);
    m_move.m_keys.emplace_back(kMoveSeconds, end);
    m_move.m_playing = true;
}

void cSafeMinigame::Update(float dt) {
    switch (m_state) {
    case eSafePhase::Moving:
        m_move.Update(dt);
        if (!m_move.IsPlaying()) {
            // The board has to move first, because ThreatsAt looks at the animal standing on m_to.
            m_board.Move(m_from, m_to);
            const std::vector<int> threats = m_board.ThreatsAt(m_to);
            if (!threats.empty()) {
                m_state = eSafePhase::Attack;
                for (int plate : threats)
                    SetAnimation(AnimalObjectAt(plate), kSafeAttack);
                SetAnimation(AnimalObjectAt(m_to), kSafeAttack);
                PlaySound(m_hissSound);
            } else if (m_board.IsSolved()) {
                m_state = eSafePhase::Solved;
                Win();
            } else {
                m_state = eSafePhase::Idle;
                m_from = m_to = cSafeBoard::kNone;
            }
        }
        break;
    case eSafePhase::Attack:
        if (!IsAnimationPlaying(AnimalObjectAt(m_to), kSafeAttack)) {
            // StartMove stores its arguments, so m_from and m_to trade places: a move from 4 to 3
            // becomes one from 3 to 4, and the Move in the next phase needs no special case.
            StartMove(m_to, m_from);
            m_state = eSafePhase::MovingBack;
        }
        break;
    case eSafePhase::MovingBack:
        m_move.Update(dt);
        if (!m_move.IsPlaying()) {
            // No threats are looked for here: this restores the position before the move, and a
            // position is left standing only when the moved animal has no opponent beside it. The
            // starting layout has none either.
            m_board.Move(m_from, m_to);
            m_state = eSafePhase::Idle;
            m_from = m_to = cSafeBoard::kNone;
        }
        break;
    default:
        break;
    }
    cHardcodeForm::Update(dt);
}
