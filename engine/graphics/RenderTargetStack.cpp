/*
 * Tracks nested render targets and lends pooled screen-sized ones to callers that push null. A
 * temporary target moves from m_pool to m_lent when pushed and back when popped, while m_stack
 * holds plain pointers for both kinds. Each push or pop then tells the graphics object, which asks
 * this stack for its top when given null.
 */
#include "engine/graphics/RenderTargetStack.h"

#include <algorithm>

cRenderTargetStack::cRenderTargetStack() {
    GetGraphics()->SetRenderTargetOwner(this);
}

cRenderTargetStack::~cRenderTargetStack() {
    // Another stack may have registered itself since; its registration must stay.
    if (cGraphics::IsCreated() && GetGraphics()->GetRenderTargetOwner() == this) {
        GetGraphics()->SetRenderTargetOwner(nullptr);
        if (!m_stack.empty() && GetGraphics()->GetDevice())
            GetGraphics()->SetRenderTarget(nullptr);
    }
}

bool cRenderTargetStack::PushRenderTarget(cDirectXTexture* target) {
    const bool temporary = target == nullptr;
    if (temporary) {
        if (m_pool.empty())
            m_pool.emplace_back(CreateScreenRenderTarget());
        // Moving the owning pointer leaves the target at its address, so entries in m_stack stay
        // valid when these vectors grow.
        m_lent.push_back(std::move(m_pool.back()));
        m_pool.pop_back();
        target = m_lent.back().get();
    }
    m_stack.push_back({target, temporary});
    cGpuTexture* texture = target->GetTexture();
    // An empty target binds none, which the graphics object reads as "the
    // stack's top", finds empty again and so falls back to the back buffer.
    GetGraphics()->SetRenderTarget(texture);
    return texture != nullptr;
}

cDirectXTexture* cRenderTargetStack::PopRenderTarget() {
    if (m_stack.empty())
        return nullptr;
    // Copied, because pop_back destroys the entry and it is still needed below.
    const sEntry entry = m_stack.back();
    m_stack.pop_back();
    if (entry.temporary) {
        // Searched by address, so the order of m_lent does not matter.
        auto it = std::find_if(m_lent.begin(), m_lent.end(),
                               [&](const auto& lent) { return lent.get() == entry.target; });
        if (it != m_lent.end()) {
            m_pool.push_back(std::move(*it));
            m_lent.erase(it);
        }
    }
    GetGraphics()->SetRenderTarget(nullptr);
    // A temporary target is already back at the end of the pool, and the next null push lends it
    // again. The caller must finish with its contents before then.
    return entry.target;
}

cGpuTexture* cRenderTargetStack::GetTopTarget() {
    return m_stack.empty() ? nullptr : m_stack.back().target->GetTexture();
}

void cRenderTargetStack::ReleaseTemporaryTargets() {
    for (auto& lent : m_lent)
        m_pool.push_back(std::move(lent));
    m_lent.clear();
    // Callers' own targets are dropped from the stack as well, though not destroyed; later pops
    // return null until something is pushed.
    m_stack.clear();
}

void cRenderTargetStack::RecreatePool() {
    // The targets made themselves again as device listeners; one whose size
    // was read before the screen changed is made again here.
    int width = 0, height = 0;
    GetScreenTargetSize(width, height);
    // Only pooled targets are checked; those still lent keep their size unless
    // ReleaseTemporaryTargets has returned them first.
    for (auto& target : m_pool)
        if (target->GetWidth() != width || target->GetHeight() != height)
            target->RemakeTarget();
}

bool cGraphics::PushRenderTarget(cDirectXTexture* target) {
    return GetRenderTargetStack()->PushRenderTarget(target);
}

cDirectXTexture* cGraphics::PopRenderTarget() {
    // Without a stack this answers null, just as an empty stack does.
    return cRenderTargetStack::IsCreated() ? GetRenderTargetStack()->PopRenderTarget() : nullptr;
}

size_t cGraphics::GetRenderTargetDepth() const {
    return cRenderTargetStack::IsCreated() ? GetRenderTargetStack()->GetDepth() : 0;
}
