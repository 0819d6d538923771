#pragma once
// The render-target stack and the pool of temporary screen-sized targets
// behind it. Pushing makes a target current (drawing goes to it), popping
// returns to the target below or to the back buffer. Pushing none takes a
// temporary target from the pool (making one when the pool is empty); it goes
// back to the pool when popped. Pool targets live as long as this object.
//
// Targets are render-target textures (cDirectXTexture made with the render-
// target flag, e.g. CreateScreenRenderTarget): one type, which makes itself
// again on a device reset. Drawing code reaches the stack through
// cGraphics::PushRenderTarget and PopRenderTarget; the stack is made on first
// use and registers itself as the graphics object's render-target owner.
//
// A reset empties the stack (temporary targets go back to the pool) and the
// pool's targets are made again at the new screen size.

#include "core/Singleton.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"

#include <memory>
#include <vector>

class cRenderTargetStack : public cRenderTargetOwner, public cSingleton<cRenderTargetStack> {
public:
    // Becomes the graphics object's render-target owner.
    cRenderTargetStack();
    ~cRenderTargetStack() override;

    // Pushes the target (none: a temporary one) and makes it current. True
    // when drawing goes to it; false when it is empty and drawing falls back
    // to the back buffer.
    bool PushRenderTarget(cDirectXTexture* target);
    // The popped target (a temporary one stays owned by the pool), or null
    // when the stack was empty (nothing changes then).
    cDirectXTexture* PopRenderTarget();
    size_t GetDepth() const { return m_stack.size(); }
    size_t GetPoolSize() const { return m_pool.size(); }
    // The target on top, or null.
    cDirectXTexture* GetTop() const { return m_stack.empty() ? nullptr : m_stack.back().target; }

    cGpuTexture* GetTopTarget() override;
    void ReleaseTemporaryTargets() override;
    void RecreatePool() override;

private:
    struct sEntry {
        cDirectXTexture* target = nullptr;
        bool temporary = false;
    };
    std::vector<sEntry> m_stack;
    std::vector<std::unique_ptr<cDirectXTexture>> m_pool;
    // Temporary targets out on the stack, owned here until they come back.
    std::vector<std::unique_ptr<cDirectXTexture>> m_lent;
};

inline cRenderTargetStack* GetRenderTargetStack() {
    return cRenderTargetStack::Get();
}
