#include "game/minigames/TornPaperMinigame.h"

#include "core/Log.h"
#include "core/Random.h"
#include "engine/scene/Animator.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundResource.h"
#include "engine/widgets/WidgetInput.h"
#include "game/logic/GameMainForm.h"
#include "game/logic/MusicRole.h"
#include "game/logic/RoleSlot.h"
#include "game/minigames/BoardMoves.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr const char* kTornMovie = "movie_boy";
constexpr const char* kTornShowSkip = "show_skip";
constexpr float kTornTurnAngles[4] = {0.0f, 1.5707964f, 3.1415927f, 4.712389f};
// The least distance from home that the scatter lets a fragment fall at.
constexpr float kTornInnerRadius = 10.0f;
constexpr float kTornDefaultRadius = 50.0f;
constexpr int kTornLastFragment = 8;

// Between the two bounds, given in either order.
float ClampBetween(float value, float a, float b) {
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

bool TornMoviePlaying(cGameObject& form) {
    return form.GetKeyframeAnimator().IsPlaying(kTornMovie) || form.GetVisualAnimator().IsPlaying(kTornMovie);
}

}  // namespace

cTornPaperMinigame::cTornPaperMinigame(const std::string& name, cGameObject* parent)
    : cHardcodeForm(name, parent),
      m_snapSound("paper03"),
      m_turnSound("paper01"),
      m_endSound("l1_1_puzzle_end") {
    const cObjectNode& node = GetNode();
    for (int n = 1; n <= kFragmentCount; ++n) {
        const std::string digit = std::to_string(n);
        cGameObject* object = node.FindChild("fragment_" + digit);
        if (!object)
            continue;
        sFragment fragment;
        fragment.id = n - 1;
        fragment.object = object;
        fragment.home = LocalPosition(*object);
        fragment.overlay = object->GetNode().FindDescendant(object->GetName() + "_1");
        if (fragment.overlay)
            fragment.overlay->GetProperties().SetVisible(false);
        fragment.clickArea = object->GetNode().FindChild("click_area");
        fragment.border = object->GetNode().FindChild("edge_" + digit + "_0");
        for (int m = 1; m <= kFragmentCount; ++m) {
            const std::string other = std::to_string(m);
            cGameObject* seam = node.FindDescendant("edge_" + digit + "_" + other);
            cGameObject* back = node.FindDescendant("edge_" + other + "_" + digit);
            if (seam && back) {
                m_seams[static_cast<size_t>(n - 1)][static_cast<size_t>(m - 1)] = seam;
                m_seams[static_cast<size_t>(m - 1)][static_cast<size_t>(n - 1)] = back;
                m_board.JoinSeam(n - 1, m - 1);
            }
        }
        m_fragments.push_back(fragment);
        m_board.AddFragment(n - 1);
    }
    if (m_fragments.empty())
        LOG_WARNING("mini-game %s: no fragment of the sheet; only a skip ends it", name.c_str());
    m_bounds = node.FindDescendant("bbox");
    Restack();
    Scatter();
    GetKeyframeAnimator().SetLoop(kTornMovie, false);
    GetVisualAnimator().SetLoop(kTornMovie, false);
    m_hidePanel = true;
    m_skip = node.FindDescendant("skip");
    // The skip button comes with the end scene.
    if (m_skip)
        m_skip->GetProperties().SetVisible(false);
    if (m_skip)
        m_skip->SetEventHandler("on_click", MakeDelegate([this](cGameObject*) {
                                    GetKeyframeAnimator().Stop(kTornMovie);
                                    GetVisualAnimator().Stop(kTornMovie);
                                    return true;
                                }));
    for (size_t i = 0; i < m_pickSounds.size(); ++i)
        m_pickSounds[i].SetByName("l1_1_paper_pick_" + std::to_string(i + 1));
    m_video = node.FindDescendant("video");
}

cTornPaperMinigame::~cTornPaperMinigame() = default;

cTornPaperMinigame::sFragment* cTornPaperMinigame::Find(int id) {
    return const_cast<sFragment*>(std::as_const(*this).Find(id));
}

const cTornPaperMinigame::sFragment* cTornPaperMinigame::Find(int id) const {
    const auto it =
        std::find_if(m_fragments.begin(), m_fragments.end(), [&](const sFragment& f) { return f.id == id; });
    return it == m_fragments.end() ? nullptr : &*it;
}

void cTornPaperMinigame::ApplyRotation(const sFragment& fragment) {
    cMatrix local;
    local.SetRotationZ(kTornTurnAngles[m_board.GetRotation(fragment.id) & 3]);
    local.PutTranslation(LocalPosition(*fragment.object));
    fragment.object->GetTransform().SetLocalMatrix(local);
}

void cTornPaperMinigame::Restack() {
    float depth = kFirstDepth;
    for (int id : m_board.GetStack()) {
        const sFragment& fragment = *Find(id);
        cVector3 at = LocalPosition(*fragment.object);
        at.z = id == kTornLastFragment && m_board.IsPlaced(id) ? kLastPlacedDepth : depth;
        MoveLocalTo(*fragment.object, at);
        depth -= kDepthStep;
    }
}

void cTornPaperMinigame::Scatter() {
    const cGameObject* centreMark = GetNode().FindChild("c_gamefield_center");
    const cGameObject* radiusMark = GetNode().FindChild("c_gamefield_radius");
    const cVector3 centre = centreMark ? LocalPosition(*centreMark) : cVector3();
    float radius = kTornDefaultRadius;
    if (radiusMark) {
        const cVector3 edge = LocalPosition(*radiusMark) - centre;
        radius = std::sqrt(edge.x * edge.x + edge.y * edge.y + edge.z * edge.z);
    }
    for (sFragment& fragment : m_fragments) {
        const float z = LocalPosition(*fragment.object).z;
        cVector3 candidate;
        // A disc that lies all within reach of home would draw for ever:
        // the tries are counted, and the last one stands.
        for (int attempt = 0; attempt < kScatterAttempts; ++attempt) {
            const float angle = RandomUnit() * 2.0f * 3.1415927f;
            const float distance = radius <= kTornInnerRadius
                                       ? kTornInnerRadius
                                       : RandomUnit() * (radius - kTornInnerRadius) + kTornInnerRadius;
            candidate =
                cVector3(centre.x + std::cos(angle) * distance, centre.y + std::sin(angle) * distance, z);
            const cVector3 off = candidate - fragment.home;
            if (std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z) > kSnapDistance)
                break;
        }
        cMatrix local;
        local.SetTranslation(candidate);
        fragment.object->GetTransform().SetLocalMatrix(local);
        m_board.Scatter(fragment.id, Random());
        ApplyRotation(fragment);
    }
}

void cTornPaperMinigame::SetSeams(int id, bool visible) {
    const sFragment* fragment = Find(id);
    if (!fragment)
        return;
    if (fragment->border)
        fragment->border->GetProperties().SetVisible(visible);
    for (const sFragment& other : m_fragments) {
        if (other.id == id || !m_board.IsPlaced(other.id))
            continue;
        for (cGameObject* seam : {GetSeam(id, other.id), GetSeam(other.id, id)})
            if (seam)
                seam->GetProperties().SetVisible(visible);
    }
}

void cTornPaperMinigame::ShowUnplaced(const sFragment& fragment) {
    if (fragment.overlay)
        fragment.overlay->GetProperties().SetVisible(false);
    SetSeams(fragment.id, true);
}

void cTornPaperMinigame::BringToTop(int id) {
    m_board.BringToTop(id);
    Restack();
}

void cTornPaperMinigame::PlayPickSound() {
    PlaySound(m_pickSounds[static_cast<size_t>(Random()) % m_pickSounds.size()]);
}

bool cTornPaperMinigame::PickUp(int id, const cVector3& pointer) {
    if (IsFinished() || !m_board.PickUp(id))
        return false;
    const sFragment& fragment = *Find(id);
    ShowUnplaced(fragment);
    const cVector3 at = LocalPosition(*fragment.object);
    m_grabOffset = cVector3(pointer.x - at.x, pointer.y - at.y, 0.0f);
    Restack();
    PlayPickSound();
    return true;
}

void cTornPaperMinigame::TurnBack(int id) {
    const bool carried = m_board.GetCarried() != kNone;
    const int turned = m_board.TurnBack(id);
    if (turned == kNone)
        return;
    const sFragment& fragment = *Find(turned);
    ApplyRotation(fragment);
    PlaySound(m_turnSound);
    if (!carried)
        ShowUnplaced(fragment);
}

bool cTornPaperMinigame::DropCarried() {
    const int id = m_board.GetCarried();
    if (id == kNone)
        return false;
    sFragment& fragment = *Find(id);
    const cVector3 at = LocalPosition(*fragment.object);
    fragment.home.z = at.z;
    const cVector3 off = at - fragment.home;
    if (!m_board.Drop(std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z)))
        return false;
    MoveLocalTo(*fragment.object, fragment.home);
    ApplyRotation(fragment);
    if (fragment.overlay)
        fragment.overlay->GetProperties().SetVisible(true);
    Restack();
    SetSeams(id, false);
    PlaySound(m_snapSound);
    if (m_board.AllPlaced()) {
        Win();
        m_won = true;
    }
    return true;
}

void cTornPaperMinigame::MoveCarried(const cVector3& pointer) {
    sFragment* carried = Find(m_board.GetCarried());
    if (!carried)
        return;
    sFragment& fragment = *carried;
    cVector3 at(pointer.x - m_grabOffset.x, pointer.y - m_grabOffset.y, LocalPosition(*fragment.object).z);
    const cBox bounds = m_bounds ? BoundsIn(*m_bounds, *this) : cBox();
    if (!bounds.IsEmpty()) {
        at.x = ClampBetween(at.x, bounds.m_min.x, bounds.m_max.x);
        at.y = ClampBetween(at.y, bounds.m_min.y, bounds.m_max.y);
    }
    MoveLocalTo(*fragment.object, at);
    ApplyRotation(fragment);
}

int cTornPaperMinigame::FindUnderPointer() const {
    const std::vector<int>& stack = m_board.GetStack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        const sFragment& fragment = *Find(*it);
        if (fragment.clickArea && fragment.clickArea->HitTestModel())
            return *it;
    }
    return kNone;
}

std::string cTornPaperMinigame::HandleBoardInput() {
    const bool left = WidgetInputWentDown(kInputCodeMouseLeft);
    const bool right = WidgetInputWentDown(kInputCodeMouseRight);
    if (m_board.GetCarried() == kNone) {
        if (left) {
            const int id = FindUnderPointer();
            if (id != kNone)
                PickUp(id, PointerIn(*this));
        } else if (right) {
            const int id = FindUnderPointer();
            if (id != kNone)
                TurnBack(id);
        }
    } else if (left) {
        DropCarried();
    } else if (right) {
        TurnBack(m_board.GetCarried());
    }
    if (m_board.GetCarried() == kNone)
        return "cursor";
    MoveCarried(PointerIn(*this));
    return "empty";
}

void cTornPaperMinigame::UpdateEnd(float dt) {
    cSoundPlayer* player = GetSoundPlayer();
    if (m_endStep == 0) {
        PlaySound(m_endSound);
        m_endStep = 1;
    }
    if (m_endStep == 1) {
        m_soundSeconds += dt;
        if (m_soundSeconds < kSoundWaitLimit && player && m_endSound && player->IsSoundPlaying(m_endSound))
            return;
        if (m_video) {
            StartColourFade(m_fadeTrack, m_video, cColor(1.0f, 1.0f, 1.0f, 0.0f),
                            cColor(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, kVideoFadeSeconds);
        }
        SetAnimation(this, kTornMovie);
        m_endStep = 2;
        if (GameMainForm* game = GetGameMainForm()) {
            game->SetPanelVisible(false, false);
            GetRole<cMusicRole>().Pause();
        }
        if (m_skip)
            m_skip->GetProperties().SetVisible(true);
        SetAnimation(this, kTornShowSkip);
        m_won = true;
        return;
    }
    if (m_endStep == 2) {
        m_fadeTrack.Update(dt);
        if (TornMoviePlaying(*this)) {
            if (m_skip && m_skip->IsVisible() && m_skip->GetTransform().GetWorldColor().a > 0.0001f)
                SetCursor(PickSegmentHitsBox(*m_skip, m_skip->GetTransform().GetLocalBounds()) ? "finger"
                                                                                               : "cursor");
            return;
        }
        m_endStep = 3;
        if (GameMainForm* game = GetGameMainForm()) {
            GetRole<cMusicRole>().Resume();
            game->SetPanelVisible(true, false);
        }
    }
}

void cTornPaperMinigame::Update(float dt) {
    cHardcodeForm::Update(dt);
    if (IsWon())
        UpdateEnd(dt);
}
