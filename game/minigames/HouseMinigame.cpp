/*
 * Leads a fisherman through a house where he carries one item at a time and gives each character
 * its own to open the way. Bind finds the parts, LayOut puts the fixed tables on the board, and
 * from then on the board knows where things are while this class shows it. A click finds a path,
 * starts m_walk and sets the phase that says what happens on arrival; Update acts on that phase
 * once the track stops. The same track also flies an item back to its place, so walking and flying
 * exclude each other.
 */
#include "game/minigames/HouseMinigame.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/sound/SoundResource.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/widgets/WidgetInput.h"
#include "game/logic/GameHelpers.h"
#include "game/minigames/BoardMoves.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The paths between the points at the start, the points the items and the
// characters stand on, and the characters' names and sounds.
constexpr std::pair<int, int> kHousePaths[] = {{0, 1},   {1, 2},   {1, 4},   {2, 3},   {5, 6},   {6, 7},
                                               {7, 8},   {9, 10},  {10, 11}, {11, 12}, {13, 14}, {14, 15},
                                               {15, 16}, {17, 18}, {17, 20}, {18, 19}, {21, 22}, {22, 23}};
// The index is the item's number. Item k belongs to character k, and the last one, item 5 on point
// 22, is the board's kGoalItem.
constexpr int kHouseItemPoints[] = {1, 2, 6, 10, 18, 22};
// The listed paths form six separate groups: points 0 to 4, 5 to 8, 9 to 12, 13 to 16, 17 to 20
// and 21 to 23. Each character stands on the last point of a group and holds the way to the next.
constexpr int kHouseObstaclePoints[] = {4, 8, 12, 16, 20};
// The order must match both the item numbers and the model's obstacle1, obstacle2 and so on. The
// name is also the prefix of the clips ending in _main, _angry and _away.
const struct {
    const char* name;
    const char* success;
    const char* angry;
} kHouseObstacles[] = {
    {"pirate", "gulp", "minigame_pirate"},   {"snake", "flute3", "minigame_snake"},
    {"monkey", "monkey", "minigame_monkey"}, {"hangman", "blow", "minigame_butcher"},
    {"bat", "bat", "minigame_bat"},
};

void HouseShown(cGameObject* object, bool shown) {
    if (object)
        object->GetProperties().SetVisible(shown);
}

// A hidden object is never hit, so an item in the hands cannot be clicked at its old place.
bool HouseOver(cGameObject* object) {
    return object && object->IsVisible() && object->HitTestModel();
}

cVector3 HouseAt(const cGameObject* object) {
    return object ? LocalPosition(*object) : cVector3();
}

// The object moved to the x and y of the place, its depth kept.
void HouseMoveTo(cGameObject* object, const cGameObject* place) {
    if (!object || !place)
        return;
    const cVector3 at = LocalPosition(*place);
    MoveLocalTo(*object, cVector3(at.x, at.y, LocalPosition(*object).z));
}

}  // namespace

cHouseMinigame::cHouseMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent), m_stepSound("step"), m_dropSound("wood_take"), m_takeSound("plastic_put") {
    m_winSound.SetByName("show_score");
    // Bind has to run first, as LayOut sizes the board by the parts it has found.
    Bind();
    LayOut();
}

cHouseMinigame::~cHouseMinigame() = default;

void cHouseMinigame::Bind() {
    const cObjectNode& node = GetNode();
    m_fisherman = node.FindDescendant("fisherman");
    m_fishermanLeft = node.FindDescendant("fisherman_left");
    m_fishermanRight = node.FindDescendant("fisherman_right");
    // The fisherman starts facing left; FaceWalk swaps the two pictures from then on.
    HouseShown(m_fishermanRight, false);
    for (int n = 1;; ++n) {
        const std::string item = "item" + std::to_string(n);
        sItem entry;
        entry.object = node.FindDescendant(item);
        entry.leftHand = node.FindDescendant(item + "_handeleft");
        entry.rightHand = node.FindDescendant(item + "_handeright");
        // An item counts only with both hand pictures, which is why ShowHands and DropItem use
        // them without a null check.
        if (!entry.object || !entry.leftHand || !entry.rightHand)
            break;
        HouseShown(entry.leftHand, false);
        HouseShown(entry.rightHand, false);
        m_items.push_back(entry);
    }
    for (size_t k = 0; k < std::size(kHouseObstacles); ++k) {
        const std::string number = std::to_string(k + 1);
        cGameObject* object = node.FindDescendant("obstacle" + number);
        cGameObject* emitter = node.FindDescendant("emitter" + number);
        // Stopping at the first gap, not skipping it, keeps an obstacle's index equal to its row
        // in the table.
        if (!object || !emitter)
            break;
        sObstacle& entry = m_obstacles.emplace_back();
        entry.object = object;
        entry.emitter = emitter;
        entry.name = kHouseObstacles[k].name;
        entry.successSound.SetByName(kHouseObstacles[k].success);
        entry.angrySound.SetByName(kHouseObstacles[k].angry);
        SetAnimation(entry.object, entry.name + "_main");
    }
    for (int n = 1;; ++n) {
        const std::string point = "point" + std::to_string(n);
        sPoint entry;
        entry.object = node.FindDescendant(point);
        entry.click = node.FindDescendant(point + "_click");
        if (!entry.object || !entry.click)
            break;
        m_points.push_back(entry);
    }
    // Only points where items start get a place to lay one. Table indices count from 0 and names
    // from 1, so index 10 looks for point11_positionitem.
    for (int p : kHouseItemPoints)
        if (static_cast<size_t>(p) < m_points.size())
            m_points[static_cast<size_t>(p)].itemPlace =
                node.FindDescendant("point" + std::to_string(p + 1) + "_positionitem");
    node.CollectNumberedDescendants(m_darkRooms, "dark_room", 1);
}

void cHouseMinigame::LayOut() {
    // Every entry of the fixed tables is checked against what the model
    // holds: one it cannot hold is dropped here, never reached for later.
    int dropped = 0;
    m_board = cHouseBoard(static_cast<int>(m_points.size()));
    const auto hasPoint = [&](int p) { return m_board.HasPoint(p); };
    for (const auto& [a, b] : kHousePaths) {
        if (hasPoint(a) && hasPoint(b))
            m_board.Join(a, b);
        else
            ++dropped;
    }
    for (size_t k = 0; k < m_items.size(); ++k) {
        if (k >= std::size(kHouseItemPoints) || !hasPoint(kHouseItemPoints[k])) {
            ++dropped;
            HouseShown(m_items[k].object, false);
            // The item is hidden but still added, on no point, so that board numbers and m_items
            // stay aligned.
            m_board.AddItem(kNone);
            continue;
        }
        m_board.AddItem(kHouseItemPoints[k]);
    }
    for (size_t k = 0; k < m_obstacles.size(); ++k) {
        sObstacle& obstacle = m_obstacles[k];
        const int p = kHouseObstaclePoints[k];
        if (!hasPoint(p)) {
            ++dropped;
            m_board.AddObstacle(kNone, kNone, kNone);
            continue;
        }
        // Rooms 3 and 4 go with character 0, rooms 11 and 12 with character 4. Only the first of
        // each pair counts as left out when missing; the second is optional.
        for (const size_t room : {2 * k + 3, 2 * k + 4}) {
            if (room < m_darkRooms.size())
                obstacle.rooms.push_back(static_cast<int>(room));
            else if (room == 2 * k + 3)
                ++dropped;
        }
        // The door leads from the character's own point to the first point of the next group: for
        // k = 1, from 8 to 9.
        const int from = static_cast<int>(4 * k + 4);
        if (!hasPoint(from) || !hasPoint(from + 1))
            ++dropped;
        // Called even when an end of the door is missing; the board then keeps the character
        // without a door.
        m_board.AddObstacle(p, from, from + 1);
    }
    if (dropped > 0 || m_points.size() != 24 || m_items.size() != std::size(kHouseItemPoints) ||
        m_obstacles.size() != std::size(kHouseObstacles))
        LOG_WARNING(
            "mini-game %s: %zu points, %zu items, %zu characters and %zu dark rooms; %d entries of the "
            "house's layout have nothing to stand on and are left out",
            GetName().c_str(), m_points.size(), m_items.size(), m_obstacles.size(), m_darkRooms.size(),
            dropped);
}

// The start is the point nearest to where the fisherman is now, not m_currentPoint, which already
// names the end of a walk still under way. This is what lets a click redirect him halfway.
bool cHouseMinigame::FindPath(int target, std::vector<int>& path) const {
    path.clear();
    if (target < 0 || static_cast<size_t>(target) >= m_points.size() || !m_fisherman)
        return false;
    const cVector3 fisherman = HouseAt(m_fisherman);
    int start = 0;
    float nearest = 0.0f;
    for (size_t p = 0; p < m_points.size(); ++p) {
        const float distance = (HouseAt(m_points[p].object) - fisherman).LengthSq();
        if (p == 0 || distance < nearest) {
            nearest = distance;
            start = static_cast<int>(p);
        }
    }
    if (!m_board.FindPath(start, target, path))
        return false;
    // A fisherman already on his way from the start towards the next point
    // goes straight on.
    if (path.size() >= 2) {
        const cVector3 s = HouseAt(m_points[static_cast<size_t>(path[0])].object);
        const cVector3 n = HouseAt(m_points[static_cast<size_t>(path[1])].object);
        const float ax = fisherman.x - s.x, ay = fisherman.y - s.y;
        const float bx = n.x - s.x, by = n.y - s.y;
        const float lengths = std::sqrt(ax * ax + ay * ay) * std::sqrt(bx * bx + by * by);
        // Standing exactly on the start gives a length of 0; there is no direction to compare, and
        // dividing would fail.
        if (lengths > 0.0f) {
            // Rounding can push the quotient just past 1, where acos has no value, hence the
            // clamp.
            const float cosine = std::clamp((ax * bx + ay * by) / lengths, -1.0f, 1.0f);
            // With the start at x 0, the next point at 100 and the fisherman at 30, the angle is 0
            // and the start is dropped, so he does not step back first. At least one point
            // remains, as the path had two or more.
            if (std::acos(cosine) < kSkipStartAngle)
                path.erase(path.begin());
        }
    }
    return true;
}

// Replaces whatever walk was running and begins at the fisherman's present matrix, so a change of
// target causes no jump.
void cHouseMinigame::StartWalk(const std::vector<int>& path) {
    if (path.empty() || !m_fisherman)
        return;
    if (cSoundPlayer* player = m_stepSound ? GetSoundPlayer() : nullptr)
        if (!player->IsSoundPlaying(m_stepSound))
            player->PlaySound(m_stepSound, true, 0.0f, 1.0f);
    m_walk.Clear();
    // DropItem leaves the track in world space for its flight; walk keys are local matrices.
    m_walk.m_worldSpace = false;
    m_walk.m_object = m_fisherman;
    const cMatrix start = m_fisherman->GetTransform().GetLocalMatrix();
    m_walk.m_keys.emplace_back(0.0f, start);
    m_segmentRight.clear();
    m_segmentEnd.clear();
    float time = 0.0f;
    cVector3 previous = start.GetTranslation();
    for (int p : path) {
        const cVector3 at = HouseAt(m_points[static_cast<size_t>(p)].object);
        // Key times add up distance over speed, which keeps the pace even on long and short
        // stretches. Going 30 across and 40 up counts as 50.
        time += std::hypot(at.x - previous.x, at.y - previous.y) / kWalkSpeed;
        cMatrix key = start;
        key.PutTranslation(cVector3(at.x, at.y, start.GetTranslation().z));
        m_walk.m_keys.emplace_back(time, key);
        // One entry per stretch, read back by FaceWalk. A stretch straight up or down is not to
        // the right and so faces left.
        m_segmentRight.push_back(at.x > previous.x ? 1 : 0);
        m_segmentEnd.push_back(time);
        previous = at;
    }
    // This is the goal from the first moment on; TakeItem relies on it only after arrival.
    m_currentPoint = path.back();
    m_walk.m_playing = true;
    m_walk.Update(0.0f);
}

void cHouseMinigame::StopWalk() {
    StopSound(m_stepSound);
    if (m_fishermanLeft)
        m_fishermanLeft->GetKeyframeAnimator().Stop("walk_left");
    if (m_fishermanRight)
        m_fishermanRight->GetKeyframeAnimator().Stop("walk_right");
    for (cGameObject* side : {m_fishermanLeft, m_fishermanRight})
        if (side)
            side->GetVisualAnimator().Stop(side == m_fishermanLeft ? "walk_left" : "walk_right");
}

// The stretch is the first whose end time has not passed. With ends at 1.0 and 2.5 and the time at
// 1.2 that is the second; past all ends the last one holds.
void cHouseMinigame::FaceWalk() {
    if (m_segmentEnd.empty())
        return;
    size_t segment = m_segmentEnd.size() - 1;
    for (size_t i = 0; i < m_segmentEnd.size(); ++i) {
        if (m_segmentEnd[i] >= m_walk.m_time) {
            segment = i;
            break;
        }
    }
    const bool right = m_segmentRight[segment] != 0;
    cGameObject* shown = right ? m_fishermanRight : m_fishermanLeft;
    cGameObject* hidden = right ? m_fishermanLeft : m_fishermanRight;
    const std::string clip = right ? "walk_right" : "walk_left";
    if (hidden) {
        HouseShown(hidden, false);
        hidden->GetKeyframeAnimator().Stop(right ? "walk_left" : "walk_right");
        hidden->GetVisualAnimator().Stop(right ? "walk_left" : "walk_right");
    }
    HouseShown(shown, true);
    // Called on each update of a walk, so a clip already playing must not be started again or it
    // would stay on its first frame.
    if (shown && !IsAnimationPlaying(shown, clip))
        SetAnimation(shown, clip);
}

void cHouseMinigame::ShowHands(int item, bool shown) {
    const sItem& entry = m_items[static_cast<size_t>(item)];
    HouseShown(entry.leftHand, shown);
    HouseShown(entry.rightHand, shown);
    // Full white undoes what an earlier fade may have left on the hands.
    if (shown)
        for (cGameObject* hand : {entry.leftHand, entry.rightHand})
            hand->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
}

// Comparing what is held before and after TakeAt shows what was laid down and what was taken.
// Either can be kNone, and each half is shown on its own.
void cHouseMinigame::TakeItem() {
    const int carried = m_board.GetHeld();
    m_board.TakeAt(m_currentPoint);
    const int here = m_board.GetHeld();
    if (carried != kNone) {
        sItem& item = m_items[static_cast<size_t>(carried)];
        HouseMoveTo(item.object, m_points[static_cast<size_t>(m_currentPoint)].itemPlace);
        ShowHands(carried, false);
        HouseShown(item.object, true);
    }
    if (here != kNone) {
        ShowHands(here, true);
        HouseShown(m_items[static_cast<size_t>(here)].object, false);
    }
}

void cHouseMinigame::GiveItem() {
    const int k = m_actor;
    // Read before Give, which empties the hands; the number is still needed to fade the right
    // pictures.
    const int given = m_board.GetHeld();
    if (!m_board.Give(k))
        return;
    sItem& item = m_items[static_cast<size_t>(given)];
    StartFade(m_fades[0], item.leftHand, false, 0.0f, kFadeSeconds);
    StartFade(m_fades[1], item.rightHand, false, 0.0f, kFadeSeconds);
    sObstacle& obstacle = m_obstacles[static_cast<size_t>(k)];
    m_actorAnimation = obstacle.name + "_away";
    SetAnimation(obstacle.object, m_actorAnimation);
    SetAnimation(obstacle.emitter, "mystic");
    PlaySound(obstacle.successSound);
    // Tracks 0 and 1 fade the hands and 2 and 3 the rooms, so no more than two rooms can be lit
    // here.
    for (size_t r = 0; r < obstacle.rooms.size() && r < 2; ++r)
        StartFade(m_fades[2 + r], m_darkRooms[static_cast<size_t>(obstacle.rooms[r])], false, 0.0f,
                  kFadeSeconds);
}

// Only the picture moves here. The board keeps the item as held until EndFlight, which is where
// Drop is called.
bool cHouseMinigame::DropItem() {
    if (!m_board.CanDrop())
        return false;
    sItem& item = m_items[static_cast<size_t>(m_board.GetHeld())];
    // The flight starts from the hand on the side the fisherman now faces.
    cGameObject* hand = m_fishermanRight && m_fishermanRight->IsVisible() ? item.rightHand : item.leftHand;
    const cGameObject* place = m_points[static_cast<size_t>(m_board.GetHomePoint())].itemPlace;
    m_flyingHand = hand;
    // The glide moves the hand picture itself, so its local matrix is kept for EndFlight to put it
    // back in the hand for the next carry.
    m_handMatrix = hand->GetTransform().GetLocalMatrix();
    const cMatrix from = hand->GetTransform().GetWorldMatrix();
    // Without a place the end equals the start: the hand stays put for kFlightSeconds and the drop
    // still completes.
    cMatrix to = from;
    if (place) {
        const cVector3 at = place->GetTransform().GetWorldMatrix().GetTranslation();
        to.PutTranslation(cVector3(at.x, at.y, from.GetTranslation().z));
    }
    StartGlide(m_walk, hand, from, to, kFlightSeconds);
    m_walk.m_worldSpace = true;
    m_state = eHousePhase::ItemFlying;
    return true;
}

void cHouseMinigame::EndFlight() {
    // Both numbers are read before Drop, which clears them.
    const int flown = m_board.GetHeld();
    const int home = m_board.GetHomePoint();
    if (flown != kNone && m_board.Drop()) {
        sItem& item = m_items[static_cast<size_t>(flown)];
        ShowHands(flown, false);
        if (m_flyingHand)
            m_flyingHand->GetTransform().SetLocalMatrix(m_handMatrix);
        HouseMoveTo(item.object, m_points[static_cast<size_t>(home)].itemPlace);
        HouseShown(item.object, true);
    }
    m_walk.m_worldSpace = false;
    m_flyingHand = nullptr;
    m_state = eHousePhase::Idle;
}

// The phases are compared by their order, so ItemFlying and those after it refuse clicks while the
// walking ones accept a new target. An item in the hands or given away has no point and is refused
// as well.
bool cHouseMinigame::ClickItem(int item) {
    std::vector<int> path;
    if (m_state >= eHousePhase::ItemFlying || item < 0 || item >= m_board.GetItemCount() ||
        m_board.GetItemPoint(item) == kNone || !FindPath(m_board.GetItemPoint(item), path))
        return false;
    StartWalk(path);
    m_state = eHousePhase::ToItem;
    return true;
}

bool cHouseMinigame::ClickObstacle(int obstacle) {
    std::vector<int> path;
    if (m_state >= eHousePhase::ItemFlying || obstacle < 0 || obstacle >= m_board.GetObstacleCount())
        return false;
    const sObstacle& entry = m_obstacles[static_cast<size_t>(obstacle)];
    const int point = m_board.GetObstaclePoint(obstacle);
    if (point == kNone || !FindPath(point, path))
        return false;
    StartWalk(path);
    m_actor = obstacle;
    // The numbers match only for the character's own item; empty hands are kNone and match no one.
    // A wrong item stays in the hands and the character gets angry on arrival.
    if (m_board.GetHeld() == obstacle) {
        m_state = eHousePhase::ToGive;
    } else {
        m_actorAnimation = entry.name + "_angry";
        m_state = eHousePhase::ToAngry;
    }
    return true;
}

bool cHouseMinigame::ClickPoint(int point) {
    std::vector<int> path;
    if (m_state >= eHousePhase::ItemFlying || !m_board.HasPoint(point))
        return false;
    if (FindPath(point, path)) {
        StartWalk(path);
        m_state = eHousePhase::ToPoint;
        return true;
    }
    // Beyond a character: the walk goes to the last point that can be
    // reached below it, and a character standing there grows angry.
    for (int below = point - 1; below >= 0; --below) {
        if (!FindPath(below, path))
            continue;
        StartWalk(path);
        const int obstacle = m_board.GetObstacleAt(below);
        if (obstacle == kNone) {
            m_state = eHousePhase::ToPoint;
            return true;
        }
        m_actor = obstacle;
        m_actorAnimation = m_obstacles[static_cast<size_t>(obstacle)].name + "_angry";
        m_state = eHousePhase::ToAngry;
        return true;
    }
    return false;
}

// Only from Idle: the flight needs the track that a walk would be using.
bool cHouseMinigame::RightClick() {
    if (m_state != eHousePhase::Idle || !DropItem())
        return false;
    PlaySound(m_dropSound);
    return true;
}

std::string cHouseMinigame::HandleBoardInput() {
    // While a thing flies to its owner, an owner is angry, the fisherman
    // leaves or the walk is won, the house takes no clicks.
    if (m_state >= eHousePhase::ItemFlying)
        return "cursor";
    const bool press = WidgetInputWentDown(kInputCodeMouseLeft);
    std::vector<int> path;
    for (size_t k = 0; k < m_items.size(); ++k) {
        sItem& item = m_items[k];
        const int point = m_board.GetItemPoint(static_cast<int>(k));
        // The path is sought even without a press, so the hand cursor shows only over things the
        // fisherman can get to.
        if (point == kNone || !HouseOver(item.object) || !FindPath(point, path))
            continue;
        SetAnimation(item.object, "light_off");
        if (press)
            ClickItem(static_cast<int>(k));
        return "hand";
    }
    for (size_t k = 0; k < m_obstacles.size(); ++k) {
        const sObstacle& obstacle = m_obstacles[k];
        const int point = m_board.GetObstaclePoint(static_cast<int>(k));
        if (point == kNone || !HouseOver(obstacle.object) || !FindPath(point, path))
            continue;
        if (press)
            ClickObstacle(static_cast<int>(k));
        return "hand";
    }
    if (press) {
        // Points are tested only on a press and after items and characters, which thus win where
        // they overlap. No reachability test is made, since ClickPoint handles points out of
        // reach.
        for (size_t p = 0; p < m_points.size(); ++p) {
            if (HouseOver(m_points[p].click)) {
                ClickPoint(static_cast<int>(p));
                return "cursor";
            }
        }
    }
    if (WidgetInputWentDown(kInputCodeMouseRight))
        RightClick();
    return "cursor";
}

void cHouseMinigame::Update(float dt) {
    m_walk.Update(dt);
    for (cAnimationTrack& fade : m_fades)
        fade.Update(dt);
    if (m_walk.IsPlaying()) {
        // The range leaves out ItemFlying, where the track moves a hand picture and the fisherman
        // must not turn or step.
        if (m_state >= eHousePhase::ToPoint && m_state <= eHousePhase::ToAngry)
            FaceWalk();
    } else {
        // The test comes before the switch, so taking the goal item wins on a later update, after
        // TakeItem has shown it in the hands. The phase is set first, which keeps Win from being
        // called twice.
        if (m_board.IsWon() && m_state != eHousePhase::Won) {
            m_state = eHousePhase::Won;
            Win();
        }
        switch (m_state) {
        case eHousePhase::ToPoint:
            StopWalk();
            m_state = eHousePhase::Idle;
            break;
        case eHousePhase::ToItem:
            StopWalk();
            PlaySound(m_takeSound);
            TakeItem();
            m_state = eHousePhase::Idle;
            break;
        // GiveItem starts the leaving clip, and the Leaving phase then holds off clicks until that
        // clip has ended.
        case eHousePhase::ToGive:
            StopWalk();
            GiveItem();
            m_state = eHousePhase::Leaving;
            break;
        case eHousePhase::ToAngry:
            StopWalk();
            if (m_actor != kNone) {
                SetAnimation(m_obstacles[static_cast<size_t>(m_actor)].object, m_actorAnimation);
                PlaySound(m_obstacles[static_cast<size_t>(m_actor)].angrySound);
            }
            // Angry is left once m_actorAnimation, chosen at the click, has played out; the
            // character then returns to its _main clip.
            m_state = eHousePhase::Angry;
            break;
        case eHousePhase::ItemFlying:
            EndFlight();
            break;
        case eHousePhase::Angry:
            if (!IsAnimationPlaying(this, m_actorAnimation)) {
                m_state = eHousePhase::Idle;
                if (m_actor != kNone)
                    SetAnimation(m_obstacles[static_cast<size_t>(m_actor)].object,
                                 m_obstacles[static_cast<size_t>(m_actor)].name + "_main");
            }
            break;
        case eHousePhase::Leaving:
            if (!IsAnimationPlaying(this, m_actorAnimation))
                m_state = eHousePhase::Idle;
            break;
        default:
            break;
        }
    }
    cHardcodeForm::Update(dt);
}
