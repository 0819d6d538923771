#pragma once
// The box search ("minigame_2_3_box"): a box full of loose things; the
// player drags them about to uncover the goals among them and collects each
// goal with a click. A collected goal pulses twice, grows and fades out
// (1.25 s) with the found effect and its sound; once it has faded it is
// out of the game: it no longer takes clicks. Every goal collected and
// faded ends the game with "win", quietly: no end effect, no win sound, no
// won mini-game counted. A skip through the hint button wins through the
// base.
//
// The model: every descendant with the property drag="true" can be dragged
// (depth first, parent before children); goal="true" makes it a goal, and
// its "sound" names the sound its collection plays. A movable's hit shape is
// its child "click_area" when it has one, else its own model. The things
// lie back to front by their local z (larger is farther); the one taken
// comes to the front, the others stepping back by the depths they pass on.
// A dragged thing keeps its turn and scale and stays inside the box
// "mg_game_box" (its bounds); without that box, or with a box without
// bounds, nothing limits the drag. The found effect is the model
// "ispy_item_found" ("ispy"); without it collecting works the same. Sounds:
// "click" on a grab, "show_score" on a collection unless it still plays.
// Nothing is saved: each start rebuilds the box from the model.
//
// Owned by the tree like any mini-game form. Main thread only.

#include "core/Box.h"
#include "core/Vector.h"
#include "engine/scene/AnimationTrack.h"
#include "engine/scene/SceneResource.h"
#include "engine/sound/SoundHandle.h"
#include "game/minigames/HardcodeForm.h"

#include <memory>
#include <string>
#include <vector>

class cBoxMinigame : public cHardcodeForm {
public:
    static constexpr float kCollectSeconds = 1.25f;
    // The collect pulse grows the goal's x and y axes by this factor.
    static constexpr float kPulseScale = 1.5f;
    // The found effect's depth in the form, in front of the things.
    static constexpr float kFoundEffectDepth = -100.0f;

    cBoxMinigame(const std::string& name, cGameObject* parent);
    ~cBoxMinigame() override;

    void Update(float dt) override;
    void Show() override;

    // A left press on the thing (null: on nothing): a goal is collected,
    // anything else taken with the pointer at `pointer` (its parent's
    // space). Returns whether something was taken or collected.
    bool Press(cGameObject* object, const cVector3& pointer);
    void Release() { m_dragged = nullptr; }
    // The dragged thing follows the pointer (its parent's space), held
    // inside the box; nothing while a collection plays.
    void DragTo(const cVector3& pointer);
    // The front-most movable under the pointer; null when none.
    cGameObject* FindUnderPointer() const;

    const std::vector<cGameObject*>& GetMovable() const { return m_movable; }
    const std::vector<cGameObject*>& GetGoals() const { return m_goals; }
    cGameObject* GetDragged() const { return m_dragged; }
    bool IsCollecting() const;
    // The goal was collected and still fades out.
    bool IsBeingCollected(const cGameObject* object) const;
    cGameObject* GetFoundEffect() const { return m_foundEffect; }

private:
    std::string HandleBoardInput() override;
    // Under the diary a dragged thing is let go where it is.
    void OnInputSuspended() override;

    // A goal fading out on its own track; it leaves the movables when done.
    struct sCollect {
        cGameObject* object = nullptr;
        cAnimationTrack track;
        cSoundHandle sound;
    };

    void BringToFront(cGameObject* object);
    void CollectGoal(cGameObject* object);
    void SortMovable();
    // The box's bounds in the space of the object's parent; empty without a
    // box or its bounds.
    cBox AreaBeside(cGameObject& object) const;

    cGameObject* m_foundEffect = nullptr;
    cGameObject* m_box = nullptr;
    cGameObject* m_dragged = nullptr;
    cVector3 m_grabOffset;
    std::vector<std::unique_ptr<sCollect>> m_collecting;
    std::vector<cGameObject*> m_movable;
    std::vector<cGameObject*> m_goals;
    // A box built without goals is broken, not solved.
    bool m_hasGoals = false;
    cSoundHandle m_clickSound;
    cSoundHandle m_scoreSound;
    cResourceRef<cSceneResource> m_foundEffectModel;
};
