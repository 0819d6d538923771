#pragma once
// The house walk ("l7_5_minigame_house"): a house with walk points joined by
// paths, a fisherman who walks to what the player clicks, six items lying
// on points and five characters who each block the way on. The fisherman
// carries one item at a time; bringing a character its own item makes it
// leave, lights two dark rooms and opens the way on. Taking up the sixth
// item, which lies behind the last character, wins. A character walked to
// without its item, or met on the way to a point beyond it, grows angry.
// A right click sends the carried item flying back to where it was taken,
// when that point is still free.
//
// The model: the points "point<n>" with their click areas "point<n>_click"
// (n from 1) and, on the points items lie on, "point<n>_positionitem"; the
// items "item<n>" (clip "light_off") with their copies in the fisherman's
// hands "item<n>_handeleft" and "item<n>_handeright"; the characters
// "obstacle1" to "obstacle5" (clips "<name>_main", "_angry", "_away") with
// their emitters "emitter1" to "emitter5" (clip "mystic"); the dark rooms
// "dark_room1", "dark_room2", ...; the fisherman "fisherman" with his
// facing pictures "fisherman_left" and "fisherman_right" (clips
// "walk_left", "walk_right"). The points, items, fisherman and item places
// are children of one parent. The paths, the items' and the characters'
// points are a fixed table; entries the model cannot hold (a point, item,
// character or dark room it lacks) are dropped with a log line when the
// form is built, so no rule ever reaches past the model's lists.
// The rules (the paths, who lies and stands where, what the fisherman
// carries) are the board's (HouseBoard.h); the form walks the fisherman,
// shows the moves and maps clicks to them.
// Sounds: "step" (looped while walking), "wood_take", "plastic_put", the
// characters' own; the win "show_score". Nothing is saved.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "core/Matrix.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"
#include "game/minigames/HouseBoard.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

// Where the house walk stands. The order counts: ToPoint to ToAngry are the
// walks, and from ItemFlying on the house takes no clicks.
enum class eHousePhase { Idle, ToPoint, ToItem, ToGive, ToAngry, ItemFlying, Angry, Leaving, Won };

class cHouseMinigame : public cHardcodeForm {
public:
    static constexpr int kNone = cHouseBoard::kNone;
    static constexpr float kWalkSpeed = 200.0f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kFlightSeconds = 1.0f;
    // A walk that starts on its way to the next point skips going back to
    // the start point within this angle (30 degrees).
    static constexpr float kSkipStartAngle = 0.5235988f;

    cHouseMinigame(const std::string& name, cGameObject* parent);
    ~cHouseMinigame() override;

    void Update(float dt) override;
    const char* GetTypeName() const override { return "l7_5_minigame_house"; }

    // The player's clicks: walking to an item, a character or a point, and
    // the right click dropping the carried item. False when the target
    // cannot be reached (or, for the drop, nothing happens).
    bool ClickItem(int item);
    bool ClickObstacle(int obstacle);
    bool ClickPoint(int point);
    bool RightClick();

    // The way from the point nearest the fisherman to the target, start
    // first; false when the target cannot be reached.
    bool FindPath(int target, std::vector<int>& path) const;

    eHousePhase GetPlayState() const { return m_state; }
    const cHouseBoard& GetBoard() const { return m_board; }
    int GetHeldItem() const { return m_board.GetHeld(); }
    int GetCurrentPoint() const { return m_currentPoint; }
    int GetActor() const { return m_actor; }
    const std::string& GetActorAnimation() const { return m_actorAnimation; }
    cGameObject* GetFisherman() const { return m_fisherman; }
    cGameObject* GetDarkRoom(int room) const { return m_darkRooms[static_cast<size_t>(room)]; }
    int GetDarkRoomCount() const { return static_cast<int>(m_darkRooms.size()); }

private:
    struct sPoint {
        cGameObject* click = nullptr;
        cGameObject* object = nullptr;
        cGameObject* itemPlace = nullptr;
    };
    struct sItem {
        cGameObject* leftHand = nullptr;
        cGameObject* rightHand = nullptr;
        cGameObject* object = nullptr;
    };
    struct sObstacle {
        cGameObject* object = nullptr;
        cGameObject* emitter = nullptr;
        std::string name;
        cSoundHandle successSound;
        cSoundHandle angrySound;
        // The dark rooms lit when it leaves; checked against the model's
        // list when the form is built.
        std::vector<int> rooms;
    };

    void Bind();
    void LayOut();
    void StartWalk(const std::vector<int>& path);
    void StopWalk();
    void TakeItem();
    void GiveItem();
    bool DropItem();
    void ShowHands(int item, bool shown);
    void EndFlight();
    void FaceWalk();
    std::string HandleBoardInput() override;

    cHouseBoard m_board;
    std::vector<sPoint> m_points;
    std::vector<sItem> m_items;
    // A deque: an obstacle holds its sounds, which neither copy nor move.
    std::deque<sObstacle> m_obstacles;
    std::vector<cGameObject*> m_darkRooms;
    cGameObject* m_fisherman = nullptr;
    cGameObject* m_fishermanLeft = nullptr;
    cGameObject* m_fishermanRight = nullptr;
    cSoundHandle m_stepSound;
    int m_currentPoint = 0;
    std::vector<int> m_segmentRight;
    std::vector<float> m_segmentEnd;
    eHousePhase m_state = eHousePhase::Idle;
    cMatrix m_handMatrix;
    cGameObject* m_flyingHand = nullptr;
    int m_actor = kNone;
    std::string m_actorAnimation;
    cAnimationTrack m_walk;
    std::array<cAnimationTrack, 4> m_fades;
    cSoundHandle m_dropSound;
    cSoundHandle m_takeSound;
};
