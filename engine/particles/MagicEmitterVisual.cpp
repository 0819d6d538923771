/*
 * Plays, draws and saves one particle effect for its owner object. SetEmitterResource copies the
 * resource's emitter and loads its textures; Play or Resume arms the copy, Update places and steps
 * it, and Render turns the library's particle lists into quads. Update and DrawLocked share
 * SimulationSpace: the first makes the emitter's position relative to that space, the second
 * brings the vertices back to the world. Public methods call each other while holding cMagicLock,
 * which works because the lock is recursive.
 */
#include "engine/particles/MagicEmitterVisual.h"

#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "engine/graphics/EffectPath.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/particles/MagicLock.h"
#include "engine/particles/ParticleRecord.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kMagicFvf = FVF_XYZ | FVF_DIFFUSE | FVF_TEX1;
// Four vertices a quad: 200 quads make 800 vertices.
constexpr uint32_t kBatchVertices = cMagicEmitterVisual::kMaxBatchQuads * 4;
constexpr uint32_t kMagicStateVersion = 1;

uint32_t PackColor(const cColor& c) {
    // The clamp keeps a channel from spilling into its neighbour's bits. The fraction is cut off,
    // so 0.5 gives 127.
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

// Byte by byte the smaller of two ARGB colours.
uint32_t MinColor(uint32_t a, uint32_t b) {
    uint32_t out = 0;
    // For example, 0xFF804020 and 0x80FF3030 give 0x80803020: each channel is chosen on its own.
    for (int shift = 0; shift < 32; shift += 8)
        out |= std::min((a >> shift) & 0xFFu, (b >> shift) & 0xFFu) << shift;
    return out;
}

bool WriteU8(cStream& out, uint8_t v) {
    return out.Write(&v, 1) == 1;
}

bool ReadU8(cStream& in, uint8_t& v) {
    return in.Read(&v, 1) == 1;
}

}  // namespace

cMagicEmitterVisual::cMagicEmitterVisual() : m_vertices(kMagicFvf, nullptr, 0) {
    m_vertices.SetDynamic(true);
    m_vertices.SetCount(kBatchVertices);
    m_vertices.SetCount(0);
}

cMagicEmitterVisual::~cMagicEmitterVisual() {
    cMagicLockGuard lock;
    // The pass may still name the texture drawn last, so its stage is cleared before the texture
    // references go.
    if (m_pass)
        m_pass->GetStages()[0].SetTextureResource(nullptr);
    m_textures.clear();
    // Done here under the same lock; the instance's own destructor then finds a zero handle.
    m_instance.Destroy();
}

std::string cMagicEmitterVisual::EmitterName() const {
    return m_instance.GetHandle() ? Magic_GetEmitterName(m_instance.GetHandle()) : std::string();
}

void cMagicEmitterVisual::SetEmitterResource(const std::string& name) {
    cMagicLockGuard lock;
    m_resource.SetByName(name);
    // A name that finds no resource ends the call here, and an earlier copy and its textures stay
    // in place. An empty name does the same without a log line.
    if (!m_resource) {
        if (!name.empty())
            LOG_ERROR("magic_emitter: no \"ptc\" resource \"%s\"", name.c_str());
        return;
    }
    // The old copy and its textures go first, so a second effect does not
    // leak the first one's copy or draw with its textures.
    m_instance.Destroy();
    m_textures.clear();
    m_instance.Create(*m_resource.Get(), std::string());
    LoadTextures();
}

void cMagicEmitterVisual::LoadTextures() {
    cMagicLockGuard lock;
    m_pass = std::make_shared<cRenderPass>(nullptr);
    m_pass->SetBlendMode(eBlendMode::Alpha);
    if (IsEffectPathOn()) {
        cShaderResource* effect = FindResource<cShaderResource>("color");
        m_pass->SetEffect(effect);
        if (effect)
            ReleaseResource(effect);
    }
    cTextureStageOps& ops = m_pass->GetOperations()[0];
    // Texture times vertex colour, for both colour and alpha. DrawLocked puts the particle's
    // colour, limited by the owner's, into the vertices, so this is how both reach the screen.
    ops.colorOp = ops.alphaOp = GPU_TOP_MODULATE;
    ops.colorArg1 = ops.alphaArg1 = GPU_TA_TEXTURE;
    ops.colorArg2 = ops.alphaArg2 = GPU_TA_DIFFUSE;

    const HM_EMITTER handle = m_instance.GetHandle();
    for (int t = 0; t < Magic_GetParticlesTypeCount(handle); ++t) {
        // The texture calls below take no emitter or type: they refer to the type locked here, so
        // they must stay between the lock and the unlock.
        Magic_LockParticlesType(handle, t);
        for (int k = 0; k < Magic_GetTextureCount(); ++k) {
            sMagicTextureInfo info;
            if (Magic_GetTexture(k, &info) != MAGIC_SUCCESS || info.fileName.empty())
                continue;
            // Textures are looked up without their extension, cut at the last dot: "fx.smoke.tga"
            // becomes "fx.smoke".
            const size_t dot = info.fileName.rfind('.');
            const std::string name = dot == std::string::npos ? info.fileName : info.fileName.substr(0, dot);
            auto ref = std::make_unique<cResourceRef<cTextureResource>>(name);
            if (!*ref)
                LOG_ERROR("magic texture loading failed %s", name.c_str());
            // A texture that failed to load is stored too, since DrawLocked uses the library's
            // texture index as the position in this vector.
            m_textures.push_back(std::move(ref));
        }
        Magic_UnlockParticlesType();
    }
}

float cMagicEmitterVisual::GetLength() const {
    cMagicLockGuard lock;
    return m_instance.GetHandle() ? m_instance.GetDuration() : 0.0f;
}

float cMagicEmitterVisual::GetTime() const {
    return m_instance.GetHandle() ? m_instance.GetElapsed() : 0.0f;
}

void cMagicEmitterVisual::Play(const std::string& name) {
    cMagicLockGuard lock;
    if (!m_instance.GetHandle())
        return;
    if (name == EmitterName()) {
        // Makes the next Update do nothing but clear the flag, so that step counts neither towards
        // the delay nor towards the effect.
        m_skipUpdate = true;
        // Restart does not clear an interrupt, so a running effect that was dying out is released
        // first.
        m_instance.Interrupt(false);
        m_instance.Restart();
    } else if (name == "interrupt") {
        m_instance.Interrupt(true);
    }
}

void cMagicEmitterVisual::Resume() {
    cMagicLockGuard lock;
    if (!m_instance.GetHandle())
        return;
    m_instance.Interrupt(false);
    // An effect that still waits for its delay counts as in its interval and goes on waiting; one
    // that is over starts from the beginning.
    if (!m_instance.InInterval()) {
        m_skipUpdate = true;
        m_instance.Restart();
    }
}

void cMagicEmitterVisual::SetLoop(const std::string& name, bool loop) {
    cMagicLockGuard lock;
    if (m_instance.GetHandle() && name == EmitterName())
        Magic_SetLoopMode(m_instance.GetHandle(), loop ? 1 : 0);
}

void cMagicEmitterVisual::SetTime(float seconds) {
    cMagicLockGuard lock;
    if (m_instance.GetHandle())
        m_instance.SetPosition(seconds);
}

void cMagicEmitterVisual::SetProgress(float fraction) {
    cMagicLockGuard lock;
    // The fraction covers the delay too: with a delay of 1 s and a cycle of 3 s, 0.5 means 2 s
    // after the restart, which is 1 s into the effect.
    if (m_instance.GetHandle())
        m_instance.SetPosition(m_instance.GetDuration() * fraction);
}

void cMagicEmitterVisual::Stop() {
    cMagicLockGuard lock;
    if (m_instance.GetHandle())
        m_instance.Stop();
}

bool cMagicEmitterVisual::IsPlaying() const {
    cMagicLockGuard lock;
    return m_instance.GetHandle() && m_instance.InInterval();
}

bool cMagicEmitterVisual::IsPlayingNamed(const std::string& name) const {
    cMagicLockGuard lock;
    return IsPlaying() && name == EmitterName();
}

bool cMagicEmitterVisual::IsCurrent(const std::string& name) const {
    cMagicLockGuard lock;
    return m_instance.GetHandle() && name == EmitterName();
}

std::string cMagicEmitterVisual::GetCurrentName() const {
    cMagicLockGuard lock;
    return EmitterName();
}

bool cMagicEmitterVisual::IsLooped() const {
    cMagicLockGuard lock;
    return Magic_GetLoopMode(m_instance.GetHandle()) == 1;
}

void cMagicEmitterVisual::SetRandom(bool on) {
    // Taken here as well: effects may be loading on other threads.
    cMagicLockGuard lock;
    m_random = on;
    Magic_SetRandomMode(m_instance.GetHandle(), on);
}

cGameObject* cMagicEmitterVisual::SimulationSpace() const {
    if (!m_simOverParent || !m_owner)
        return nullptr;
    cGameObject* ancestor = m_owner;
    // Stops at the topmost object when there are fewer ancestors than levels.
    for (int i = 0; i < m_parentLevels && ancestor->GetParent(); ++i)
        ancestor = ancestor->GetParent();
    return ancestor;
}

void cMagicEmitterVisual::Update(float dt) {
    if (!m_skipUpdate && m_instance.GetHandle() && m_owner) {
        cMagicLockGuard lock;
        cObjectTransform& transform = m_owner->GetTransform();
        cMatrix m = transform.GetWorldMatrix();
        // Turns the owner's world matrix into one relative to the space. With 0 levels the space
        // is the owner itself, so the emitter stays at the origin and the owner's movement enters
        // only when drawing.
        if (cGameObject* space = SimulationSpace())
            m = m * space->GetTransform().GetInverseWorld();
        m_instance.SetTransform(m);
        m_instance.Update(dt);
    }
    m_skipUpdate = false;
}

void cMagicEmitterVisual::Render() {
    cMagicLockGuard lock;
    if (!m_owner || !m_pass || !m_instance.GetHandle() || !m_instance.InInterval())
        return;
    cGraphics* graphics = GetGraphics();
    if (!graphics->HasDevice() || !graphics->GetQuadIndexBuffer())
        return;
    // Particles are drawn without writing depth, so that they do not hide one another or what is
    // drawn behind them later. The earlier setting is put back afterwards.
    const bool depthWrite = graphics->GetDepthWrite();
    graphics->SetDepthWrite(false);
    DrawLocked();
    graphics->SetDepthWrite(depthWrite);
}

void cMagicEmitterVisual::DrawLocked() {
    cGraphics* graphics = GetGraphics();
    cObjectTransform& transform = m_owner->GetTransform();
    cMatrix base;
    if (cGameObject* space = SimulationSpace())
        base = space->GetTransform().GetWorldMatrix();
    // The depth is the owner's even when the effect runs in an ancestor's space; the vertices
    // themselves have z = 0.
    base.m[14] = transform.GetWorldMatrix().m[14];
    // Undoes the y flip of SetTransform and is applied before the base matrix: an emitter at y =
    // 30 is given to the library as -30, and vertices around -30 come back around 30.
    const cMatrix mirror(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    graphics->SetWorldMatrix(mirror * base);
    const uint32_t tint = PackColor(transform.GetWorldColor());

    auto drawBatch = [&](uint32_t vertices) {
        // Unlocking comes before the test for an empty batch, so the buffer is released even when
        // nothing is drawn.
        m_vertices.Unlock();
        if (vertices == 0)
            return;
        m_pass->Begin();
        // Four vertices make two triangles, hence vertices / 2: a full batch of 800 draws 400.
        graphics->DrawIndexed(0, vertices, 0, vertices / 2);
        m_pass->End();
    };

    sMagicRenderList list;
    Magic_CreateFirstRenderedParticlesList(m_instance.GetHandle(), &list);
    for (; list.particlesCount != 0; Magic_CreateNextRenderedParticlesList(&list)) {
        if (list.textureIndex < 0 || size_t(list.textureIndex) >= m_textures.size()) {
            LOG_ERROR("magic_emitter \"%s\": texture %d of %zu does not exist; its particles are not drawn",
                      m_owner->GetName().c_str(), list.textureIndex, m_textures.size());
            continue;
        }
        m_vertices.SetCount(kBatchVertices);
        m_vertices.Select();
        graphics->GetQuadIndexBuffer()->Select();
        // Texture and blend mode belong to a whole list, so batches never span two lists.
        m_pass->GetStages()[0].SetTextureResource(m_textures[size_t(list.textureIndex)]->Get());
        m_pass->SetBlendMode(list.intense ? eBlendMode::Additive : eBlendMode::Alpha);
        auto* out = static_cast<sParticleVertex*>(m_vertices.Lock(0, 0, eBufferLockKind::Discard));
        if (!out)
            return;
        uint32_t written = 0;
        sMagicVertexes quad;
        while (Magic_GetNextParticleVertexes(&list, &quad)) {
            // The batch size is a multiple of 4, so the count meets it exactly and a quad is never
            // split. A list of 201 quads draws 800 vertices here and the last 4 after the loop.
            if (written == kBatchVertices) {
                drawBatch(written);
                written = 0;
                out = static_cast<sParticleVertex*>(m_vertices.Lock(0, 0, eBufferLockKind::Discard));
                if (!out)
                    return;
            }
            // The owner's colour is an upper limit for each channel, not a factor: opaque white
            // leaves the particle's colour unchanged.
            const uint32_t colour = MinColor(quad.color, tint);
            for (int i = 0; i < 4; ++i)
                out[written++] = sParticleVertex{quad.x[i], quad.y[i], 0.0f, colour, quad.u[i], quad.v[i]};
        }
        drawBatch(written);
    }
}

void cMagicEmitterVisual::SaveState(cStream& out) {
    cMagicLockGuard lock;
    WriteU32(out, kMagicStateVersion);
    // An effect waiting for its delay counts as active, so its elapsed time is saved as well. An
    // inactive one is just the version and a zero flag.
    const bool active = IsPlaying();
    WriteU8(out, active ? 1 : 0);
    if (!active)
        return;
    const HM_EMITTER handle = m_instance.GetHandle();
    WriteFloat(out, m_instance.GetElapsed());
    WriteU8(out, Magic_GetLoopMode(handle) == 1 ? 1 : 0);
    WriteU8(out, Magic_IsInterrupt(handle) ? 1 : 0);
    HM_STREAM stream = Magic_StreamOpenMemory(nullptr, 0, MAGIC_STREAM_WRITE);
    Magic_SaveArrayToStream(handle, stream);
    // After writing, the stream position is the size of the particle data. The stream is then
    // switched to reading and rewound to copy that data out.
    const uint32_t size = Magic_StreamGetPosition(stream);
    WriteU32(out, size);
    if (size > 0) {
        std::vector<uint8_t> bytes(size);
        Magic_StreamSetMode(stream, MAGIC_STREAM_READ);
        Magic_StreamSetPosition(stream, 0);
        Magic_StreamRead(stream, bytes.data(), size);
        out.Write(bytes.data(), size);
    }
    Magic_StreamClose(stream);
}

void cMagicEmitterVisual::LoadState(cStream& in) {
    cMagicLockGuard lock;
    const std::string name = m_owner ? m_owner->GetName() : std::string();
    // Logs the reason and stops the effect, if there is one. It returns nothing, so "return
    // refuse(...)" also leaves LoadState.
    auto refuse = [&](const char* what) {
        LOG_ERROR("magic_emitter \"%s\": saved state refused (%s); the effect stops", name.c_str(), what);
        if (m_instance.GetHandle())
            m_instance.Stop();
    };
    uint32_t version = 0;
    uint8_t active = 0;
    if (!ReadU32(in, version) || version != kMagicStateVersion)
        return refuse("version");
    if (!ReadU8(in, active) || active > 1)
        return refuse("active flag");
    if (!m_instance.GetHandle())
        return;
    if (!active) {
        m_instance.Stop();
        return;
    }
    float position = 0.0f;
    uint8_t loop = 0, interrupted = 0;
    uint32_t size = 0;
    if (!ReadFloat(in, position) || !std::isfinite(position) || position < 0.0f || !ReadU8(in, loop) ||
        !ReadU8(in, interrupted))
        return refuse("settings");
    // Checked against what is left in the stream before the buffer is allocated, so a damaged
    // length cannot ask for a huge block: with 40 bytes left, 41 is refused.
    if (!ReadU32(in, size) || size > in.GetSize() - in.GetPosition())
        return refuse("length");
    std::vector<uint8_t> bytes(size);
    if (size > 0 && in.Read(bytes.data(), size) != size)
        return refuse("length");

    // From a clean start: a copy that was running must wait out its delay
    // again when the saved position lies inside it.
    m_instance.Stop();
    // With a delay of 2 and a saved position of 0.5, this leaves the copy waiting, and the zero
    // step below does not start it.
    m_instance.Restart();
    m_instance.SetPosition(position);
    Magic_SetLoopMode(m_instance.GetHandle(), loop ? 1 : 0);
    m_instance.Interrupt(interrupted != 0);
    // Cleared so that the zero step below is not skipped: it places the emitter at the owner's
    // transform without advancing time.
    m_skipUpdate = false;
    Update(0.0f);
    if (size > 0) {
        HM_STREAM stream = Magic_StreamOpenMemory(bytes.data(), size, MAGIC_STREAM_READ);
        Magic_StreamSetPosition(stream, 0);
        // Particles are loaded last, after the calls that restart and position the copy. A failure
        // here is logged, and the effect goes on without being stopped.
        if (Magic_LoadArrayFromStream(m_instance.GetHandle(), stream) == MAGIC_ERROR)
            LOG_INFO("KV_VERIFY FAILED: ret != MAGIC_ERROR");
        Magic_StreamClose(stream);
    }
}
