/*
 * Runs a board of ten balls as plain place numbers, while the poses of resting and rolling balls
 * come from clips of one shared node, m_ballParent. Input picks up the ball in place 9 and drops
 * it into an inlet; the drop changes the places at once and gives each moved ball a roll, which
 * Update plays out frame by frame. When the rolls end the lamps are worked out again, and three
 * lit lamps or a won game send the black ball out. m_state gates the moves: drops and the lever
 * need Idle.
 */
#include "game/minigames/BallsMinigame.h"

#include "core/Log.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/SoundResource.h"
#include "engine/scene/ObjectManager.h"
#include "engine/scene/SceneResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/logic/GameHelpers.h"
#include "game/minigames/BoardMoves.h"

#include <algorithm>

namespace {

constexpr const char* kBallsStartClip = "start_game";
// Names two clips at the ending: one on the form, and one on "ball_parent" that serves as the
// black ball's roll.
constexpr const char* kBallsEndClip = "end";
constexpr const char* kBallsLeverClip = "down_level";
constexpr const char* kBallsFreeSlotClip = "move3_3_to_4";

// Ball to place at the start, and when solved (ball n in place n).
constexpr std::array<int, cBallsMinigame::kBallCount> kBallsFirstLayout = {4, 2, 9, 7, 5, 8, 0, 3, 6, 1};
constexpr std::array<int, cBallsMinigame::kBallCount> kBallsSolvedLayout = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

// The order of the rows fixes the ball indices: blue 0 to 2, red 3 to 5, gold 6 to 8, black 9.
// Both layouts, kBallsLamps and the ending roll count on it.
const struct {
    const char* node;
    int colour;
    int count;
} kBallsKinds[] = {
    {"ball_blue", cBallsMinigame::bcBlue, 3},
    {"ball_red", cBallsMinigame::bcRed, 3},
    {"ball_gold", cBallsMinigame::bcGold, 3},
    {"ball_black", cBallsMinigame::bcBlack, 1},
};

// The lamps in order: blue, red and gold, each lit when its three balls lie
// in its position of every level (places first to first + 2).
const struct {
    const char* clip;
    int firstBall;
    int firstPlace;
} kBallsLamps[] = {{"blue_lamp", 0, 0}, {"red_lamp", 3, 3}, {"gold_lamp", 6, 6}};

// A null object counts as not hit, so a model without a lever or free slot can still be asked
// about it.
bool BallsOver(cGameObject* object) {
    return object && object->HitTestModel();
}

}  // namespace

cBallsMinigame::cBallsMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent), m_clickSound("click") {
    m_winSound.SetByName("l5_3_mg_balls");
    const cObjectNode& node = GetNode();
    node.CollectNumberedDescendants(m_inlets, "hole_", 1);
    m_free = node.FindDescendant("free");
    m_ballParent = node.FindDescendant("ball_parent");
    m_lever = node.FindDescendant("lever");
    MakeBalls();
    if (!m_ballParent || m_inlets.size() != 3)
        LOG_WARNING("mini-game %s: %zu inlets%s; the balls need three and \"ball_parent\"", name.c_str(),
                    m_inlets.size(), m_ballParent ? "" : ", no \"ball_parent\"");
}

cBallsMinigame::~cBallsMinigame() = default;

// Several balls share one scene node where a colour has three. A ball whose object cannot be made
// is still added, with a null object, so that the indices stay fixed and m_balls reaches
// kBallCount, which the lamps and the ending require.
void cBallsMinigame::MakeBalls() {
    cResourceRef<cSceneResource> model(GetName());
    const cSceneNode* root = model ? model->GetRootNode() : nullptr;
    cObjectManager* objects = cObjectManager::IsCreated() ? cObjectManager::Instance() : nullptr;
    for (const auto& kind : kBallsKinds) {
        const cSceneNode* ballNode = root ? model->FindNode(kind.node, root) : nullptr;
        for (int k = 0; k < kind.count; ++k) {
            sBall ball;
            ball.colour = kind.colour;
            ball.object = ballNode && objects ? objects->CreateObjectFromNode(ballNode, this) : nullptr;
            if (ball.object) {
                ball.object->GetProperties().SetVisible(true);
                const std::vector<cGameObject*>& children = ball.object->GetNode().GetChildren();
                // The first child's offset inside the ball. A held ball is shifted back by it, so
                // that this child and not the ball's origin lies under the pointer; kHeldDepth
                // supplies the depth, hence z is dropped.
                if (!children.empty())
                    ball.home = LocalPosition(*children.front());
                ball.home.z = 0.0f;
            }
            m_balls.push_back(ball);
        }
    }
}

std::string cBallsMinigame::MoveName(int level, int from) {
    return "move" + std::to_string(level) + "_" + std::to_string(from) + "_to_" + std::to_string(from + 1);
}

// Uses "ball_parent" as a posing tool: it is put at the fraction of the clip and its local matrix
// is copied to the ball. The next call moves the same node again, so the copy has to follow at
// once.
void cBallsMinigame::PoseBall(int ball, const std::string& clip, float fraction) {
    cGameObject* object = m_balls[static_cast<size_t>(ball)].object;
    if (!m_ballParent || !object)
        return;
    ShowAnimationAt(m_ballParent, clip, fraction);
    object->GetTransform().SetLocalMatrix(m_ballParent->GetTransform().GetLocalMatrix());
}

// A ball on the board rests at the start of the clip that would roll it onwards: place 4 gives
// level 2, position 2, so "move2_2_to_3" at 0. The free slot has no onward clip, so the end of
// level 3's last clip stands for it. A ball without a place is left alone.
void cBallsMinigame::PoseAtRest(int ball) {
    const int place = m_balls[static_cast<size_t>(ball)].place;
    if (place == kFreeSlot)
        PoseBall(ball, kBallsFreeSlotClip, 1.0f);
    else if (place >= 0 && place < kFreeSlot)
        PoseBall(ball, MoveName(place % 3 + 1, place / 3 + 1), 0.0f);
}

void cBallsMinigame::SetLayout(const std::array<int, kBallCount>& places) {
    for (size_t b = 0; b < m_balls.size() && b < places.size(); ++b) {
        sBall& ball = m_balls[b];
        ball.place = places[b];
        // An unfinished roll is dropped, or AdvanceRolls would pull the ball off its new place.
        ball.roll.clear();
        ball.elapsed = 0.0f;
        PoseAtRest(static_cast<int>(b));
    }
}

// Without "ball_parent" the places are not set and stay kNone on a new form, so no ball can be
// taken. The state ends as Idle; callers that want another one set it afterwards.
void cBallsMinigame::ResetBalls() {
    m_held = kNone;
    if (m_ballParent)
        SetLayout(kBallsFirstLayout);
    m_state = eBallsPhase::Idle;
    UpdateLamps();
}

void cBallsMinigame::Show() {
    ResetBalls();
    cHardcodeForm::Show();
    SetAnimation(this, kBallsStartClip);
    // Set last, because ResetBalls has put the state to Idle.
    m_state = eBallsPhase::Opening;
}

// Only lays out the solved board. The next Update finds the game won and starts the black ball's
// exit from the free slot, where the solved layout puts it.
void cBallsMinigame::OnSkip() {
    if (m_ballParent)
        SetLayout(kBallsSolvedLayout);
    m_held = kNone;
    m_state = eBallsPhase::Idle;
    UpdateLamps();
}

int cBallsMinigame::BallAt(int place) const {
    for (size_t b = 0; b < m_balls.size(); ++b)
        if (m_balls[b].place == place)
            return static_cast<int>(b);
    return kNone;
}

bool cBallsMinigame::IsRolling() const {
    return std::any_of(m_balls.begin(), m_balls.end(), [](const sBall& ball) { return !ball.roll.empty(); });
}

// A lamp asks only that its three balls lie in its three places, in any order: balls 0, 1 and 2 in
// places 2, 0 and 1 light blue. With fewer than ten balls no lamp is lit.
void cBallsMinigame::UpdateLamps() {
    for (size_t lamp = 0; lamp < std::size(kBallsLamps); ++lamp) {
        bool lit = m_balls.size() == kBallCount;
        for (int k = 0; lit && k < 3; ++k) {
            const int place = m_balls[static_cast<size_t>(kBallsLamps[lamp].firstBall + k)].place;
            lit = place >= kBallsLamps[lamp].firstPlace && place < kBallsLamps[lamp].firstPlace + 3;
        }
        // Only a change starts the clip, so a lamp that stays lit does not play again after each
        // roll.
        if (lit == m_lamps[lamp])
            continue;
        m_lamps[lamp] = lit;
        const std::string clip = kBallsLamps[lamp].clip;
        SetAnimation(this, clip);
        GetKeyframeAnimator().SetDirectionOf(clip, lit);
        GetVisualAnimator().SetDirectionOf(clip, lit);
        // Going out plays the clip backwards, so it has to begin from its end. Both animators are
        // set because either may hold the clip.
        if (!lit) {
            GetKeyframeAnimator().SetProgress(clip, 1.0f);
            GetVisualAnimator().SetProgress(clip, 1.0f);
        }
    }
}

// The ball keeps place kFreeSlot while held; DropIntoInlet finds it by that place, and ReturnHeld
// needs to restore only the pose.
bool cBallsMinigame::TakeFreeBall() {
    if (m_held != kNone || IsFinished())
        return false;
    m_held = BallAt(kFreeSlot);
    if (m_held == kNone)
        return false;
    PlaySound(m_clickSound);
    return true;
}

void cBallsMinigame::ReturnHeld() {
    if (m_held == kNone)
        return;
    PoseBall(m_held, kBallsFreeSlotClip, 1.0f);
    m_held = kNone;
}

// The clip may live in either animator, so the longer length counts.
float cBallsMinigame::ClipLength(const std::string& clip) const {
    if (!m_ballParent)
        return 0.0f;
    return std::max(m_ballParent->GetVisualAnimator().GetLength(clip),
                    m_ballParent->GetKeyframeAnimator().GetLength(clip));
}

void cBallsMinigame::StartRoll(int ball, const std::string& clip) {
    sBall& entry = m_balls[static_cast<size_t>(ball)];
    entry.roll = clip;
    entry.duration = ClipLength(clip);
    entry.elapsed = 0.0f;
}

bool cBallsMinigame::DropIntoInlet(int inlet) {
    // Only while nothing rolls: a drop in the middle of a roll would leave
    // balls between their places.
    if (m_held == kNone || m_state != eBallsPhase::Idle || inlet < 0 ||
        static_cast<size_t>(inlet) >= m_inlets.size() || IsFinished())
        return false;
    m_state = eBallsPhase::Rolling;
    const int level = inlet + 1;
    // Each ball is visited once and judged by its old place, so places can change inside the loop.
    // From the first layout, inlet 1 sends ball 2 from 9 to 1, ball 9 from 1 to 4, ball 0 from 4
    // to 7 and ball 3 from 7 to 9.
    for (size_t b = 0; b < m_balls.size(); ++b) {
        sBall& ball = m_balls[b];
        // The free slot must be tested first: 9 % 3 + 1 is 1, so its ball would otherwise pass for
        // one of level 1.
        if (ball.place == kFreeSlot) {
            StartRoll(static_cast<int>(b), MoveName(level, 0));
            ball.place = inlet;
        } else if (ball.place >= 0 && ball.place % 3 + 1 == level) {
            StartRoll(static_cast<int>(b), MoveName(level, ball.place / 3 + 1));
            ball.place = ball.place >= 6 ? kFreeSlot : ball.place + 3;
        }
    }
    m_held = kNone;
    return true;
}

// The balls jump to the first layout at once, and a held ball is let go; the Lever state then
// blocks drops and further pulls until the clip ends.
bool cBallsMinigame::PullLever() {
    if (m_state != eBallsPhase::Idle || !m_lever || IsFinished())
        return false;
    ResetBalls();
    SetAnimation(m_lever, kBallsLeverClip);
    m_state = eBallsPhase::Lever;
    return true;
}

std::string cBallsMinigame::HandleBoardInput() {
    std::string cursor;
    if (m_held == kNone) {
        if (BallsOver(m_lever) || BallsOver(m_free))
            cursor = "hand";
    } else {
        cGameObject* held = m_balls[static_cast<size_t>(m_held)].object;
        // The held ball follows the pointer only when idle and with no visual clip running on the
        // form; until then it keeps its last pose.
        if (held && m_state == eBallsPhase::Idle && !GetVisualAnimator().IsAnyPlaying()) {
            const cVector3 pointer = held->GetParent() ? PointerIn(*held->GetParent()) : cVector3();
            const cVector3& home = m_balls[static_cast<size_t>(m_held)].home;
            cMatrix at;
            at.PutTranslation(cVector3(pointer.x - home.x, pointer.y - home.y, kHeldDepth));
            held->GetTransform().SetLocalMatrix(at);
        }
        if (WidgetInputWentDown(kInputCodeMouseRight))
            ReturnHeld();
        cursor = "empty";
    }
    if (WidgetInputWentDown(kInputCodeMouseLeft)) {
        // The lever comes first, so it works with a ball in hand too. A click with a held ball
        // that hits neither lever, slot nor inlet leaves it held.
        if (m_state == eBallsPhase::Idle && BallsOver(m_lever)) {
            PullLever();
        } else if (m_held != kNone && BallsOver(m_free)) {
            ReturnHeld();
        } else if (m_held != kNone) {
            for (size_t i = 0; i < m_inlets.size(); ++i) {
                if (BallsOver(m_inlets[i])) {
                    DropIntoInlet(static_cast<int>(i));
                    break;
                }
            }
        } else if (BallsOver(m_free)) {
            TakeFreeBall();
        }
    }
    return cursor;
}

// The roll's last step poses the ball at exactly 1.0, so a long frame cannot overshoot the clip. A
// roll of zero length goes straight there and is never divided by.
bool cBallsMinigame::AdvanceRolls(float dt) {
    bool running = false;
    for (size_t b = 0; b < m_balls.size(); ++b) {
        sBall& ball = m_balls[b];
        if (ball.roll.empty())
            continue;
        ball.elapsed += dt;
        if (ball.elapsed < ball.duration) {
            PoseBall(static_cast<int>(b), ball.roll, ball.elapsed / ball.duration);
            running = true;
        } else {
            PoseBall(static_cast<int>(b), ball.roll, 1.0f);
            ball.roll.clear();
        }
    }
    if (running)
        return false;
    m_state = eBallsPhase::Idle;
    return true;
}

void cBallsMinigame::Update(float dt) {
    const bool allLit = m_lamps[0] && m_lamps[1] && m_lamps[2];
    // Play waits for the running visual clips, so the last lamp can finish lighting; a won game
    // does not wait. The state checks keep the exit from starting twice.
    if (((allLit && !GetVisualAnimator().IsAnyPlaying()) || IsWon()) && m_state != eBallsPhase::Leaving &&
        m_state != eBallsPhase::Finished && m_balls.size() == kBallCount) {
        m_state = eBallsPhase::Leaving;
        StartRoll(kBallCount - 1, kBallsEndClip);
        SetAnimation(this, kBallsEndClip);
    }
    switch (m_state) {
    case eBallsPhase::Rolling:
        if (!m_ballParent || AdvanceRolls(dt)) {
            m_state = eBallsPhase::Idle;
            // The lamps change only now, when the balls have arrived, though their places changed
            // at the drop.
            UpdateLamps();
        }
        break;
    case eBallsPhase::Lever:
        if (!IsAnimationPlaying(m_lever, kBallsLeverClip)) {
            // Puts the lever back to the start of its clip, ready for another pull.
            ShowAnimationAt(m_lever, kBallsLeverClip, 0.0f);
            m_state = eBallsPhase::Idle;
        }
        break;
    case eBallsPhase::Leaving:
        if (!m_ballParent || AdvanceRolls(dt)) {
            // The two games that close on a scene of their own (this one's
            // black ball rolling out, the box search's last goal fading) end
            // quietly: that scene is their ending, so the panel's end effect
            // and the win sound would only play over it, and they count no
            // won mini-game. One rule for both keeps the chapter's count of
            // mini-games the same whichever of them the player solves. After
            // a skip the game is won already and this changes nothing.
            FinishQuietly();
            // Must follow AdvanceRolls, which sets Idle when the roll ends; CanFinish waits for
            // this state.
            m_state = eBallsPhase::Finished;
        }
        if (m_ballParent && m_balls.back().object)
            m_balls.back().object->GetTransform().SetLocalMatrix(
                m_ballParent->GetTransform().GetLocalMatrix());
        break;
    case eBallsPhase::Opening:
        // During the opening clip the ball in the free slot copies the matrix of "ball_parent"
        // directly; PoseBall would set a move clip on that node instead.
        if (IsAnimationPlaying(this, kBallsStartClip)) {
            const int free = BallAt(kFreeSlot);
            if (free != kNone && m_ballParent && m_balls[static_cast<size_t>(free)].object)
                m_balls[static_cast<size_t>(free)].object->GetTransform().SetLocalMatrix(
                    m_ballParent->GetTransform().GetLocalMatrix());
        } else {
            m_state = eBallsPhase::Idle;
        }
        break;
    default:
        break;
    }
    cHardcodeForm::Update(dt);
}
