#pragma once
// The visual of a flip-book (a texture animation resource): plays one named
// sequence at a time and draws the current frame's triangles from the
// resource's shared mesh with the owner's world matrix and colour. It is
// also the owner's hit shape: the current frame's box.
//
// Time: an entry shows for its duration; an update that runs past it moves
// on by one entry only (the overshoot is dropped). At the end a looping
// sequence starts again at its first entry, any other stops on its last.
//
// Ownership: holds counted references on the resource and on each texture
// it names; the owner's collision reference points at this visual while it
// lives. Main thread only.

#include "engine/image/TextureAnimationResource.h"
#include "engine/image/TextureResource.h"
#include "engine/model/ModelRef.h"
#include "engine/scene/Visual.h"

#include <memory>
#include <string>
#include <vector>

class cTextureAnimationVisual : public cVisual, public cCustomHitShape {
public:
    cTextureAnimationVisual() = default;
    ~cTextureAnimationVisual() override;

    float GetLength() const override;
    float GetTime() const override;
    void Play(const std::string& name) override;
    void Resume() override;
    void SetLoop(const std::string& name, bool loop) override;
    void SetTime(float seconds) override;
    void SetProgress(float fraction) override;
    void Stop() override;
    bool IsPlaying() const override { return m_playing; }
    bool IsPlayingNamed(const std::string& name) const override;
    bool IsCurrent(const std::string& name) const override;
    // The visual becomes the owner's hit shape.
    void SetOwner(cGameObject* owner) override;
    std::string GetCurrentName() const override { return m_sequenceName; }
    bool IsLooped() const override { return m_loop; }
    void Render() override;
    void Update(float dt) override;
    // Gives the owner the current frame's box as its local bounds.
    void UpdateBounds() override;
    // Binds the registered resource of that name (none when unknown) and the
    // textures it names; no sequence afterwards.
    void SetModel(const std::string& name) override;
    // The value is the sequence's new total duration in seconds.
    void SetSpeed(const std::string& name, float value) override;
    void SetTextureOffset(float, float) override {}

    // Hit shape: the current frame's box (empty without one).
    cBox GetBoundingBox() override;
    bool HitTest(const sRay& ray) override;
    bool RayTest(const sRay& ray, cVector3& hitPoint) override;

    int GetFrame() const { return m_frame; }
    int GetEntry() const { return m_entry; }
    cTextureAnimationResource* GetResource() const { return m_animation.Get(); }

private:
    // Shows the entry's frame for its full duration.
    void EnterEntry(int entry);

    cResourceRef<cTextureAnimationResource> m_animation;
    std::vector<std::unique_ptr<cResourceRef<cTextureResource>>> m_textures;
    const sTextureAnimationSequence* m_sequence = nullptr;
    std::string m_sequenceName;
    int m_frame = 0;
    int m_entry = 0;
    float m_time = 0.0f;
    float m_timeLeft = 0.0f;
    bool m_playing = false;
    bool m_loop = false;
};
