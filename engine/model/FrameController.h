#pragma once
// The controller of a texture-frame mesh: the frames of a sprite sheet lie
// in rows of one texture, and the controller shows one at a time by moving
// the texture of every material. A clip names a first and a last frame and
// plays them over its length in seconds, forward or backward (the visual
// clears the forward flag), looping or not.
//
// Owned by its model instance; main thread only.

#include "engine/model/AnimationController.h"

struct cSceneFrameAnimation;

class cFrameController : public cAnimationController {
public:
    explicit cFrameController(cModelInstance* owner);

    bool IsFrameAnimation() override { return true; }
    bool IsLooping() override { return (m_clip.flags & kSceneClipLoop) != 0; }
    void Seek(float seconds) override;
    void Update(float elapsedSeconds) override;
    bool Play(int key, const cAnimationPlayParams& params) override;
    void SetLooping(bool loop) override;
    void Resume(int key) override;
    void Stop(int key) override;
    void ApplyToVertices(cResource* effect) override { (void)effect; }
    std::unique_ptr<cAnimationController> Clone(cModelInstance* owner) const override;

    // The frame shown, counted from 0 along the rows.
    int GetFrame() const { return m_frame; }

private:
    // The frame nearest the clip's position at fraction (0..1) of its
    // length, within the sheet, shown.
    void ShowFrameAt(float fraction);

    const cSceneFrameAnimation* m_sheet = nullptr;
    int m_frame = 0;
};
