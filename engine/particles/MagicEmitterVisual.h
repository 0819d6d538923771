#pragma once
// The visual of the "magic_emitter" object: one effect of a "ptc" resource,
// run by a cMagicEmitterInstance and drawn as textured quads in batches of at
// most kMaxBatchQuads through one dynamic vertex buffer and the shared quad
// index buffer. Its one animation is named as the effect's emitter; playing
// "interrupt" lets a running effect die out (and stops one that still waits
// for its delay).
//
// Every operation takes cMagicLock around its library calls. Ownership: the
// object owns the visual; the visual owns its textures' references, its render
// pass, its instance and its resource reference. Main thread only.

#include "core/MemoryStream.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/image/TextureResource.h"
#include "engine/particles/MagicEmitterInstance.h"
#include "engine/particles/MagicEmitterResource.h"
#include "engine/resources/Resource.h"
#include "engine/scene/Visual.h"

#include <memory>
#include <string>
#include <vector>

class cMagicEmitterVisual : public cVisual {
public:
    static constexpr uint32_t kMaxBatchQuads = 200;

    cMagicEmitterVisual();
    ~cMagicEmitterVisual() override;

    float GetLength() const override;
    float GetTime() const override;
    void Play(const std::string& name) override;
    void Resume() override;
    void SetLoop(const std::string& name, bool loop) override;
    void SetTime(float seconds) override;
    void SetProgress(float fraction) override;
    void Stop() override;
    bool IsPlaying() const override;
    bool IsPlayingNamed(const std::string& name) const override;
    bool IsCurrent(const std::string& name) const override;
    std::string GetCurrentName() const override;
    bool IsLooped() const override;
    void Render() override;
    void Update(float dt) override;
    void UpdateBounds() override {}
    void SetModel(const std::string&) override {}
    void SetSpeed(const std::string&, float) override {}
    void SetTextureOffset(float, float) override {}
    void LoadTextures() override;

    // A new effect from the named "ptc" resource; the previous copy and its
    // textures go first.
    void SetEmitterResource(const std::string& name);
    void SetDelay(float seconds) { m_instance.SetDelay(seconds); }
    float GetDelay() const { return m_instance.GetDelay(); }
    void SetRandom(bool on);
    bool GetRandom() const { return m_random; }
    void SetSimOverParent(bool on, int levels) {
        m_simOverParent = on;
        m_parentLevels = levels;
    }

    // The running state, for location records. LoadState checks the record
    // and stops the effect (logged) when it is damaged.
    void SaveState(cStream& out);
    void LoadState(cStream& in);

    const cMagicEmitterInstance& GetInstance() const { return m_instance; }
    size_t GetTextureCount() const { return m_textures.size(); }

private:
    std::string EmitterName() const;
    // The ancestor the effect is simulated in (the owner for 0 levels), or
    // null without the option.
    cGameObject* SimulationSpace() const;
    void DrawLocked();

    cResourceRef<cMagicEmitterResource> m_resource;
    // One per texture of the effect in library order; empty slots stay.
    std::vector<std::unique_ptr<cResourceRef<cTextureResource>>> m_textures;
    cRenderPassHandle m_pass;
    cMagicEmitterInstance m_instance;
    cDirectXVertexBuffer m_vertices;
    bool m_skipUpdate = true;
    bool m_random = false;
    bool m_simOverParent = false;
    int m_parentLevels = 0;
};
