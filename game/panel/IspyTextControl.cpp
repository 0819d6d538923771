/*
 * Shows a hidden-object list as lines of text and flies found pictures to their lines. Bind
 * compares the record with the entries and fills m_counts, which holds how many objects are still
 * to be found for each text; the position of a text in m_counts is also the position of its line
 * in m_lines. MarkFound starts a flight through FlyItem, UpdateFlights moves it, and on arrival
 * OnLineComplete lowers the count and strikes the line out at zero. Counts therefore lag behind
 * the record: an object can be marked found while its line still shows the old number.
 */
#include "game/panel/IspyTextControl.h"

#include "core/Log.h"
#include "core/TextConvert.h"
#include "engine/scene/Animator.h"
#include "engine/scene/EmitterObject.h"
#include "engine/scene/ParticleEmitter.h"
#include "game/logic/DelayManager.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/panel/GamePanel.h"
#include "game/panel/TrailSpline.h"
#include "game/state/IspyRecord.h"

#include <algorithm>
#include <cmath>

namespace {

// Lines are numbered from 1 without a gap; the constructor stops at the first missing number.
constexpr const char* kLinePrefix = "ispy_text_";
constexpr const char* kDescriptionName = "description";
constexpr const char* kPanelChangeSound = "panel_change";
constexpr const char* kStrikeSound = "i_spy_strike_out";
constexpr const char* kFlySound = "ispy_item_fly2";
constexpr const char* kFlightTrailEffect = "i_spy_trail";
constexpr const char* kShowAnimation = "show";
constexpr const char* kCompleteAnimation = "complete";
constexpr float kOpenFade = 0.8f;
constexpr float kCloseFade = 0.5f;
constexpr float kPulseScale = 1.5f;
// Half a turn of the curve's bend: 30 degrees.
constexpr float kTurnAngle = 0.5235988f;
constexpr float kBend = 0.3f;
constexpr float kFadeDistance = 100.0f;
constexpr float kShrinkDistance = 150.0f;
constexpr float kSmallestScale = 0.1f;
constexpr float kFlightSpeed = 600.0f;
constexpr float kSlowDistance = 200.0f;
constexpr float kSlowStart = 100.0f;
constexpr float kSlowestFactor = 0.2f;
// The trail lies just behind its picture.
constexpr float kFlightTrailDepthOffset = 0.1f;

// The animation jumps to its end and stays there.
void PutAtEnd(cGameObject* object, const std::string& name) {
    // The clip is set to its last moment and stopped, so a line takes its final look without
    // playing. The name is used in both animators.
    cKeyframeAnimator& clips = object->GetKeyframeAnimator();
    clips.Play(name);
    clips.SetTime(name, clips.GetLength(name));
    clips.Stop(name);
    cVisualAnimator& visual = object->GetVisualAnimator();
    visual.Play(name);
    visual.SetTime(name, visual.GetLength(name));
    visual.Stop(name);
}

// The first two rows (x and y axes) scaled.
cMatrix ScaledRows(cMatrix matrix, float scale) {
    // The position sits in elements 12 to 14, so it stays and the picture grows about its own
    // origin.
    for (int i = 0; i < 8; ++i)
        matrix.m[i] *= scale;
    return matrix;
}

cMatrix AtFlightDepth(const cMatrix& world) {
    cMatrix out = world;
    const cVector3 at = world.GetTranslation();
    out.PutTranslation(cVector3(at.x, at.y, cTextIspyControl::kFlightDepth));
    return out;
}

// The trail of a flight; none when the game has no such emitter effect.
cGameObject* MakeTrail(cGameObject* parent) {
    if (!parent || !cParticleEmitterResource::Registry().Find(kFlightTrailEffect))
        return nullptr;
    auto* emitter = new cEmitterObject("emitter", parent);
    emitter->GetProperties().SetByName("emitter", kFlightTrailEffect);
    emitter->GetVisualAnimator().Play(kFlightTrailEffect);
    emitter->GetVisualAnimator().SetLoop(kFlightTrailEffect, true);
    return emitter;
}

}  // namespace

// Made after PreparePicture, which may give the picture a new parent: the local matrices saved
// here are those under that parent, and Restore puts them back as they are.
cIspyFlight::cIspyFlight(cTextIspyControl* owner, const cIspyItemVisual& item)
    : m_owner(owner), m_item(item) {
    if (cGameObject* shadow = item.GetShadow())
        m_shadowStart = shadow->GetTransform().GetLocalMatrix();
    if (cGameObject* object = item.GetObject())
        m_objectStart = object->GetTransform().GetLocalMatrix();
}

void cIspyFlight::Update(float seconds) {
    // The time compared is the one reached by the previous update. kNotified then replaces the
    // arrival, so that the line is told once.
    if (m_arrival < m_track.m_time) {
        m_arrival = kNotified;
        m_owner->OnLineComplete(m_item.GetText());
    }
    m_track.Update(seconds);
    if (m_emitter) {
        cMatrix world = m_track.GetMatrix();
        world.m[14] += kFlightTrailDepthOffset;
        m_emitter->GetTransform().SetWorldMatrix(world);
    }
}

// Called after the track has stopped. The first call ends the trail's loop, and the answer stays
// false until the trail has played out; then the trail is deleted and the pictures are restored.
// Without a trail all this happens in the first call.
bool cIspyFlight::IsDone() {
    if (m_emitter) {
        cVisualAnimator& animator = m_emitter->GetVisualAnimator();
        if (animator.IsLoopedPlaying(kFlightTrailEffect))
            animator.SetLoop(kFlightTrailEffect, false);
        if (animator.IsAnyPlaying())
            return false;
        m_emitter->DeleteLater();
        m_emitter = nullptr;
    }
    Restore();
    return true;
}

void cIspyFlight::Restore() {
    if (cGameObject* shadow = m_item.GetShadow())
        shadow->GetTransform().SetLocalMatrix(m_shadowStart);
    if (cGameObject* object = m_item.GetObject())
        object->GetTransform().SetLocalMatrix(m_objectStart);
    for (cGameObject* picture : {m_item.GetObject(), m_item.GetShadow()}) {
        if (!picture)
            continue;
        // RecordIspyVisibility does nothing for a picture moved out of the location's scene root,
        // so the flag is also set directly.
        RecordIspyVisibility(m_item.GetLocation(), picture, false, true);
        picture->GetProperties().SetVisible(false);
    }
}

cTextIspyControl::cTextIspyControl(const std::string& listName, cIspyControlHost* manager)
    : cIspyControl(listName, manager) {
    cGameObject* root = manager ? manager->GetPanelRoot() : nullptr;
    m_panel = root ? root->GetNode().FindDescendant(kPanelName) : nullptr;
    if (!m_panel) {
        LOG_ERROR("\"%s\" object NOT FOUND in game_panel: the list \"%s\" is not shown.", kPanelName,
                  listName.c_str());
        return;
    }
    for (int number = 1;; ++number) {
        cGameObject* line = m_panel->GetNode().FindChild(kLinePrefix + std::to_string(number));
        if (!line)
            break;
        m_lines.push_back(line);
    }
    m_description = m_panel->GetNode().FindDescendant(kDescriptionName);
}

cTextIspyControl::~cTextIspyControl() = default;

// Strict also waits for what is on screen: a flight on its way or a line still playing its
// strike-out means not complete, even when the record has each object found.
bool cTextIspyControl::IsComplete(bool strict) {
    if (strict) {
        if (!m_flights.empty())
            return false;
        if (std::any_of(m_lines.begin(), m_lines.end(),
                        [](cGameObject* line) { return line->GetKeyframeAnimator().IsAnyPlaying(); }))
            return false;
    }
    return cIspyControl::IsComplete(strict);
}

void cTextIspyControl::MarkFound(const cIspyItemVisual& item) {
    cIspyControl::MarkFound(item);
    PlayIspySound(kFlySound);
    FlyItem(item);
}

void cTextIspyControl::Open() {
    cIspyControl::Open();
    m_counts.clear();
    if (m_description)
        m_description->GetProperties().SetVisible(false);
    if (m_panel)
        SetAnimation(m_panel, kShowAnimation);
    if (m_manager)
        m_manager->SwitchPanel(PANEL_TYPE_ISPY, kOpenFade, m_panelDelay);
    PlayIspySound(kPanelChangeSound);
}

void cTextIspyControl::Finish() {
    cIspyControl::Finish();
    PlayIspySound(kPanelChangeSound);
    // A list left unfinished does not switch the panel here; the manager's LowerListPanel sees to
    // that.
    if (IsComplete(false) && m_manager)
        m_manager->SwitchPanel(PANEL_TYPE_INVENTORY, kCloseFade, 0.0f);
    StopFlights();
}

void cTextIspyControl::StopFlights() {
    for (const std::unique_ptr<cIspyFlight>& flight : m_flights)
        flight->Restore();
}

void cTextIspyControl::Bind(cLocationForm* location) {
    cIspyRecord* record = GetRecord();
    if (!record || !record->m_opened || !location)
        return;
    m_counts.clear();
    std::vector<cIspyItemVisual> added;
    auto addNew = [&](const std::string& name, const sIspyObject& entry) {
        cGameObject* object = location->GetNode().FindDescendant(name);
        if (!object) {
            LOG_ERROR("Ispy object \"%s\" not found in \"%s\"", name.c_str(), entry.locationName.c_str());
            return;
        }
        cIspyItemVisual visual;
        visual.Bind(location, object);
        added.push_back(visual);
    };
    // Both sides are ordered by name: walk them together.
    std::vector<cIspyItemVisual> kept;
    // The walk needs m_entries sorted by name, which the sort below provides. With a, c, d in the
    // record and a, b, c in m_entries, a and c are kept, b is dropped and d is left for the loop
    // after this one.
    auto listed = record->m_objects.begin();
    size_t at = 0;
    while (listed != record->m_objects.end() && at < m_entries.size()) {
        const std::string& entryName = m_entries[at].GetName();
        if (listed->first < entryName) {
            addNew(listed->first, listed->second);
            ++listed;
        } else if (listed->first == entryName) {
            m_entries[at].Show();
            kept.push_back(m_entries[at]);
            ++listed;
            ++at;
        } else {
            ++at;  // no longer listed: dropped
        }
    }
    for (; listed != record->m_objects.end(); ++listed)
        addNew(listed->first, listed->second);
    // The kept entries are counted again with the new ones, so the lines
    // show every listed object after a fresh start of the list.
    m_entries.clear();
    for (const cIspyItemVisual& visual : kept)
        AddEntry(visual);
    for (const cIspyItemVisual& visual : added)
        AddEntry(visual);
    std::sort(m_entries.begin(), m_entries.end());
    // UpdateTexts writes only the lines that have a text, so old words on the others are cleared
    // first.
    for (cGameObject* line : m_lines)
        line->GetProperties().SetByName("text", "");
    UpdateTexts();
    auto node = m_counts.begin();
    for (size_t i = 0; i < m_lines.size() && node != m_counts.end(); ++i, ++node)
        PutAtEnd(m_lines[i], node->second > 0 ? kShowAnimation : kCompleteAnimation);
    // Found objects were needed for the counts, where they keep their line at zero; now they go,
    // so that m_entries holds what is still to be found.
    std::erase_if(m_entries, [record](const cIspyItemVisual& entry) {
        const auto found = record->m_objects.find(entry.GetName());
        return found != record->m_objects.end() && found->second.found;
    });
}

bool cTextIspyControl::AddEntry(const cIspyItemVisual& item) {
    if (!cIspyControl::AddEntry(item))
        return false;
    cIspyRecord* record = GetRecord();
    const bool found = record && record->m_objects[item.GetName()].found;
    if (!found) {
        ++m_counts[item.GetText()];
    } else {
        // try_emplace leaves an existing count alone: with one of two cups found the count is 1
        // whichever is added first, and with both found it is 0, which still keeps the line.
        m_counts.try_emplace(item.GetText(), 0);
        RecordIspyVisibility(item.GetLocation(), item.GetObject(), false, false);
    }
    UpdateTexts();
    return true;
}

void cTextIspyControl::UpdateTexts() {
    auto node = m_counts.begin();
    for (size_t i = 0; i < m_lines.size() && node != m_counts.end(); ++i, ++node) {
        std::string text = WideToUtf8(node->first);
        // A count of 3 shows "cup x 3"; counts of 1, 0 and -1 show "cup".
        if (node->second >= 2)
            text += " x " + std::to_string(node->second);
        m_lines[i]->GetProperties().SetByName("text", text);
        SetLineFont(node->first);
    }
}

void cTextIspyControl::SetLineFont(const std::u16string& text) {
    const auto node = m_counts.find(text);
    if (node == m_counts.end())
        return;
    const size_t position = static_cast<size_t>(std::distance(m_counts.begin(), node));
    if (position >= m_lines.size())
        return;
    cGameObject* line = m_lines[position];
    // Plain is set first, so the line falls back to it once its last interactive object is found.
    line->GetProperties().SetByName("font_id", kPlainFont);
    const cIspyRecord* record = GetRecord();
    if (!record)
        return;
    for (const cIspyItemVisual& entry : m_entries) {
        if (entry.GetText() != text)
            continue;
        const auto listed = record->m_objects.find(entry.GetName());
        if (listed != record->m_objects.end() && listed->second.interactive && !listed->second.found)
            line->GetProperties().SetByName("font_id", kInteractiveFont);
    }
}

cGameObject* cTextIspyControl::FindLineFor(const cIspyItemVisual& item) const {
    const auto node = m_counts.find(item.GetText());
    if (node == m_counts.end())
        return nullptr;
    const size_t position = static_cast<size_t>(std::distance(m_counts.begin(), node));
    // There can be more texts than lines; a text past the last line has none, and its picture
    // pulses in place instead.
    return position < m_lines.size() ? m_lines[position] : nullptr;
}

// Picks the picture that will move and makes it ready. With a shadow, the object is hidden and the
// shadow flies in its place; without one, the object itself flies.
cGameObject* cTextIspyControl::PreparePicture(const cIspyItemVisual& item) {
    cGameObject* object = item.GetObject();
    if (!object)
        return nullptr;
    cGameObject* picture = object;
    if (cGameObject* shadow = item.GetShadow()) {
        picture = shadow;
        shadow->GetProperties().SetVisible(true);
        shadow->GetTransform().SetColor(1.0f, 1.0f, 1.0f, 1.0f);
        if (cLocationForm* location = item.GetLocation())
            location->GetDelayManager().Complete(object);
        RecordIspyVisibility(item.GetLocation(), object, false, false);
    }
    picture->GetKeyframeAnimator().StopAll();
    picture->GetVisualAnimator().StopAll();
    cGameObject* top = GetRole<cScreenFlowRole>().GetTopLocation();
    if (!top && item.GetLocation())
        top = item.GetLocation()->GetRootLocation();
    if (top && picture->GetParent() != top)
        picture->GetNode().SetParent(top, true);
    picture->GetProperties().SetByName("filter", "true");
    return picture;
}

void cTextIspyControl::PulseInPlace(const cIspyItemVisual& item) {
    cGameObject* picture = PreparePicture(item);
    if (!picture)
        return;
    UpdateWorldAll(picture);
    const cMatrix start = AtFlightDepth(picture->GetTransform().GetWorldMatrix());
    const cMatrix big = ScaledRows(start, kPulseScale);
    auto flight = std::make_unique<cIspyFlight>(this, item);
    cAnimationTrack& track = flight->m_track;
    track.m_object = picture;
    track.m_worldSpace = true;
    track.m_colourMode = 1;
    // The picture swells to 1.5 times its size twice within a second and fades over the second
    // half: alpha is still 1 at 0.5, then 0.5 at 0.75 and 0 at the end.
    track.m_keys = {{0.0f, start, cColor(1, 1, 1, 1)},
                    {0.25f, big, cColor(1, 1, 1, 1)},
                    {0.5f, start, cColor(1, 1, 1, 1)},
                    {0.75f, big, cColor(1, 1, 1, 0.5f)},
                    {1.0f, start, cColor(1, 1, 1, 0)}};
    track.m_playing = true;
    track.Update(0.0f);
    m_flights.push_back(std::move(flight));
}

// PulseInPlace prepares the picture itself, so the line is looked up before PreparePicture is
// called here.
void cTextIspyControl::FlyItem(const cIspyItemVisual& item) {
    // The line decides first: without one the picture never leaves its place.
    cGameObject* line = FindLineFor(item);
    if (!line) {
        PulseInPlace(item);
        return;
    }
    cGameObject* picture = PreparePicture(item);
    if (!picture)
        return;
    UpdateWorldAll(picture);
    UpdateWorldAll(line);
    const cMatrix start = AtFlightDepth(picture->GetTransform().GetWorldMatrix());
    auto flight = std::make_unique<cIspyFlight>(this, item);
    flight->m_emitter = MakeTrail(picture->GetParent());
    cAnimationTrack& track = flight->m_track;
    track.m_object = picture;
    track.m_worldSpace = true;
    track.m_colourMode = 1;
    const cMatrix big = ScaledRows(start, kPulseScale);
    track.m_keys = {{0.0f, start}, {0.25f, big}, {0.5f, start}, {0.75f, big}, {1.0f, start}};

    const cMatrix target = AtFlightDepth(line->GetTransform().GetWorldMatrix());
    const sCurvePoint s{start.GetTranslation().x, start.GetTranslation().y};
    const sCurvePoint e{target.GetTranslation().x, target.GetTranslation().y};
    const float dx = e.x - s.x;
    const float dy = e.y - s.y;
    const float length0 = std::sqrt(dx * dx + dy * dy);
    const float k = kBend * length0;
    const float vx = length0 > 0.0f ? dx / length0 : 0.0f;
    const float vy = length0 > 0.0f ? dy / length0 : 0.0f;
    float nx = vy;
    float ny = -vx;
    float turn = kTurnAngle;
    // A start left of x = 0 bends and turns the other way, so the two halves of the screen mirror
    // each other.
    if (s.x < 0.0f) {
        nx = -nx;
        ny = -ny;
        turn = -kTurnAngle;
    }
    // From (100, 0) to (100, 400) the length is 400 and k is 120, so the inner points are (160,
    // 60) and (160, 340). From (-100, 0) to (-100, 400) they are (-160, 60) and (-160, 340), so
    // both paths bow outwards.
    cTrailSpline curve(cTrailSpline::kBezierBasis, cTrailSpline::kBezierStride,
                       {s,
                        {s.x + k * (nx + vx) / 2, s.y + k * (ny + vy) / 2},
                        {e.x + k * (nx - vx) / 2, e.y + k * (ny - vy) / 2},
                        e});
    curve.Build();
    const float total = curve.GetLength();

    int fadeIndex = -1;
    int shrinkIndex = -1;
    float t = 1.0f;
    for (int i = 1; i <= kPathKeys; ++i) {
        const float u = static_cast<float>(i) / kPathKeys;
        const sCurvePoint p = curve.Evaluate(u);
        const float dist = std::hypot(e.x - p.x, e.y - p.y);
        // The clamp keeps both indexes below kPathKeys, so the divisions further down have no zero
        // divisor and the last key comes out at alpha 0 and scale 0.1.
        if (fadeIndex < 0 && dist < kFadeDistance)
            fadeIndex = std::clamp(i, 0, kPathKeys - 1);
        if (shrinkIndex < 0 && dist < kShrinkDistance)
            shrinkIndex = std::clamp(i, 0, kPathKeys - 1);
        cMatrix transform;
        transform.SetRotationZ(u * turn);
        if (shrinkIndex >= 0) {
            // Overwritten at each later key and taken before t moves on, so it ends at the time of
            // the last key but one.
            flight->m_arrival = t;
            const float shrink =
                static_cast<float>(i - shrinkIndex) / static_cast<float>(kPathKeys - shrinkIndex);
            // Halfway from shrinkIndex to the last key the scale is 1 - 0.9 * 0.5 = 0.55.
            transform = ScaledRows(transform, 1.0f - (1.0f - kSmallestScale) * shrink);
        }
        transform.PutTranslation(cVector3(p.x, p.y, kFlightDepth));
        float alpha = 1.0f;
        if (fadeIndex >= 0)
            alpha = 1.0f - static_cast<float>(i - fadeIndex) / static_cast<float>(kPathKeys - fadeIndex);
        float factor = 1.0f;
        const float along = u * total;
        // On a path of 800 the speed factor climbs to 1 over the first 100, stays there up to 600
        // and then falls: 0.5 at 700 and 0.2 from 760 on. On a path of 200 or less slowStart is
        // not above zero, so the climb is skipped and only the slowing applies.
        const float slowStart = std::min(kSlowStart, total - kSlowDistance);
        if (slowStart > along)
            factor = along / slowStart;
        if (along > total - kSlowDistance)
            factor = std::max(1.0f - (along - (total - kSlowDistance)) / kSlowDistance, kSlowestFactor);
        if (!(factor > 0.0f))
            factor = kSlowestFactor;
        // A path of 800 adds 800 / 600 / 20, about 0.067 seconds, for a key at full speed and
        // about 0.333 at factor 0.2.
        t += total / (kFlightSpeed * factor) / 20.0f;
        track.m_keys.emplace_back(t, transform, cColor(1, 1, 1, alpha));
    }
    track.m_playing = true;
    track.Update(0.0f);
    m_flights.push_back(std::move(flight));
}

void cTextIspyControl::UpdateFlights(float seconds) {
    for (size_t i = 0; i < m_flights.size();) {
        cIspyFlight& flight = *m_flights[i];
        flight.Update(seconds);
        // IsDone restores and hides the pictures, so it must not be asked while the track still
        // plays; the order of this test sees to that.
        if (!flight.m_track.IsPlaying() && flight.IsDone()) {
            m_flights.erase(m_flights.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void cTextIspyControl::OnLineComplete(const std::u16string& text) {
    const auto node = m_counts.find(text);
    if (node != m_counts.end()) {
        --node->second;
        if (node->second == 0) {
            const size_t position = static_cast<size_t>(std::distance(m_counts.begin(), node));
            if (position < m_lines.size()) {
                cGameObject* line = m_lines[position];
                SetAnimation(line, kCompleteAnimation);
                PlayIspySound(kStrikeSound);
                // The entry stays in m_counts with -1, because erasing it would move each later
                // text up one line.
                node->second = -1;
                OnLineStruck(line);
            } else {
                // No line shows this text or those after it, so erasing it moves nothing on the
                // panel.
                m_counts.erase(node);
            }
        }
    }
    UpdateTexts();
}
