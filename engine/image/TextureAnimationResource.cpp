/*
 * Fills one vertex buffer, one index buffer and a set of lookup tables from an animation file, and
 * lets callers retime or loop a named sequence afterwards. Load empties the members, parses into a
 * local record and takes that record over only on success, so a failed load leaves nothing half
 * filled. Retiming edits the loaded sequences in place, so a later Load brings back the file's
 * durations.
 */
#include "engine/image/TextureAnimationResource.h"

#include "core/MemoryStream.h"
#include "engine/resources/ResourceManager.h"
#include "platform/gpu/VertexFormats.h"

#include <cmath>

namespace {

constexpr uint32_t kTextureAnimationFvf = FVF_XYZ | FVF_TEX1;
// Vertices are handed to the buffer as a plain array, so a new field or padding that changes the
// struct's size has to stop the build.
static_assert(sizeof(sTextureAnimationVertex) == kTextureAnimationVertexSize);

}  // namespace

cTextureAnimationResource::cTextureAnimationResource(std::string name, cResourceSource source)
    : cRegisteredResource(std::move(name), std::move(source)), m_vertices(kTextureAnimationFvf, nullptr, 0) {}

cTextureAnimationResource::~cTextureAnimationResource() = default;

void cTextureAnimationResource::Clear() {
    m_vertices.Reserve(0);
    m_indices.Reserve(0);
    m_frames.clear();
    m_textureNames.clear();
    m_sequences.clear();
}

bool cTextureAnimationResource::Load() {
    Clear();
    cMemoryStream bytes;
    if (!GetSource().Read(bytes, GetName()))
        return false;
    const uint8_t* data = bytes.GetData();
    sTextureAnimationData file;
    // A null data pointer gives a span of length 0, so the reader sees an empty file and no stray
    // size.
    if (!ReadTextureAnimationFile(std::span<const uint8_t>(data, data ? bytes.GetSize() : 0), GetName(),
                                  file))
        return false;
    m_vertices.Assign(file.vertices.data(), uint32_t(file.vertices.size()));
    m_indices.Assign(file.indices.data(), uint32_t(file.indices.size()));
    m_frames = std::move(file.frames);
    m_sequences = std::move(file.sequences);
    m_textureNames = std::move(file.textureNames);
    return true;
}

void cTextureAnimationResource::SetSequenceDuration(const std::string& name, float seconds) {
    auto found = m_sequences.find(name);
    if (found == m_sequences.end())
        return;
    sTextureAnimationSequence& sequence = found->second;
    if (sequence.entries.empty()) {
        sequence.totalDuration = seconds;
        return;
    }
    // With a total of 2 s and entries of 0.5 and 1.5, asking for 4 s gives a ratio of 2 and
    // entries of 1 and 3. A tiny old total can overflow the division, which the finite test below
    // catches.
    const float ratio = sequence.totalDuration != 0 ? seconds / sequence.totalDuration : 0.0f;
    if (sequence.totalDuration == 0 || !std::isfinite(ratio)) {
        // No old lengths to keep in proportion: every entry gets an equal share.
        const float share = seconds / float(sequence.entries.size());
        for (sTextureAnimationEntry& entry : sequence.entries)
            entry.duration = share;
    } else {
        for (sTextureAnimationEntry& entry : sequence.entries)
            entry.duration *= ratio;
    }
    // The end times derive from the durations just changed, so they are rebuilt here.
    SumSequenceTimes(sequence);
    // The new total is the value asked for, not the rounded sum.
    sequence.totalDuration = seconds;
}

void cTextureAnimationResource::SetSequenceLoop(const std::string& name, bool loop) {
    auto found = m_sequences.find(name);
    if (found != m_sequences.end())
        found->second.loop = loop;
}

const sTextureAnimationFrame* cTextureAnimationResource::GetTextureAnimationFrame(int frame) const {
    if (frame < 0 || size_t(frame) >= m_frames.size())
        return nullptr;
    // The pointer goes into m_frames and dangles once Load runs again.
    return &m_frames[size_t(frame)];
}

const sTextureAnimationSequence* cTextureAnimationResource::FindSequence(const std::string& name) const {
    auto found = m_sequences.find(name);
    return found == m_sequences.end() ? nullptr : &found->second;
}

void RegisterTextureAnimationType() {
    cResourceManager* manager = GetResourceManager();
    manager->RegisterType("texure_animation",
                          [](const std::string& name, const cResourceSource& source) -> cResource* {
                              return new cTextureAnimationResource(name, source);
                          });
    // This string must stay equal to the type name registered above and to GetTypeName.
    manager->RegisterExtension("texanim", "texure_animation");
}
