/*
 * Runs a search board where things lie in a depth-ordered stack. HandleBoardInput finds the
 * front-most thing under the pointer and hands it to Press, which either starts a collection or
 * begins a drag. Update then moves the work on: it plays the collect tracks, removes faded goals
 * from m_movable and lets DragTo follow the pointer. m_movable is kept sorted back to front, and
 * both the hit test and BringToFront rely on that order. A clicked goal leaves m_goals at once but
 * stays in m_movable until its track ends.
 */
#include "game/minigames/BoxMinigame.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/ObjectManager.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/minigames/BoardMoves.h"

#include <algorithm>

namespace {

constexpr const char* kBoxArea = "mg_game_box";
constexpr const char* kBoxFoundModel = "ispy_item_found";
constexpr const char* kBoxFoundAnimation = "ispy";
constexpr const char* kBoxClickArea = "click_area";

void CollectMovables(const cGameObject& object, std::vector<cGameObject*>& out) {
    for (cGameObject* child : object.GetNode().GetChildren()) {
        if (child->GetProperties().GetByName("drag") == "true")
            out.push_back(child);
        CollectMovables(*child, out);
    }
}

float BoxDepth(const cGameObject* object) {
    return LocalPosition(*object).z;
}

void SetBoxDepth(cGameObject* object, float z) {
    cVector3 at = LocalPosition(*object);
    at.z = z;
    MoveLocalTo(*object, at);
}

// The matrix with its x and y axes grown by the factor.
cMatrix GrownAxes(const cMatrix& matrix, float factor) {
    cMatrix grown = matrix;
    // Elements 0 to 2 and 4 to 6 are the x and y axes. The translation in 12 to 14 is left alone,
    // so the thing grows about its own origin.
    for (int i : {0, 1, 2, 4, 5, 6})
        grown[i] *= factor;
    return grown;
}

bool Contains(const std::vector<cGameObject*>& list, const cGameObject* object) {
    return std::find(list.begin(), list.end(), object) != list.end();
}

}  // namespace

cBoxMinigame::cBoxMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent),
      m_clickSound("click"),
      m_scoreSound("show_score"),
      m_foundEffectModel(kBoxFoundModel) {
    CollectMovables(*this, m_movable);
    for (cGameObject* object : m_movable)
        if (object->GetProperties().GetByName("goal") == "true")
            m_goals.push_back(object);
    if (m_goals.empty())
        LOG_WARNING("mini-game %s: the box holds no goal; only a skip ends it", name.c_str());
    // Remembered here because m_goals empties as goals are clicked; later an empty list alone
    // could not tell a finished box from one built without goals.
    m_hasGoals = !m_goals.empty();
    m_box = GetNode().FindDescendant(kBoxArea);
    SortMovable();
    const cSceneNode* root = m_foundEffectModel ? m_foundEffectModel->GetRootNode() : nullptr;
    if (cObjectManager* objects = cObjectManager::GetActive(); root && objects) {
        m_foundEffect = objects->CreateObjectFromNode(root, this);
        // Shown from the first collection on.
        if (m_foundEffect)
            m_foundEffect->GetProperties().SetVisible(false);
    }
}

cBoxMinigame::~cBoxMinigame() = default;

// Larger z comes first, so the front-most thing ends up last. The sort is stable: things of equal
// depth keep their order, and the later one counts as nearer.
void cBoxMinigame::SortMovable() {
    std::stable_sort(m_movable.begin(), m_movable.end(),
                     [](const cGameObject* a, const cGameObject* b) { return BoxDepth(a) > BoxDepth(b); });
}

void cBoxMinigame::Show() {
    m_dragged = nullptr;
    m_grabOffset = cVector3();
    cHardcodeForm::Show();
}

bool cBoxMinigame::IsCollecting() const {
    return std::any_of(m_collecting.begin(), m_collecting.end(),
                       [](const std::unique_ptr<sCollect>& c) { return c->track.IsPlaying(); });
}

bool cBoxMinigame::IsBeingCollected(const cGameObject* object) const {
    return std::any_of(m_collecting.begin(), m_collecting.end(),
                       [&](const std::unique_ptr<sCollect>& c) { return c->object == object; });
}

cGameObject* cBoxMinigame::FindUnderPointer() const {
    // Walks from the back of the list, which is the front of the box, so the first hit is the
    // thing on top.
    for (auto it = m_movable.rbegin(); it != m_movable.rend(); ++it) {
        cGameObject* object = *it;
        // A goal already collected takes no click.
        if (IsBeingCollected(object))
            continue;
        cGameObject* shape = object->GetNode().FindChild(kBoxClickArea);
        if ((shape ? shape : object)->HitTestOwnModel())
            return object;
    }
    return nullptr;
}

bool cBoxMinigame::Press(cGameObject* object, const cVector3& pointer) {
    m_dragged = nullptr;
    // A goal being collected has already left m_goals but is still movable; without the last test
    // a second press would start to drag it.
    if (!object || !Contains(m_movable, object) || IsBeingCollected(object))
        return false;
    if (auto goal = std::find(m_goals.begin(), m_goals.end(), object); goal != m_goals.end()) {
        m_goals.erase(goal);
        // The depth has to change before CollectGoal copies the local matrix into its keys, or the
        // track would play the goal at its old depth.
        BringToFront(object);
        CollectGoal(object);
        if (cSoundPlayer* player = GetSoundPlayer(); !player || !player->IsSoundPlaying(m_scoreSound))
            PlaySound(m_scoreSound);
        return true;
    }
    BringToFront(object);
    m_dragged = object;
    const cVector3 at = LocalPosition(*object);
    // The z offset is zero because DragTo takes the depth from the thing itself, not from the
    // pointer.
    m_grabOffset = cVector3(at.x - pointer.x, at.y - pointer.y, 0.0f);
    PlaySound(m_clickSound);
    return true;
}

// Takes the depths 30, 20, 10 of A, B, C as an example. Taking A gives it 10, B steps back to 30
// and C to 20, so the order becomes B, C, A with the same three depths in use. Things behind the
// taken one keep theirs.
void cBoxMinigame::BringToFront(cGameObject* object) {
    if (m_movable.empty())
        return;
    // The depths stay a fixed set: the taken thing gets the front one, every
    // thing in front of it steps back to the depth of the one before.
    const float front = BoxDepth(m_movable.back());
    bool passed = false;
    float previous = 0.0f;
    for (cGameObject* each : m_movable) {
        // Read before the depth is overwritten, so that previous hands the old depth to the next
        // thing.
        const float own = BoxDepth(each);
        if (each == object) {
            SetBoxDepth(each, front);
            passed = true;
        } else if (passed) {
            SetBoxDepth(each, previous);
        }
        previous = own;
    }
    if (!passed)
        return;
    m_movable.erase(std::find(m_movable.begin(), m_movable.end(), object));
    // Placed last before the stable sort, so the taken thing also ends up in front of others that
    // share its depth.
    m_movable.push_back(object);
    SortMovable();
}

void cBoxMinigame::CollectGoal(cGameObject* object) {
    auto collect = std::make_unique<sCollect>();
    collect->object = object;
    collect->sound.SetByName(object->GetProperties().GetByName("sound"));
    PlaySound(collect->sound);
    cAnimationTrack& track = collect->track;
    const cMatrix still = object->GetTransform().GetLocalMatrix();
    const cMatrix grown = GrownAxes(still, kPulseScale);
    const cColor solid(1.0f, 1.0f, 1.0f, 1.0f);
    track.m_object = object;
    track.m_colourMode = 1;
    // The goal stays solid through the key at 1 s; the last key, a quarter of a second later, is
    // the one with alpha 0.
    track.m_keys = {{0.0f, still, solid}, {0.25f, grown, solid},
                    {0.5f, still, solid}, {0.75f, grown, solid},
                    {1.0f, still, solid}, {kCollectSeconds, grown, cColor(1.0f, 1.0f, 1.0f, 0.0f)}};
    track.m_playing = true;
    track.Update(0.0f);
    m_collecting.push_back(std::move(collect));
    if (m_foundEffect) {
        cMatrix place;
        const cMatrix& formWorld = GetTransform().GetWorldMatrix();
        cMatrix toForm;
        // The goal may hang under another parent, so its position goes through the world into the
        // form's space, where the effect lives.
        if (formWorld.Inverse(toForm))
            place.SetTranslation((object->GetTransform().GetWorldMatrix() * toForm).GetTranslation());
        // In front of every thing in the box.
        place[14] = kFoundEffectDepth;
        m_foundEffect->GetTransform().SetLocalMatrix(place);
        m_foundEffect->GetProperties().SetVisible(true);
        SetAnimation(m_foundEffect, kBoxFoundAnimation);
    }
}

cBox cBoxMinigame::AreaBeside(cGameObject& object) const {
    cGameObject* parent = object.GetParent();
    return m_box && parent ? BoundsIn(*m_box, *parent) : cBox();
}

void cBoxMinigame::DragTo(const cVector3& pointer) {
    // The drag is paused, not dropped: m_dragged stays set, and the thing follows again once no
    // collect track plays.
    if (!m_dragged || IsCollecting())
        return;
    cVector3 target(pointer.x + m_grabOffset.x, pointer.y + m_grabOffset.y, BoxDepth(m_dragged));
    const cBox area = AreaBeside(*m_dragged);
    if (!area.IsEmpty()) {
        cMatrix moved = m_dragged->GetTransform().GetLocalMatrix();
        moved.PutTranslation(target);
        // Starts as a single point, so a thing without bounds is held in the box by its origin.
        cBox bounds(target, target);
        if (!m_dragged->GetTransform().GetLocalBounds().IsEmpty())
            m_dragged->GetTransform().GetLocalBounds().Transform(bounds, moved);
        // The min sides first, then the max sides: a thing larger than the
        // box lines up with its max sides.
        if (area.m_min.x > bounds.m_min.x)
            target.x += area.m_min.x - bounds.m_min.x;
        if (area.m_min.y > bounds.m_min.y)
            target.y += area.m_min.y - bounds.m_min.y;
        // moved still holds the position before the min sides were applied, so the difference is
        // the shift they made. With the area 0 to 100 and bounds -10 to 140, the min side shifts
        // by 10, maxX is 150, and the max side takes back 50: the thing ends at -50 to 100.
        const float maxX = bounds.m_max.x + (target.x - moved.GetTranslation().x);
        const float maxY = bounds.m_max.y + (target.y - moved.GetTranslation().y);
        if (area.m_max.x < maxX)
            target.x -= maxX - area.m_max.x;
        if (area.m_max.y < maxY)
            target.y -= maxY - area.m_max.y;
    }
    MoveLocalTo(*m_dragged, target);
}

void cBoxMinigame::OnInputSuspended() {
    m_dragged = nullptr;
}

std::string cBoxMinigame::HandleBoardInput() {
    // Release comes before the press, so when both arrive in one pass the new grab is not let go
    // at once.
    if (WidgetInputWentUp(kInputCodeMouseLeft))
        Release();
    if (WidgetInputWentDown(kInputCodeMouseLeft)) {
        cGameObject* hit = FindUnderPointer();
        cGameObject* parent = hit ? hit->GetParent() : nullptr;
        Press(hit, parent ? PointerIn(*parent) : cVector3());
    }
    return {};
}

// m_goals is empty from the last goal's click on, so IsCollecting holds the end back until the
// fade is over. The end test runs before the tracks advance, which puts the finish one update
// after the last track stops. Dragging comes after faded goals are removed.
void cBoxMinigame::Update(float dt) {
    // A quiet end, by the same rule as the coloured balls (BallsMinigame.cpp).
    if (m_hasGoals && m_goals.empty() && !IsCollecting() && GetResult().empty())
        FinishQuietly();
    for (const std::unique_ptr<sCollect>& collect : m_collecting)
        collect->track.Update(dt);
    // A faded goal leaves the game.
    for (auto it = m_collecting.begin(); it != m_collecting.end();) {
        if ((*it)->track.IsPlaying()) {
            ++it;
            continue;
        }
        cGameObject* faded = (*it)->object;
        m_movable.erase(std::remove(m_movable.begin(), m_movable.end(), faded), m_movable.end());
        if (m_dragged == faded)
            m_dragged = nullptr;
        it = m_collecting.erase(it);
    }
    if (m_dragged && m_dragged->GetParent())
        DragTo(PointerIn(*m_dragged->GetParent()));
    cHardcodeForm::Update(dt);
}
