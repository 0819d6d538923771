#include "game/panel/IspyTrail.h"

#include "engine/graphics/Graphics.h"
#include "engine/scene/EmitterObject.h"
#include "engine/scene/ParticleEmitter.h"
#include "game/panel/GamePanel.h"
#include "game/panel/InventoryItem.h"
#include "game/panel/ItemPicture.h"

#include <algorithm>

namespace {

constexpr const char* kCentreStyle = "center";
constexpr const char* kTrailEffect = "i_spy_trail";
// A flight of any other style never counts as arrived before it ends.
constexpr float kNeverArrives = 1e20f;
// The trail is drawn just in front of its picture.
constexpr float kEmitterDepthOffset = 0.1f;

const cColor kOpaque(1.0f, 1.0f, 1.0f, 1.0f);
const cColor kFaded(1.0f, 1.0f, 1.0f, 0.0f);

// The flight's particle trail, looping until the flight lands; none when
// the game has no "i_spy_trail" emitter effect.
std::unique_ptr<cGameObject> MakeTrailEmitter() {
    if (!cParticleEmitterResource::Registry().Find(kTrailEffect))
        return nullptr;
    auto emitter = std::make_unique<cEmitterObject>("trail", nullptr);
    emitter->GetProperties().SetByName("emitter", kTrailEffect);
    cVisualAnimator& animator = emitter->GetVisualAnimator();
    animator.Play(kTrailEffect);
    animator.SetLoop(kTrailEffect, true);
    return emitter;
}

}  // namespace

struct cIspyTrail::sFlight {
    cAnimationTrack track;
    std::unique_ptr<cItemPicture> picture;
    // The particle trail, kept out of the scene tree; empty without the
    // trail's effect, and then a flight ends with its track.
    std::unique_ptr<cGameObject> emitter;
    cIspyTrail* owner = nullptr;
    float arrival = kNeverArrives;
    std::string style;

    // The track has ended; true once the flight can go.
    bool OnTrackEnded();
};

bool cIspyTrail::sFlight::OnTrackEnded() {
    if (owner->m_owner)
        owner->m_owner->ShowCount();
    if (!emitter)
        return true;
    // The trail finishes its last cycle instead of being cut off.
    cVisualAnimator& animator = emitter->GetVisualAnimator();
    if (animator.GetCurrentName() == kTrailEffect && animator.IsLoopedPlaying(kTrailEffect))
        animator.SetLoop(kTrailEffect, false);
    return !animator.IsAnyPlaying();
}

cIspyTrail::cIspyTrail(const std::string& name, cInventoryItem* owner)
    : cGameObject(name, owner), m_owner(owner) {
    GetProperties().SetFlag(PF_ALWAYS_COLLECT, true);
}

cIspyTrail::~cIspyTrail() = default;

cGameObject* cIspyTrail::FindTargetCentre() {
    // Looked up once: the centre lives in the panel, which outlives the
    // inventory slots that carry trails.
    if (m_targetLooked)
        return m_targetCentre;
    m_targetLooked = true;
    cGamePanel* panel = GetGamePanel();
    cGameObject* strip = panel ? panel->GetNode().FindDescendant("inv_panel") : nullptr;
    m_targetCentre = strip ? strip->GetNode().FindByPath("cut_frame/center") : nullptr;
    return m_targetCentre;
}

cMatrix cIspyTrail::TargetMatrix() {
    const cMatrix& own = GetTransform().GetWorldMatrix();
    cMatrix target = own;
    if (!(m_owner && m_owner->IsInsideWindow())) {
        if (cGameObject* centre = FindTargetCentre())
            target = centre->GetTransform().GetWorldMatrix();
    }
    float y = kDefaultTargetY;
    if (cGamePanel* panel = GetGamePanel()) {
        if (cGameObject* level = panel->GetNode().FindChild("static_center"))
            y = level->GetTransform().GetWorldMatrix().GetTranslation().y;
    }
    const cVector3 at = target.GetTranslation();
    target.PutTranslation(cVector3(at.x, y, own.GetTranslation().z));
    return target;
}

void cIspyTrail::Launch(std::unique_ptr<cItemPicture> picture, const cInventoryItemInfo& info) {
    auto flight = std::make_unique<sFlight>();
    flight->owner = this;
    flight->picture = std::move(picture);
    std::vector<cAnimationKey>& keys = flight->track.m_keys;

    const cMatrix target = TargetMatrix();
    // The picture flies in this object's depth from the start, so that the
    // rest before it sets off does not drift in depth either.
    cMatrix start = info.transform;
    const cVector3 from = start.GetTranslation();
    start.PutTranslation(cVector3(from.x, from.y, target.GetTranslation().z));

    float t = 0.0f;
    if (!info.immediate) {
        keys.emplace_back(0.0f, start, kOpaque);
        t = kRestSeconds;
    }
    flight->style = info.style;

    const float flightSeconds = (target.GetTranslation() - start.GetTranslation()).Length() / kFlightSpeed;
    keys.emplace_back(t, start, kOpaque);
    if (flight->style == kCentreStyle) {
        const float half = 0.5f * flightSeconds;
        cMatrix centre;
        centre.SetScaleTranslation(cVector3(0.0f, 0.0f, target.GetTranslation().z),
                                   cVector3(kCentreScale, kCentreScale, 1.0f));
        cMatrix pulse = centre;
        for (int i = 0; i < 8; ++i)
            pulse.m[i] *= kPulseScale;
        t += half;
        keys.emplace_back(t, centre, kOpaque);
        flight->arrival = t;
        for (int beat = 0; beat < 2; ++beat) {
            t += kPulseSeconds;
            keys.emplace_back(t, pulse, kOpaque);
            t += kPulseSeconds;
            keys.emplace_back(t, centre, kOpaque);
        }
        t += kHoldSeconds + half;
    } else {
        t += flightSeconds;
    }
    keys.emplace_back(t, target, kOpaque);
    t += kFadeSeconds;
    keys.emplace_back(t, target, kFaded);

    flight->track.m_time = 0.0f;
    flight->track.m_playing = true;
    flight->track.Update(0.0f);
    flight->emitter = MakeTrailEmitter();
    m_flights.push_back(std::move(flight));
    GetProperties().SetVisible(true);
}

bool cIspyTrail::IsFlying() const {
    return std::any_of(m_flights.begin(), m_flights.end(), [](const std::unique_ptr<sFlight>& flight) {
        return flight->track.m_time < flight->arrival;
    });
}

void cIspyTrail::Stop() {
    m_flights.clear();
}

void cIspyTrail::UpdateFlights(float dt) {
    for (size_t i = 0; i < m_flights.size();) {
        sFlight& flight = *m_flights[i];
        flight.track.Update(dt);
        if (flight.style == kCentreStyle && flight.arrival < flight.track.m_time)
            flight.style.clear();
        if (flight.emitter) {
            cMatrix world = flight.track.GetMatrix();
            world.m[14] -= kEmitterDepthOffset;
            flight.emitter->GetTransform().SetWorldMatrix(world);
            flight.emitter->Update(dt);
        }
        if (!flight.track.IsPlaying() && flight.OnTrackEnded()) {
            m_flights.erase(m_flights.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void cIspyTrail::Update(float dt) {
    UpdateFlights(dt);
    cGameObject::Update(dt);
    if (m_flights.empty()) {
        GetProperties().SetVisible(false);
        return;
    }
    // The strip must stay up until the pictures have landed in it.
    cGamePanel* panel = GetGamePanel();
    if (panel && panel->GetPanelType() == PANEL_TYPE_INVENTORY)
        panel->ShowPanel(true);
}

void cIspyTrail::Render() {
    // The pictures fly over everything, out of the strip's clipping.
    cGraphics* graphics = GetGraphics();
    const bool scissor = graphics->GetScissorTest();
    graphics->SetScissorTest(false);
    for (const std::unique_ptr<sFlight>& flight : m_flights) {
        if (flight->emitter)
            flight->emitter->Render();
        if (flight->picture)
            flight->picture->DrawWith(flight->track.GetMatrix(), flight->track.GetColour(), true);
    }
    graphics->SetScissorTest(scissor);
}

size_t cIspyTrail::GetFlightCount() const {
    return m_flights.size();
}

float cIspyTrail::GetFirstFlightLength() const {
    if (m_flights.empty() || m_flights.front()->track.m_keys.empty())
        return 0.0f;
    return m_flights.front()->track.m_keys.back().time;
}

const cAnimationTrack* cIspyTrail::GetFirstFlightTrack() const {
    return m_flights.empty() ? nullptr : &m_flights.front()->track;
}
