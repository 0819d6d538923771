/*
 * Lets the player draw a figure with chalk, one line for each point reached. OnEnter finds the
 * objects, reads the point tree once and restores the progress. HandleInput takes the chalk or
 * puts it back and hands a hit to ReachPoint, which shows the line, offers the points after it and
 * checks whether the figure is complete. Progress lives in each point's offered flag and its
 * line's visibility, which SaveState reads and LoadState sets again. Points refer to their parent
 * by index in m_points, so the order of that vector must not change once it is built.
 */
#include "game/puzzles/WallPainting.h"

#include "core/Log.h"
#include "engine/app/Input.h"
#include "engine/scene/ObjectManager.h"
#include "engine/sound/SoundPlayer.h"
#include "game/logic/DelayManager.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/HintRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <algorithm>
#include <set>

namespace {

constexpr float kPointFade = 0.5f;
constexpr float kHintStep = 0.5f;
// A line's name: "line_" + the point it starts from + "_" + the point it
// leads to.
constexpr size_t kLineTargetAt = 8;

// Without an input instance the button counts as not pressed.
bool RightButtonPressed() {
    return cInput::IsCreated() && cInput::Instance()->WentDown(kInputCodeMouseRight);
}

}  // namespace

HcL2WallPainting::HcL2WallPainting(const std::string& name, cGameObject* parent)
    : cHardcodeObject(name, parent),
      m_chalkSound("insert_plastic"),
      m_penSounds{cSoundHandle("pen_write_1"), cSoundHandle("pen_write_2"), cSoundHandle("pen_write_3")} {}

// With a location the change runs through its delay manager over the given time. Without one the
// visibility is switched at once and the duration has no effect.
void HcL2WallPainting::Fade(cGameObject* object, bool show, float seconds) {
    if (!object)
        return;
    if (m_location) {
        m_location->GetDelayManager().Fade(object, show, false, seconds);
    } else {
        object->GetProperties().SetVisible(show);
    }
}

void HcL2WallPainting::AddPoints() {
    cGameObject* root = PuzzleSearchRoot(this, m_location);
    // The walk keeps the order of a depth-first descent in child order: the
    // lines of a point are stacked last first, so the first is taken next.
    // It runs on its own stack: a damaged scene can make the chain as deep as
    // it has lines, and a name that leads back to a point already in the
    // tree would otherwise be followed for ever.
    struct sStep {
        std::string name;
        cGameObject* line;
        // Index in m_points of the point the line starts from, -1 for the first point.
        int parent;
    };
    std::vector<sStep> pending{{kFirstPoint, nullptr, -1}};
    std::set<std::string> seen;
    while (!pending.empty()) {
        const sStep step = std::move(pending.back());
        pending.pop_back();
        // Tested when a step is taken off the stack, not when it is pushed: two lines to the same
        // point may both be waiting, and the one taken later is left out.
        if (seen.contains(step.name)) {
            LOG_WARNING(
                "wall painting %s: \"%s\" leads back to the point \"point_%s\" already in the figure; the "
                "line is left out",
                GetName().c_str(), step.line ? step.line->GetName().c_str() : "", step.name.c_str());
            continue;
        }
        // A line whose target point does not exist is dropped, and whatever would follow from that
        // point never enters the tree.
        cGameObject* point = root->GetNode().FindDescendant("point_" + step.name);
        if (!point)
            continue;
        seen.insert(step.name);
        sPoint record;
        record.name = step.name;
        record.line = step.line;
        record.point = point;
        record.click = root->GetNode().FindDescendant("c_point_" + step.name);
        record.parent = step.parent;
        point->GetProperties().SetVisible(false);
        if (step.line)
            step.line->GetProperties().SetVisible(false);
        m_points.push_back(record);
        const int index = static_cast<int>(m_points.size()) - 1;
        // The lines are looked for among the point's siblings, so a point without a parent stays
        // in the tree but leads nowhere.
        cGameObject* siblings = point->GetParent();
        if (!siblings)
            continue;
        // For point "02" the prefix "line_02_" has 8 characters, so "line_02_05" yields "05". The
        // fixed cut relies on start names of two characters. A bare "line_02_" is skipped because
        // nothing follows the prefix.
        const std::string prefix = "line_" + step.name + "_";
        const auto& children = siblings->GetNode().GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            cGameObject* child = *it;
            if (child->GetName().starts_with(prefix) && child->GetName().size() > kLineTargetAt)
                pending.push_back({child->GetName().substr(kLineTargetAt), child, index});
        }
    }
}

void HcL2WallPainting::BuildPoints() {
    m_points.clear();
    AddPoints();
    m_built = true;
    // The drawing starts by offering the second point: a tree without one
    // has nothing to draw.
    m_usable = m_points.size() >= 2;
    if (!m_usable)
        LOG_ERROR(
            "wall painting %s: the tree from \"point_%s\" has %zu point(s), at least 2 are needed; the wall "
            "takes no clicks",
            GetName().c_str(), kFirstPoint, m_points.size());
}

void HcL2WallPainting::OnEnter() {
    cGameObject* root = PuzzleSearchRoot(this, m_location);
    m_wall = root->GetNode().FindDescendant("back");
    m_boxChalk = root->GetNode().FindDescendant("chalk_bottom");
    m_chalk = root->GetNode().FindDescendant("chalk");
    m_box = root->GetNode().FindDescendant("c_chalk");
    if (m_chalk)
        m_chalk->GetProperties().SetVisible(false);
    // The tree has to exist before the state is restored, because LoadState walks its records.
    // Later entries reuse it.
    if (!m_built)
        BuildPoints();
    RestoreStateVariable();
    // A finished figure shows its lines and fades out its points with no delay. The first point
    // has no line and is passed over.
    if (m_done) {
        for (sPoint& point : m_points) {
            if (!point.line)
                continue;
            point.line->GetProperties().SetVisible(true);
            Fade(point.line, true, 0.0f);
            Fade(point.point, false, 0.0f);
            point.offered = false;
        }
    }
}

// The chalk goes back to its box, so the next visit starts with an empty hand.
void HcL2WallPainting::OnLeave() {
    SetHolding(false);
}

void HcL2WallPainting::SetHolding(bool holding) {
    // Solve and OnLeave call this whether or not the chalk is held; the early return keeps the
    // sound from playing when nothing changes.
    if (holding == m_holding)
        return;
    m_holding = holding;
    PlayPuzzleSound(m_chalkSound);
    if (m_chalk)
        m_chalk->GetProperties().SetVisible(holding);
    if (m_boxChalk)
        m_boxChalk->GetProperties().SetVisible(!holding);
    // Moved at once, so the chalk does not first show at the place where it was last held.
    if (holding)
        ChalkToMouse();
}

void HcL2WallPainting::ChalkToMouse() {
    if (!m_chalk)
        return;
    // At the pointer, at the depth it was given in front of the wall.
    const float* ray = GetObjectManager()->GetPickRay();
    cMatrix world;
    world.m[12] = ray[0];
    world.m[13] = ray[1];
    // The depth is read back from the chalk's own matrix, so repeated moves change only x and y.
    world.m[14] = m_chalk->GetTransform().GetWorldMatrix().m[14];
    m_chalk->GetTransform().SetWorldMatrix(world);
}

bool HcL2WallPainting::IsOverBox() const {
    return IsPartHit(m_box);
}

bool HcL2WallPainting::IsOverPoint(const sPoint& point) const {
    return point.click ? IsPartHit(point.click) : IsPointerOverBounds(point.point);
}

// The point is switched on but fully transparent. Update fades it in once the pointer is over it.
void HcL2WallPainting::Offer(sPoint& point) {
    point.offered = true;
    point.point->GetProperties().SetVisible(true);
    cColor color = point.point->GetTransform().GetLocalColor();
    color.a = 0.0f;
    point.point->GetTransform().SetColor(color);
}

bool HcL2WallPainting::HandleInput() {
    if (!m_done && m_usable) {
        // The first point counts as drawn from the start, and the second record is the first one
        // to be clicked; m_usable guarantees that it exists. After loading a non-empty state
        // m_started is already set, so the restored offers are left alone.
        if (!m_started) {
            m_started = true;
            m_points[0].offered = false;
            Offer(m_points[1]);
        }
        if (m_holding) {
            ChalkToMouse();
            if (LeftButtonWentDown()) {
                bool reached = false;
                for (size_t i = 0; i < m_points.size(); ++i) {
                    if (m_points[i].offered && IsOverPoint(m_points[i])) {
                        ReachPoint(i);
                        reached = true;
                        // One click reaches one point. ReachPoint offers points further along in
                        // this same vector, so without the break the loop could go on to reach one
                        // of those with the same click.
                        break;
                    }
                }
                // This is tested even after a point was reached, so a point lying over the box or
                // off the wall is drawn and the chalk is put back as well.
                if (IsOverBox() || !IsPointerOverBounds(m_wall))
                    SetHolding(false);
                else if (!reached)
                    GetRole<cScreenFlowRole>().SayHeroinePhrase("special", "another_point");
            } else if (RightButtonPressed()) {
                SetHolding(false);
            }
        } else if (LeftButtonWentDown() && IsOverBox()) {
            SetHolding(true);
        }
    }
    return cGameObject::HandleInput();
}

void HcL2WallPainting::ReachPoint(size_t index) {
    sPoint& reached = m_points[index];
    if (reached.line) {
        // Made visible before the fade starts: the test for a complete figure below and SaveState
        // both read this flag, so the line counts as drawn while it is still fading in.
        reached.line->GetProperties().SetVisible(true);
        Fade(reached.line, true, kPointFade);
        Fade(reached.point, false, kPointFade);
        reached.offered = false;
    }
    // A new pen sound starts only when none of the three is playing, so quick clicks do not pile
    // them up.
    const bool sounding = std::any_of(m_penSounds.begin(), m_penSounds.end(), [](const cSoundHandle& sound) {
        return sound && GetSoundPlayer()->IsSoundPlaying(sound);
    });
    // The remainder keeps the index within the array: a random 3 would become 0.
    if (!sounding)
        PlayPuzzleSound(m_penSounds[RandomInRange(0, 3) % m_penSounds.size()]);
    for (sPoint& point : m_points) {
        if (point.parent == static_cast<int>(index))
            Offer(point);
    }
    // The first point has no line and counts as drawn.
    const bool all = std::all_of(m_points.begin(), m_points.end(), [](const sPoint& point) {
        return !point.line || point.line->GetProperties().IsVisible();
    });
    if (all)
        Solve();
    // Saved last, so that the text holds the new line as well as the points just offered.
    SaveStateVariable();
}

void HcL2WallPainting::Solve() {
    SetHolding(false);
    GetLocationVariable(kDoneVariable) = "true";
    m_done = true;
}

void HcL2WallPainting::Update(float dt) {
    // Runs once in the object's life, on the first update with the chalk out of the hand.
    if (!m_boxShown && !m_holding && m_boxChalk) {
        m_boxShown = true;
        Fade(m_boxChalk, true, 0.01f);
    }
    for (sPoint& point : m_points) {
        if (!point.offered)
            continue;
        // Hovering is tested on the point itself, not on its click area. The hovered flag
        // remembers the last result, so a fade starts only when the pointer enters or leaves and
        // not on each update.
        const bool over = IsPartHit(point.point);
        if (over && !point.hovered) {
            point.hovered = true;
            Fade(point.point, true, kPointFade);
        } else if (!over && point.hovered) {
            Fade(point.point, false, kPointFade);
            point.hovered = false;
        }
    }
    cHardcodeObject::Update(dt);
}

bool HcL2WallPainting::IsMouseOver() {
    return m_wall && IsPointerOverBounds(m_wall);
}

void HcL2WallPainting::GetCursorName(std::string& cursor) {
    if (m_holding)
        cursor = "empty";
    else if (!m_done && IsOverBox())
        cursor = "hand";
}

// The targets follow one another at steps of 0.5: with an empty hand and two offered points the
// box comes at 0, the points at 0.5 and 1.0. With the chalk in hand the first point comes at 0.
// The box alone does not count as a hint; the result tells whether an offered point was added.
bool HcL2WallPainting::ShowHint() {
    if (m_done || !HasRole<cHintRole>())
        return false;
    cHintRole& hint = GetRole<cHintRole>();
    float delay = 0.0f;
    if (!m_holding && m_box) {
        hint.AddHintTarget(GetPictureCentre(m_box), 0.0f);
        delay = kHintStep;
    }
    bool added = false;
    for (const sPoint& point : m_points) {
        if (!point.offered)
            continue;
        const cMatrix& world = point.point->GetTransform().GetWorldMatrix();
        hint.AddHintTarget(cVector3(world.m[12], world.m[13], world.m[14]), delay);
        delay += kHintStep;
        added = true;
    }
    return added;
}

void HcL2WallPainting::SaveState(std::string& out) {
    out.clear();
    // With the points 02, 05 and 07 in a chain and 05 just reached, the text is "02d05d07e".
    for (const sPoint& point : m_points) {
        char letter = 'h';
        if (point.offered)
            letter = 'e';
        else if (!point.line || point.line->GetProperties().IsVisible())
            letter = 'd';
        out += point.name + letter;
    }
}

void HcL2WallPainting::LoadState(const std::string& text) {
    // Whether the figure is done is not stored but derived: it is assumed here, and any point that
    // is offered or not yet reached clears it.
    m_done = true;
    m_started = true;
    for (sPoint& point : m_points) {
        // In "02d05e" the name "05" is found at 3 and its letter at 5. A name that is missing, or
        // has no letter after it, counts as "h". The letters between the names keep a two-digit
        // name from matching across two neighbours.
        const size_t at = text.find(point.name);
        const char letter = at == std::string::npos || at + point.name.size() >= text.size()
                                ? 'h'
                                : text[at + point.name.size()];
        point.hovered = false;
        if (letter == 'd') {
            point.offered = false;
            if (point.line) {
                point.line->GetProperties().SetVisible(true);
                Fade(point.line, true, 0.0f);
                Fade(point.point, false, 0.0f);
            }
        } else if (letter == 'e') {
            Offer(point);
            if (point.line)
                point.line->GetProperties().SetVisible(false);
            m_done = false;
        } else {
            point.point->GetProperties().SetVisible(false);
            if (point.line)
                point.line->GetProperties().SetVisible(false);
            point.offered = false;
            m_done = false;
        }
    }
    // A new game: nothing offered yet, the drawing starts with the first
    // input.
    m_started = !text.empty();
    // With no points the loop clears nothing, and the assumed done would remain.
    if (m_points.empty())
        m_done = false;
}
