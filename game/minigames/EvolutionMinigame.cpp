/*
 * Runs a board on which figures are dragged along fixed tracks between positions until they stand
 * in reverse order. Positions and figures refer to each other by index, and a change of place
 * updates both sides. Grabbing and releasing only change this bookkeeping; Update then moves the
 * gliding figures, tests for the win and lets a dragged figure follow the stored pointer.
 * Distances are measured in the space of the wheel's parent, while figure matrices are local to
 * the wheel, so poses are converted with the wheel's matrix or its inverse.
 */
#include "game/minigames/EvolutionMinigame.h"

#include "core/Log.h"
#include "engine/scene/Animator.h"
#include "engine/scene/FormQueries.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/GameObjectLoad.h"
#include "engine/scene/SceneResource.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/minigames/BoardMoves.h"

#include <algorithm>
#include <cmath>

namespace {

// The scene model from which BindFigures copies the path object.
constexpr const char* kEvolutionModel = "l4_4_evolution";
constexpr const char* kEvolutionClickSound = "click";
constexpr const char* kEvolutionWinSound = "l4_4_mi_evolution";
constexpr const char* kEvolutionPathObject = "animation";
constexpr const char* kEvolutionHand = "hand";
// The tracks: the neighbours of positions 1 to 7 (numbered from 1).
const std::vector<int> kEvolutionTracks[] = {{2}, {1, 3, 6}, {2, 4, 7}, {3, 5, 6}, {4}, {2, 4}, {3}};
// The figure (numbered from 1) each of positions 1 to 5 starts with.
constexpr int kEvolutionStart[] = {1, 2, 4, 3, 5};
// A drag keeps to a track while the pointer is nearer to it than this
// share of the distance between positions 4 and 7.
constexpr float kEvolutionTrackReach = 0.1f;
// Within this share of a free end the dragged figure belongs to it.
constexpr float kEvolutionEndShare = 0.01f;

cVector3 Flat(const cVector3& v) {
    return {v.x, v.y, 0.0f};
}

// Turns indices from 0 into the clip name numbered from 1, so 1 and 2 give "move_2_to_3". Callers
// pass the lower index first, because the clips are named in that direction only.
std::string PathName(int lo, int hi) {
    return "move_" + std::to_string(lo + 1) + "_to_" + std::to_string(hi + 1);
}

}  // namespace

cEvolutionMinigame::cEvolutionMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent), m_clickSound(kEvolutionClickSound) {
    m_wheel = GetNode().FindDescendant("wheel");
    if (!m_wheel)
        LOG_WARNING("mini-game %s: no \"wheel\"; the figures are placed in the form's space", name.c_str());
    // The model's own path object, found before the figures' copies join.
    m_dragAnimation = GetNode().FindDescendant(kEvolutionPathObject);
    // Both lists must be bound before the figures are placed, and the wheel found above, because
    // placing a figure needs its position's matrix and the inverse of the wheel's.
    BindPositions();
    BindFigures();
    PlaceFigures();
    m_winAnimations = {"light", "end"};
    m_winSound.SetByName(kEvolutionWinSound);
}

cEvolutionMinigame::~cEvolutionMinigame() = default;

// Stores neighbours as indices from 0 and drops those beyond the positions found, so a short board
// never yields an index outside m_positions.
void cEvolutionMinigame::BindPositions() {
    for (cGameObject* position : FindNumberedRun(this, "position_"))
        m_positions.push_back({position, -1, {}});
    const int count = GetPositionCount();
    for (int i = 0; i < count && i < static_cast<int>(std::size(kEvolutionTracks)); ++i)
        for (int neighbour : kEvolutionTracks[i])
            if (neighbour - 1 < count)
                m_positions[static_cast<size_t>(i)].neighbours.push_back(neighbour - 1);
    if (count != static_cast<int>(std::size(kEvolutionTracks)))
        LOG_WARNING("mini-game %s: %d positions where the tracks join 7", GetName().c_str(), count);
}

void cEvolutionMinigame::BindFigures() {
    cResourceRef<cSceneResource> model(kEvolutionModel);
    const cSceneNode* pathNode =
        model && model->GetRootNode() ? model->FindNode(kEvolutionPathObject, model->GetRootNode()) : nullptr;
    // A figure without a path node keeps a null animation, and PoseOnTrack then moves it along the
    // straight line.
    for (cGameObject* figure : FindNumberedRun(this, "figure_")) {
        sEvolutionFigure entry;
        entry.figure = figure;
        // Each figure glides on its own copy of the paths.
        if (pathNode) {
            entry.animation = new cGameObject(kEvolutionPathObject, this);
            LoadObjectFromNode(*entry.animation, *pathNode);
        }
        m_figures.push_back(entry);
    }
    if (m_figures.size() != std::size(kEvolutionStart))
        LOG_WARNING("mini-game %s: %zu figures where the board needs %zu; it cannot be won",
                    GetName().c_str(), m_figures.size(), std::size(kEvolutionStart));
}

// Puts each figure exactly on its starting position. A figure's matrix times the wheel's gives its
// place on the board, so the position's matrix is multiplied by the wheel's inverse to cancel the
// wheel. Figure and position are then linked both ways.
void cEvolutionMinigame::PlaceFigures() {
    for (size_t p = 0; p < std::size(kEvolutionStart) && p < m_positions.size(); ++p) {
        const int f = kEvolutionStart[p] - 1;
        if (f >= GetFigureCount())
            continue;
        sEvolutionFigure& figure = m_figures[static_cast<size_t>(f)];
        cMatrix inverseWheel;
        WheelMatrix().Inverse(inverseWheel);
        figure.figure->GetTransform().SetLocalMatrix(
            m_positions[p].position->GetTransform().GetLocalMatrix() * inverseWheel);
        figure.position = static_cast<int>(p);
        m_positions[p].figure = f;
    }
}

// Drops a drag and the won phase but leaves the figures where they stand; the board is arranged in
// the constructor only.
void cEvolutionMinigame::Show() {
    m_dragged = -1;
    m_playState = eEvolutionPhase::Idle;
    cHardcodeForm::Show();
}

cMatrix cEvolutionMinigame::WheelMatrix() const {
    return m_wheel ? m_wheel->GetTransform().GetLocalMatrix() : cMatrix();
}

cVector3 cEvolutionMinigame::GetPositionPoint(int position) const {
    return Flat(LocalPosition(*m_positions[static_cast<size_t>(position)].position));
}

cVector3 cEvolutionMinigame::GetFigurePoint(int figure) const {
    const cMatrix placed =
        m_figures[static_cast<size_t>(figure)].figure->GetTransform().GetLocalMatrix() * WheelMatrix();
    return Flat(placed.GetTranslation());
}

// Moves the figure to a board point by changing x and y alone. Its depth (m[14]), rotation and
// scale on the board are kept, then the result is converted back into the wheel's space.
void cEvolutionMinigame::SetFigurePoint(sEvolutionFigure& figure, const cVector3& point) {
    cMatrix placed = figure.figure->GetTransform().GetLocalMatrix() * WheelMatrix();
    placed.PutTranslation(cVector3(point.x, point.y, placed.m[14]));
    cMatrix inverseWheel;
    WheelMatrix().Inverse(inverseWheel);
    figure.figure->GetTransform().SetLocalMatrix(placed * inverseWheel);
}

// Projects the point onto the line from a to b and gives the fraction from a, held within 0 to 1.
// From (0, 0) to (100, 0), the point (30, 40) gives 0.3. Swapping a and b gives the complement, so
// callers that store the fraction pass the lower index first.
float cEvolutionMinigame::SegmentParameter(int a, int b, const cVector3& point) const {
    const cVector3 from = GetPositionPoint(a);
    const cVector3 along = GetPositionPoint(b) - from;
    const float lengthSq = along.LengthSq();
    // Two positions at the same point would divide by zero; the negated test also catches a length
    // that is not a number.
    if (!(lengthSq > 0.0f))
        return 0.0f;
    return std::clamp((point - from).Dot(along) / lengthSq, 0.0f, 1.0f);
}

float cEvolutionMinigame::SegmentDistance(int a, int b, const cVector3& point) const {
    const cVector3 from = GetPositionPoint(a);
    const cVector3 nearest = from + (GetPositionPoint(b) - from) * SegmentParameter(a, b, point);
    return (Flat(point) - nearest).Length();
}

// Gives the neighbour at the other end of the nearest track, not the track itself, and does not
// ask whether that end is free. On equal distances the earlier neighbour in the list wins; without
// neighbours the result is -1.
int cEvolutionMinigame::NearestTrack(int position, const cVector3& point) const {
    int best = -1;
    float bestDistance = 0.0f;
    for (int neighbour : m_positions[static_cast<size_t>(position)].neighbours) {
        const float distance = SegmentDistance(position, neighbour, point);
        if (best < 0 || distance < bestDistance) {
            best = neighbour;
            bestDistance = distance;
        }
    }
    return best;
}

void cEvolutionMinigame::PoseOnTrack(sEvolutionFigure& figure, cGameObject* animation, int lo, int hi,
                                     float s) {
    const std::string path = PathName(lo, hi);
    // A length of zero is taken as a missing clip, which leads to the straight track below.
    if (animation && animation->GetKeyframeAnimator().GetLength(path) > 0.0f) {
        ShowAnimationAt(animation, path, s);
        cMatrix inverseWheel;
        WheelMatrix().Inverse(inverseWheel);
        // The path's pose is in board space, so the whole matrix, rotation included, is taken over
        // once the wheel is cancelled out.
        figure.figure->GetTransform().SetLocalMatrix(animation->GetTransform().GetLocalMatrix() *
                                                     inverseWheel);
        return;
    }
    const cVector3 from = GetPositionPoint(lo);
    SetFigurePoint(figure, from + (GetPositionPoint(hi) - from) * s);
}

// Where figures overlap, the lowest number answers.
int cEvolutionMinigame::HoveredFigure() const {
    for (size_t i = 0; i < m_figures.size(); ++i)
        if (m_figures[i].figure->HitTestModel())
            return static_cast<int>(i);
    return -1;
}

bool cEvolutionMinigame::IsAnySliding() const {
    for (const sEvolutionFigure& figure : m_figures)
        if (figure.sliding)
            return true;
    return false;
}

bool cEvolutionMinigame::GrabFigure(int figure, const cVector3& pointer) {
    if (IsFinished() || m_dragged >= 0 || figure < 0 || figure >= GetFigureCount() ||
        m_figures[static_cast<size_t>(figure)].position < 0)
        return false;
    m_dragged = figure;
    m_mouse = pointer;
    // The last pointer starts equal to the current one and the drag point starts at the figure,
    // not the pointer. The figure therefore does not jump to the pointer when grabbed off its
    // centre; only later movement counts.
    m_lastMouse = Flat(pointer);
    m_dragPoint = GetFigurePoint(figure);
    PlaySound(m_clickSound);
    m_playState = eEvolutionPhase::Dragging;
    return true;
}

// Settles the figure's new position at once and leaves only the movement to UpdateSlides. The
// track is chosen by the drag point, but the nearer end by the figure's visible point, which may
// lie elsewhere on a curved path.
bool cEvolutionMinigame::ReleaseFigure() {
    if (m_dragged < 0 || m_playState != eEvolutionPhase::Dragging)
        return false;
    sEvolutionFigure& figure = m_figures[static_cast<size_t>(m_dragged)];
    const int f = figure.position;
    m_positions[static_cast<size_t>(f)].figure = -1;
    const int n = NearestTrack(f, m_dragPoint);
    const cVector3 at = GetFigurePoint(m_dragged);
    int target = f;
    float speed = -kSlideSpeed;
    if (n >= 0 && (at - GetPositionPoint(n)).Length() < (at - GetPositionPoint(f)).Length() &&
        m_positions[static_cast<size_t>(n)].figure < 0) {
        target = n;
        speed = kSlideSpeed;
    }
    // The target is occupied from here on, before the figure arrives, so no other figure can claim
    // it during the glide.
    m_positions[static_cast<size_t>(target)].figure = m_dragged;
    figure.position = target;
    if (n >= 0) {
        const int lo = std::min(f, n), hi = std::max(f, n);
        // Until here a positive speed means towards n, but progress counts from lo to hi, so the
        // sign flips when the figure came from hi. Released 70 % of the way from position 3 to a
        // free position 2, it has progress 0.3 and speed -2, and reaches 0, position 2, after 0.15
        // s.
        figure.speed = f == hi ? -speed : speed;
        figure.path = PathName(lo, hi);
        figure.lo = lo;
        figure.hi = hi;
        figure.progress = SegmentParameter(lo, hi, at);
        figure.sliding = true;
    }
    m_playState = eEvolutionPhase::Idle;
    m_dragged = -1;
    SetCursor("");
    return true;
}

std::string cEvolutionMinigame::HandleBoardInput() {
    cGameObject* board = m_wheel && m_wheel->GetNode().GetParent() ? m_wheel->GetNode().GetParent() : this;
    // The pointer is stored before the buttons are read, so a grab in the same pass starts from
    // the current point.
    MovePointer(Flat(PointerIn(*board)));
    const int hovered = HoveredFigure();
    if (WidgetInputWentDown(kInputCodeMouseLeft) && hovered >= 0)
        GrabFigure(hovered, m_mouse);
    else if (WidgetInputWentUp(kInputCodeMouseLeft))
        ReleaseFigure();
    return m_dragged >= 0 || hovered >= 0 ? kEvolutionHand : "";
}

// Returns true also for a glide that ends in this call, which puts the win test off until the next
// update.
bool cEvolutionMinigame::UpdateSlides(float dt) {
    bool slid = false;
    for (sEvolutionFigure& figure : m_figures) {
        if (!figure.sliding)
            continue;
        slid = true;
        figure.progress += figure.speed * dt;
        if (figure.progress <= 0.0f || figure.progress >= 1.0f) {
            // A long step may overshoot: progress 0.05 at speed -2 over 0.1 s gives -0.15, which
            // becomes 0, so the last pose lies exactly on the end.
            figure.progress = std::clamp(figure.progress, 0.0f, 1.0f);
            figure.sliding = false;
        }
        PoseOnTrack(figure, figure.animation, figure.lo, figure.hi, figure.progress);
    }
    return slid;
}

// Needs exactly five figures; position 1 must hold figure 5, position 2 figure 4, and so on to
// position 5 with figure 1.
bool cEvolutionMinigame::IsSolved() const {
    const int n = GetFigureCount();
    if (n != static_cast<int>(std::size(kEvolutionStart)) || GetPositionCount() < n)
        return false;
    for (int k = 0; k < n; ++k)
        if (m_positions[static_cast<size_t>(k)].figure != n - 1 - k)
            return false;
    return true;
}

void cEvolutionMinigame::UpdateDrag() {
    sEvolutionFigure& figure = m_figures[static_cast<size_t>(m_dragged)];
    const int t = figure.position;
    const cVector3 mouse = Flat(m_mouse);
    const cVector3 candidate = m_dragPoint + (mouse - m_lastMouse);
    // Updated before the tests below, so movement they refuse is dropped and not saved up for a
    // later update.
    m_lastMouse = mouse;
    const int k = NearestTrack(t, candidate);
    // The reach below is measured between positions 4 and 7, so all seven must exist.
    if (k < 0 || GetPositionCount() < 7)
        return;
    const float reach = kEvolutionTrackReach * (GetPositionPoint(3) - GetPositionPoint(6)).Length();
    if (!(SegmentDistance(t, k, candidate) < reach))
        return;
    const int other = m_positions[static_cast<size_t>(k)].figure;
    // A gliding figure already owns its target and may still be on this very track, so the way
    // there stays closed until it has arrived.
    if (other >= 0 && m_figures[static_cast<size_t>(other)].sliding)
        return;
    const int lo = std::min(t, k), hi = std::max(t, k);
    const float s = SegmentParameter(lo, hi, candidate);
    const cVector3 from = GetPositionPoint(lo);
    m_dragPoint = from + (GetPositionPoint(hi) - from) * s;
    sEvolutionPosition& loPosition = m_positions[static_cast<size_t>(lo)];
    sEvolutionPosition& hiPosition = m_positions[static_cast<size_t>(hi)];
    // Taking over a free end frees the other one, and the next update searches for tracks from the
    // new position. An occupied end can be approached but not claimed, and the end the figure
    // already owns counts as occupied, so nothing changes there.
    if (s > 1.0f - kEvolutionEndShare && hiPosition.figure < 0) {
        loPosition.figure = -1;
        hiPosition.figure = m_dragged;
        figure.position = hi;
    } else if (s < kEvolutionEndShare && loPosition.figure < 0) {
        hiPosition.figure = -1;
        loPosition.figure = m_dragged;
        figure.position = lo;
    }
    if (m_dragAnimation)
        PoseOnTrack(figure, m_dragAnimation, lo, hi, s);
    else
        SetFigurePoint(figure, m_dragPoint);
}

void cEvolutionMinigame::Update(float dt) {
    if (m_playState != eEvolutionPhase::Won) {
        const bool slid = UpdateSlides(dt);
        // Positions are claimed before a glide ends, so the order may already be right while a
        // figure still moves; the win waits for it.
        if (!slid && IsSolved()) {
            m_playState = eEvolutionPhase::Won;
            // UpdateDrag can complete the order while the button is still down, so the drag ends
            // here and a later release does nothing.
            m_dragged = -1;
            Win();
        }
        if (m_playState == eEvolutionPhase::Dragging && m_dragged >= 0)
            UpdateDrag();
    }
    cHardcodeForm::Update(dt);
}
