/*
 * Runs a stacking puzzle in which numbered pirates jump between barrels and one another's heads.
 * One click picks a pirate; the next, on a barrel or a lower-numbered pirate, builds the flight as
 * an animation track and at once rewrites who stands where, so the records describe the landing
 * while the flight is still drawn. Update plays the track and, once it has stopped, turns a
 * completed stack into a cut rope and finally into the result. Clicks are refused while the track
 * plays.
 */
#include "game/minigames/PiratesMinigame.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/FormQueries.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/logic/GameHelpers.h"
#include "game/minigames/BoardMoves.h"

#include <cmath>

namespace {

constexpr const char* kPiratesLightOn = "light_on";
constexpr const char* kPiratesLightOff = "light_off";
constexpr const char* kPiratesFinger = "finger";
constexpr const char* kPiratesCutFirst = "cut1";
constexpr const char* kPiratesCutLast = "cut2";
constexpr const char* kPiratesLamp = "lamp";
// Where each pirate starts: the barrel number under pirates 1 to 3.
constexpr int kPiratesStartSeats[] = {2, 3, 1};
// The flight: a key every 5 ms for 90 steps of a hundredth of the way, the
// landing at 0.5 s; in front of the scene at this depth.
constexpr int kJumpSteps = 90;
constexpr float kJumpStepSeconds = 0.005f;
constexpr float kJumpDepth = -100.0f;
// The top of the flight lies this far below "lamp1".
constexpr float kJumpTopBelowLamp = 100.0f;
// Closer than this in x the three points of the parabola make none.
constexpr float kMinJumpWidth = 0.001f;

}  // namespace

cPiratesMinigame::cPiratesMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent),
      m_ropeSound("rope_cut2"),
      m_landSound("take_wood"),
      m_clickSound("plastic_put") {
    BindPirates();
    m_winSound.SetByName("show_score");
}

cPiratesMinigame::~cPiratesMinigame() = default;

// In seat, carried, occupant and number, pirates and barrels count from 1 and 0 means none; the
// vectors and the click methods count from 0. So barrel 2 is m_barrels[1].
void cPiratesMinigame::BindPirates() {
    const cObjectNode& node = GetNode();
    for (const auto& found : FindNumberedParts(this, {"pirate", "pirate#_parent", "pirate#_click"})) {
        sPirate pirate;
        pirate.pirate = found[0];
        pirate.parent = found[1];
        pirate.click = found[2];
        m_pirates.push_back(pirate);
    }
    for (cGameObject* barrel : FindNumberedRun(this, "barrel"))
        m_barrels.push_back({barrel, 0, static_cast<int>(m_barrels.size()) + 1});
    m_lamp1 = node.FindDescendant("lamp1");
    m_lamp2 = node.FindDescendant("lamp2");
    m_rope2 = node.FindDescendant("rope02");
    m_rope1 = node.FindDescendant("rope01");
    // The placing loop indexes both vectors by the fixed start table, so any other count has to
    // leave here, with seats and occupants still 0.
    const size_t expected = std::size(kPiratesStartSeats);
    if (m_pirates.size() != expected || m_barrels.size() != expected) {
        LOG_WARNING(
            "mini-game %s: %zu pirates and %zu barrels where the game needs %zu of each; they stay "
            "unplaced",
            GetName().c_str(), m_pirates.size(), m_barrels.size(), expected);
        return;
    }
    for (size_t i = 0; i < expected; ++i) {
        m_pirates[i].seat = kPiratesStartSeats[i];
        m_barrels[static_cast<size_t>(kPiratesStartSeats[i] - 1)].occupant = static_cast<int>(i) + 1;
    }
    if (!m_lamp1)
        LOG_WARNING("mini-game %s: no \"lamp1\"; the pirates jump without height", GetName().c_str());
}

void cPiratesMinigame::Select(int pirate, bool selected) {
    SetAnimation(m_pirates[static_cast<size_t>(pirate)].parent,
                 selected ? kPiratesLightOn : kPiratesLightOff);
}

// The barrel's local position becomes the target of the pirate's parent unchanged, so the two have
// to share one parent space. A taken barrel keeps the selection. Stacks are not checked, since a
// pirate landing on a free barrel stands there alone.
bool cPiratesMinigame::ClickBarrel(int barrel) {
    if (!IsInputOpen() || m_selected < 0 || barrel < 0 || barrel >= GetBarrelCount())
        return false;
    sBarrel& entry = m_barrels[static_cast<size_t>(barrel)];
    if (entry.occupant != 0)
        return false;
    Select(m_selected, false);
    const cVector3 top = LocalPosition(*entry.barrel);
    StartJump(top.x, top.y, entry.number);
    entry.occupant = m_selected + 1;
    m_selected = -1;
    return true;
}

// A higher-numbered selection jumps onto the clicked pirate, the same one is dropped, a lower one
// gives way. With pirate 3 selected, a click on pirate 1 starts a jump; with pirate 1 selected, a
// click on pirate 3 selects pirate 3.
bool cPiratesMinigame::ClickPirate(int pirate) {
    if (!IsInputOpen() || pirate < 0 || pirate >= GetPirateCount())
        return false;
    sPirate& clicked = m_pirates[static_cast<size_t>(pirate)];
    // A pirate with another on its shoulders stays where it is.
    if (clicked.carried != 0)
        return false;
    PlaySound(m_clickSound);
    if (m_selected < 0) {
        Select(pirate, true);
        m_selected = pirate;
        return true;
    }
    Select(m_selected, false);
    if (m_selected > pirate) {
        // Onto the clicked pirate's head, in its parent's space.
        const cVector3 head =
            Vec3Transform(LocalPosition(*clicked.pirate), clicked.parent->GetTransform().GetLocalMatrix());
        StartJump(head.x, head.y, clicked.seat);
        clicked.carried = m_selected + 1;
        m_selected = -1;
        CheckStacks();
    } else if (m_selected == pirate) {
        m_selected = -1;
    } else {
        Select(pirate, true);
        m_selected = pirate;
    }
    return true;
}

// An occupied barrel shows the finger but refuses the press, which then goes on to the pirates; a
// press that started a jump ends there.
std::string cPiratesMinigame::HandleBoardInput() {
    std::string cursor;
    if (IsInputOpen()) {
        const bool press = WidgetInputWentDown(kInputCodeMouseLeft);
        bool jumped = false;
        for (int b = 0; b < GetBarrelCount() && m_selected >= 0; ++b) {
            if (!m_barrels[static_cast<size_t>(b)].barrel->HitTestModel())
                continue;
            cursor = kPiratesFinger;
            if (press && ClickBarrel(b)) {
                jumped = true;
                break;
            }
        }
        for (int p = 0; p < GetPirateCount() && !jumped; ++p) {
            if (!m_pirates[static_cast<size_t>(p)].click->HitTestModel())
                continue;
            cursor = kPiratesFinger;
            if (press)
                ClickPirate(p);
            break;
        }
    }
    return cursor;
}

// Erases the jumper's old place, so callers record the new holder afterwards and clear m_selected,
// which is read here, last. Changing one seat is enough because a selected pirate carries nobody.
void cPiratesMinigame::StartJump(float x, float y, int seat) {
    const int s = m_selected;
    BuildJumpArc(m_pirates[static_cast<size_t>(s)].parent, x, y);
    for (sPirate& pirate : m_pirates) {
        if (pirate.carried == s + 1) {
            pirate.carried = 0;
            break;
        }
    }
    for (sBarrel& barrel : m_barrels) {
        if (barrel.occupant == s + 1) {
            barrel.occupant = 0;
            break;
        }
    }
    m_pirates[static_cast<size_t>(s)].seat = seat;
    m_state = ePiratesPhase::Jumping;
}

void cPiratesMinigame::BuildJumpArc(cGameObject* object, float tx, float ty) {
    const cMatrix start = object->GetTransform().GetLocalMatrix();
    const float x0 = start.m[12], y0 = start.m[13], z0 = start.m[14];
    const float xm = 0.5f * (x0 + tx);
    const float ym = (m_lamp1 ? LocalPosition(*m_lamp1).y : std::fmax(y0, ty)) - kJumpTopBelowLamp;
    // The parabola through the start, the top and the landing, in Lagrange's
    // form. Without horizontal distance the three points make no parabola:
    // the flight then goes straight from the start to the landing.
    const bool straight = !(std::fabs(tx - x0) > kMinJumpWidth);
    // Each term gives its own point's height there and 0 at the other two. From (0, 0) to (100, 0)
    // with ym 50, x = 25 gives 50 * 25 * (-75) / (50 * (-50)) = 37.5.
    const auto height = [&](float x, float share) {
        if (straight)
            return y0 + (ty - y0) * share;
        return y0 * (x - xm) * (x - tx) / ((x0 - xm) * (x0 - tx)) +
               ym * (x - x0) * (x - tx) / ((xm - x0) * (xm - tx)) +
               ty * (x - x0) * (x - xm) / ((tx - x0) * (tx - xm));
    };
    m_jump.Clear();
    m_jump.m_object = object;
    m_jump.m_transformMode = 1;
    // The last of these keys, i = 89, has share 0.89 at 0.445 s; the landing covers the remaining
    // 0.11 in 0.055 s, the same pace. Only the landing key brings back the depth z0.
    for (int i = 0; i < kJumpSteps; ++i) {
        const float share = static_cast<float>(i) / 100.0f;
        const float x = x0 + share * (tx - x0);
        cMatrix key = start;
        key.PutTranslation(cVector3(x, height(x, share), kJumpDepth));
        m_jump.m_keys.emplace_back(static_cast<float>(i) * kJumpStepSeconds, key);
    }
    cMatrix landing = start;
    landing.PutTranslation(cVector3(tx, ty, z0));
    m_jump.m_keys.emplace_back(kJumpSeconds, landing);
    m_jump.m_playing = true;
    m_jump.Update(0.0f);
}

// Equal seats mean one full stack, because a pirate takes the seat of the one it lands on. This
// runs as the jump starts, ahead of the landing; the test for 0 keeps a rebuilt stack from cutting
// its rope again.
void cPiratesMinigame::CheckStacks() {
    bool onFirst = !m_pirates.empty();
    bool onLast = !m_pirates.empty();
    for (const sPirate& pirate : m_pirates) {
        onFirst = onFirst && pirate.seat == 1;
        onLast = onLast && pirate.seat == GetBarrelCount();
    }
    if (onFirst && m_stackOnFirst == 0)
        m_stackOnFirst = 1;
    if (onLast && m_stackOnLast == 0)
        m_stackOnLast = 1;
}

// Pirate 1 can stand on no other pirate, so it is the bottom of a full stack and its seat names
// the barrel.
void cPiratesMinigame::Finish() {
    const bool lastOnLast = !m_pirates.empty() && m_pirates[0].seat == GetBarrelCount();
    WinWith(lastOnLast ? kLastStackOnLast : kLastStackOnFirst);
}

void cPiratesMinigame::OnSkip() {
    SetResult(kLastStackOnLast);
}

void cPiratesMinigame::Update(float dt) {
    m_jump.Update(dt);
    if (!m_jump.IsPlaying()) {
        if (m_state == ePiratesPhase::Jumping) {
            m_state = ePiratesPhase::Ready;
            PlaySound(m_landSound);
        }
        // Tested before the cuts below, so a rope cut in this call is first looked at in the next
        // one. The names cross: "cut1" is awaited on "rope02", "cut2" on "rope01".
        if (m_stackOnFirst == 2 && m_stackOnLast == 2 && m_state != ePiratesPhase::Finished &&
            !IsAnimationPlaying(m_rope2, kPiratesCutFirst) && !IsAnimationPlaying(m_rope1, kPiratesCutLast)) {
            m_state = ePiratesPhase::Finished;
            Finish();
        }
        // Inside the stopped-track branch, so the rope waits for the last pirate to land.
        if (m_stackOnFirst == 1) {
            PlaySound(m_ropeSound);
            m_stackOnFirst = 2;
            SetAnimation(this, kPiratesCutFirst);
            SetAnimation(m_lamp1, kPiratesLamp);
        }
        if (m_stackOnLast == 1) {
            PlaySound(m_ropeSound);
            m_stackOnLast = 2;
            SetAnimation(this, kPiratesCutLast);
            SetAnimation(m_lamp2, kPiratesLamp);
        }
    }
    cHardcodeForm::Update(dt);
}
