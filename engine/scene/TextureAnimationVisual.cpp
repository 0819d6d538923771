/*
 * Steps through a sequence's entries by countdown and draws the frame the current entry names.
 * Play, SetTime and Update reach a new frame through EnterEntry, which also refreshes the owner's
 * bounds; Render and the hit tests then work from the frame index alone. SetModel binds the
 * resource and drops the sequence, so Play has to follow before Resume, SetTime or Update have any
 * effect.
 */
#include "engine/scene/TextureAnimationVisual.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderPass.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace {

// Seek times this close to the start or the end snap to the first or the
// last entry, so rounding in fraction x length never skips an end entry.
constexpr float kSeekSnap = 0.0001f;

// The box's own slab test; an empty box (no frame) is never hit.
bool RayHitsBox(const sRay& ray, const cBox& box, float& t) {
    if (box.m_min.x > box.m_max.x || box.m_min.y > box.m_max.y || box.m_min.z > box.m_max.z)
        return false;
    return box.RayTest(ray, t);
}

}  // namespace

cTextureAnimationVisual::~cTextureAnimationVisual() {
    // Cleared only while it still points here, so a shape set by someone else since then stays in
    // place.
    if (m_owner && m_owner->GetTransform().GetCollisionRef().GetCustomShape() == this)
        m_owner->GetTransform().GetCollisionRef().SetHitShape(nullptr);
}

float cTextureAnimationVisual::GetLength() const {
    return m_animation && m_sequence ? m_sequence->totalDuration : 0.0f;
}

float cTextureAnimationVisual::GetTime() const {
    // A stopped visual reports 0 although m_time is kept, so Resume goes on from the old time.
    return m_playing ? m_time : 0.0f;
}

void cTextureAnimationVisual::Play(const std::string& name) {
    if (!m_animation)
        return;
    const sTextureAnimationSequence* sequence = m_animation->FindSequence(name);
    // An unknown or empty sequence leaves the current playback as it is. EnterEntry indexes
    // without a check, so entry 0 must exist.
    if (!sequence || sequence->entries.empty())
        return;
    m_sequenceName = name;
    m_sequence = sequence;
    m_loop = sequence->loop;
    m_time = 0.0f;
    EnterEntry(0);
    m_playing = true;
}

void cTextureAnimationVisual::Resume() {
    if (m_animation && m_sequence)
        m_playing = true;
}

void cTextureAnimationVisual::SetLoop(const std::string& name, bool loop) {
    if (!m_animation)
        return;
    m_animation->SetSequenceLoop(name, loop);
    // Play copies the flag once, so the running copy has to be changed along with the resource.
    if (m_sequence && name == m_sequenceName)
        m_loop = loop;
}

void cTextureAnimationVisual::SetTime(float seconds) {
    if (!m_animation || !m_sequence)
        return;
    const float total = m_sequence->totalDuration;
    // A non-finite time counts as 0. The inner max keeps the upper limit from falling below the
    // lower one, which std::clamp does not allow.
    const float time = std::clamp(std::isfinite(seconds) ? seconds : 0.0f, 0.0f, std::max(total, 0.0f));
    const auto& entries = m_sequence->entries;
    int entry = 0;
    if (time <= kSeekSnap) {
        entry = 0;
    } else if (time >= total - kSeekSnap) {
        entry = static_cast<int>(entries.size()) - 1;
    } else {
        // With entries ending at 0.5, 1.0 and 1.5, a time of 0.7 passes the first and stops at
        // entry 1 with 0.3 left. A time of exactly 0.5 stays on entry 0 with nothing left, so the
        // next update moves on.
        while (entry + 1 < static_cast<int>(entries.size()) && entries[size_t(entry)].endTime < time)
            ++entry;
    }
    // The new frame shows at once; what is left of the entry counts from
    // the seek time to the entry's end.
    EnterEntry(entry);
    m_time = time;
    // Has to follow EnterEntry, which sets the entry's full duration.
    m_timeLeft = std::max(entries[size_t(entry)].endTime - time, 0.0f);
}

void cTextureAnimationVisual::SetProgress(float fraction) {
    SetTime(fraction * GetLength());
}

void cTextureAnimationVisual::Stop() {
    m_playing = false;
}

bool cTextureAnimationVisual::IsPlayingNamed(const std::string& name) const {
    return m_animation && m_playing && !m_sequenceName.empty() && m_sequenceName == name;
}

bool cTextureAnimationVisual::IsCurrent(const std::string& name) const {
    return m_animation && !m_sequenceName.empty() && m_sequenceName == name;
}

void cTextureAnimationVisual::SetOwner(cGameObject* owner) {
    cVisual::SetOwner(owner);
    if (owner)
        owner->GetTransform().GetCollisionRef().SetHitShape(this);
}

void cTextureAnimationVisual::Render() {
    if (!m_animation || !m_owner)
        return;
    const sTextureAnimationFrame* frame = m_animation->GetTextureAnimationFrame(m_frame);
    if (!frame || frame->textureIndex >= m_textures.size() || frame->indexCount < 3)
        return;
    cDirectXVertexBuffer& vertices = m_animation->GetVertexBuffer();
    cDirectXIndexBuffer& indices = m_animation->GetIndexBuffer();
    // Subtracting after the first test avoids a sum that could overflow. With 300 indices, a frame
    // of 12 starting at 290 is refused, since only 10 remain.
    if (frame->firstIndex > indices.GetCount() || frame->indexCount > indices.GetCount() - frame->firstIndex)
        return;

    cGraphics* graphics = GetGraphics();
    indices.Select();
    vertices.Select();
    const cObjectTransform& transform = m_owner->GetTransform();
    const cColor& colour = transform.GetWorldColor();
    graphics->m_stageColor = sGpuColor{colour.r, colour.g, colour.b, colour.a};
    graphics->SetWorldMatrix(transform.GetWorldMatrix());

    cRenderPass pass(m_textures[frame->textureIndex]->Get());
    pass.Begin();
    graphics->DrawIndexed(0, vertices.GetCount(), frame->firstIndex, frame->indexCount / 3);
    pass.End();
    // Frames are never blended by vertex weights.
    graphics->SetVertexBlend(false);
}

void cTextureAnimationVisual::Update(float dt) {
    if (!m_animation || !m_playing || !m_sequence)
        return;
    // With 0.1 left and a dt of 0.25, the next entry starts with its full duration while m_time
    // grows by the whole 0.25, so the two can drift apart until a loop or seek sets m_time again.
    m_timeLeft -= dt;
    m_time += dt;
    if (m_timeLeft > 0.0f)
        return;
    int next = m_entry + 1;
    if (next >= static_cast<int>(m_sequence->entries.size())) {
        if (!m_loop) {
            // Entry and frame stay as they are, and Render does not look at m_playing, so the last
            // frame remains on screen.
            m_playing = false;
            return;
        }
        m_time = 0.0f;
        next = 0;
    }
    EnterEntry(next);
}

void cTextureAnimationVisual::EnterEntry(int entry) {
    // The caller guarantees a sequence and an index within its entries. The frame must be set
    // before UpdateBounds, which reads the box through it.
    const sTextureAnimationEntry& record = m_sequence->entries[size_t(entry)];
    m_entry = entry;
    m_frame = record.frame;
    m_timeLeft = record.duration;
    UpdateBounds();
}

void cTextureAnimationVisual::UpdateBounds() {
    if (m_owner)
        m_owner->GetTransform().SetLocalBounds(GetBoundingBox());
}

void cTextureAnimationVisual::SetModel(const std::string& name) {
    m_animation.SetByName(name);
    // Filled aside and swapped in, so the old references go only on return and a texture used by
    // both models stays referenced throughout. The order follows the resource's names, because a
    // frame picks its texture by index.
    std::vector<std::unique_ptr<cResourceRef<cTextureResource>>> textures;
    if (m_animation) {
        // The frames decode in parallel; each reference below takes its own.
        DecodeTexturesAhead(m_animation->GetTextureNames());
        for (const std::string& texture : m_animation->GetTextureNames())
            textures.push_back(std::make_unique<cResourceRef<cTextureResource>>(texture));
    }
    m_textures.swap(textures);
    // The pointer came from the previous resource and must not outlive the switch. Frame 0 is what
    // Render draws until Play is called.
    m_sequence = nullptr;
    m_sequenceName.clear();
    m_playing = false;
    m_entry = 0;
    m_time = 0.0f;
    m_frame = 0;
    m_timeLeft = 0.0f;
    m_loop = false;
}

void cTextureAnimationVisual::SetSpeed(const std::string& name, float value) {
    if (m_animation)
        m_animation->SetSequenceDuration(name, value);
}

cBox cTextureAnimationVisual::GetBoundingBox() {
    const sTextureAnimationFrame* frame =
        m_animation ? m_animation->GetTextureAnimationFrame(m_frame) : nullptr;
    return frame ? frame->box : cBox();
}

bool cTextureAnimationVisual::HitTest(const sRay& ray) {
    float t = 0.0f;
    return RayHitsBox(ray, GetBoundingBox(), t);
}

bool cTextureAnimationVisual::RayTest(const sRay& ray, cVector3& hitPoint) {
    float t = 0.0f;
    // The hit point is written only on a hit; on a miss the caller's value stays.
    if (!RayHitsBox(ray, GetBoundingBox(), t))
        return false;
    hitPoint = ray.PointAt(t);
    return true;
}
