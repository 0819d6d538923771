#pragma once
// A texture scene objects draw into instead of the back buffer. Each target
// has its own depth buffer, so a target larger than the window still tests
// depth over all of its pixels.
//
// Targets are device listeners: a reset releases them and makes them again,
// screen-sized ones at the logical screen size of that moment. When the
// device refuses the new texture the target logs it and stays empty; binding
// an empty target draws to the back buffer instead.

#include "engine/graphics/Graphics.h"
#include "engine/graphics/RenderStage.h"

#include <memory>

class cGpuTexture;

class cRenderTarget : public cDeviceListener, public cTextureSource {
public:
    // width and height 0: screen-sized (the logical screen rectangle, or the
    // back buffer while that is empty).
    explicit cRenderTarget(int width = 0, int height = 0);
    ~cRenderTarget() override;
    cRenderTarget(const cRenderTarget&) = delete;
    cRenderTarget& operator=(const cRenderTarget&) = delete;

    // Null while empty.
    cGpuTexture* GetTexture() const { return m_texture.get(); }
    bool IsEmpty() const { return m_texture == nullptr; }
    bool IsScreenSized() const { return m_screenSized; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Makes the texture again (screen-sized: at the current screen size).
    // False, logged, and empty when the device refuses it.
    bool Recreate();

    void OnLost() override;
    void OnReset() override;
    cGpuTexture* GetStageTexture() override { return m_texture.get(); }

private:
    std::unique_ptr<cGpuTexture> m_texture;
    int m_width = 0;
    int m_height = 0;
    bool m_screenSized = false;
};

// Width and height a screen-sized target takes now.
void GetScreenTargetSize(int& width, int& height);
