/*
 * Helpers for an object that draws its subtree into a texture and then shows that texture through
 * its mesh visual. The depth from RenderTargetDepth goes to PopTargetsPushedSince, whose count
 * later tells PushTargetsAgain how many targets to put back. cAlternatingTarget keeps two textures
 * and stamps each with the frame and update it was drawn in; Next writes those stamps, and Shown
 * decides from them which picture to give out.
 */
#include "engine/scene/TargetLayer.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/graphics/ViewTransform.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MeshVisual.h"
#include "engine/scene/ObjectManager.h"

void TintLayerThroughVisual(cGameObject& object, cMeshVisual& visual) {
    UpdateWorldAll(&object);
    // Handed to the visual before the colour is replaced below, since the second update recomputes
    // the world colour. An object without a parent keeps its colour.
    const cColor& world = object.GetTransform().GetWorldColor();
    visual.SetColour(world.r, world.g, world.b, world.a);
    if (const cGameObject* parent = object.GetParent())
        object.GetTransform().SetColor(parent->GetTransform().GetWorldColor());
    UpdateWorldAll(&object);
}

size_t RenderTargetDepth() {
    return cGraphics::IsCreated() ? GetGraphics()->GetRenderTargetDepth() : 0;
}

size_t PopTargetsPushedSince(size_t depthBefore) {
    const size_t after = RenderTargetDepth();
    // The comparison keeps the unsigned subtraction from wrapping: depth 1 before and 3 now pops
    // two, 3 before and 1 now pops none.
    const size_t pushed = after > depthBefore ? after - depthBefore : 0;
    for (size_t i = 0; i < pushed; ++i)
        GetGraphics()->PopRenderTarget();
    return pushed;
}

void PushTargetsAgain(size_t count, uint32_t clearFlags, uint32_t clearColour) {
    cGraphics* graphics = GetGraphics();
    for (size_t i = 0; i < count; ++i) {
        graphics->PushRenderTarget(nullptr);
        graphics->Clear(clearFlags, clearColour, 1.0f, 0);
    }
}

void FinishLayerPass(cGameObject& object, cMeshVisual& visual, cViewTransform* view) {
    cGraphics* graphics = GetGraphics();
    // The qualified call bypasses virtual dispatch, so an overriding Render is not entered again
    // from its own pass.
    object.cGameObject::Render();
    if (view && graphics->GetCurrentViewTransform() != view)
        view->Apply();
    visual.EndTargetPass();
}

cDirectXTexture* OwnTarget(std::unique_ptr<cDirectXTexture>& target, int width, int height) {
    // Decided before GetScreenTargetSize overwrites both sizes, because the creation below still
    // needs the answer. One missing dimension is enough: 256 x 0 is screen-sized too.
    const bool screenSized = width <= 0 || height <= 0;
    if (screenSized)
        GetScreenTargetSize(width, height);
    // An empty target is kept whatever its size, so the returned texture can be empty.
    if (target && !target->IsEmpty() && (target->GetWidth() != width || target->GetHeight() != height))
        target.reset();
    if (!target)
        target.reset(screenSized ? CreateScreenRenderTarget()
                                 : new cDirectXTexture(width, height, PIXEL_FORMAT_A8R8G8B8,
                                                       eTexturePool::Default, true));
    return target.get();
}

// With passes in frames 7 and 8, slot 0 is drawn first, then slot 1; another pass in frame 8 stays
// on slot 1.
cDirectXTexture* cAlternatingTarget::Next(int width, int height) {
    const uint64_t frame = GetGraphics()->GetFrameNumber();
    // A second pass in one frame draws into the same target again.
    if (m_targets[m_latest] && m_drawnFrame[m_latest] != frame)
        m_latest = 1 - m_latest;
    m_drawnFrame[m_latest] = frame;
    const cObjectManager* manager = cObjectManager::GetActive();
    m_drawnUpdate[m_latest] = manager ? manager->GetUpdateCount() : 0;
    return OwnTarget(m_targets[m_latest], width, height);
}

bool cAlternatingTarget::IsRefused() const {
    return Latest() && Latest()->IsEmpty();
}

cDirectXTexture* cAlternatingTarget::Shown() const {
    const cDirectXTexture* latest = Latest();
    const int previous = 1 - m_latest;
    const cDirectXTexture* older = m_targets[previous].get();
    // Slots drawn in frames 7 and 8 qualify during frame 8, but not in frame 9 if it had no pass.
    // An update count that went down wraps to a huge difference and fails as well.
    const bool lastFrame = cGraphics::IsCreated() && m_drawnFrame[previous] + 1 == m_drawnFrame[m_latest] &&
                           m_drawnFrame[m_latest] == GetGraphics()->GetFrameNumber() &&
                           m_drawnUpdate[m_latest] - m_drawnUpdate[previous] <= 1;
    if (latest && older && lastFrame && !older->IsEmpty() && older->GetWidth() == latest->GetWidth() &&
        older->GetHeight() == latest->GetHeight())
        return m_targets[previous].get();
    return m_targets[m_latest].get();
}

// Texture pointers obtained earlier from Next, Latest or Shown dangle after this.
void cAlternatingTarget::Reset() {
    for (auto& target : m_targets)
        target.reset();
    m_drawnFrame[0] = m_drawnFrame[1] = 0;
    m_drawnUpdate[0] = m_drawnUpdate[1] = 0;
    m_latest = 0;
}

void ShowLayerTexture(cMeshVisual& visual, cDirectXTexture* texture) {
    cGraphics* graphics = GetGraphics();
    const bool depthTest = graphics->GetDepthTest();
    graphics->SetDepthTest(false);
    visual.DrawTexture(texture);
    graphics->SetDepthTest(depthTest);
}
