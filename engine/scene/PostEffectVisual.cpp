#include "engine/scene/PostEffectVisual.h"

#include "core/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/scene/GameObject.h"

#include <algorithm>
#include <iterator>

namespace {

// The post effects a list may name: the chain's own and the lens.
constexpr const char* kPostEffectNames[] = {"pe_downfilter4", "pe_hblur", "pe_vblur", "pe_motionblur",
                                            "lens_ipad"};

bool IsPostEffectName(const std::string& name) {
    return std::find(std::begin(kPostEffectNames), std::end(kPostEffectNames), name) !=
           std::end(kPostEffectNames);
}

std::string TrimSpaces(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

cPostEffectVisual::cPostEffectVisual() = default;

cPostEffectVisual::~cPostEffectVisual() {
    // A target still on the stack would hold the drawing of every frame after.
    if (OwnsTopTarget())
        GetGraphics()->PopRenderTarget();
}

bool cPostEffectVisual::OwnsTopTarget() const {
    return m_pushedDepth > 0 && cGraphics::IsCreated() &&
           GetGraphics()->GetRenderTargetDepth() == m_pushedDepth;
}

void cPostEffectVisual::SetOwner(cGameObject* owner) {
    cVisual::SetOwner(owner);
    if (owner)
        owner->GetProperties().BindStringCallbacks("effect", this, &cPostEffectVisual::GetEffectText,
                                                   &cPostEffectVisual::SetEffects);
}

void cPostEffectVisual::GetEffectText(std::string& out) const {
    out = m_effectText;
}

void cPostEffectVisual::SetEffects(const std::string& names) {
    m_effectText = names;
    m_effects.clear();
    size_t start = 0;
    while (start <= names.size()) {
        size_t comma = names.find(',', start);
        if (comma == std::string::npos)
            comma = names.size();
        const std::string name = TrimSpaces(names.substr(start, comma - start));
        if (IsPostEffectName(name))
            m_effects.push_back(name);
        else if (!name.empty())
            LOG_WARNING("post effect \"%s\" is unknown; %s goes without it", name.c_str(),
                        m_owner ? m_owner->GetName().c_str() : "the visual");
        start = comma + 1;
    }
}

bool cPostEffectVisual::PushTarget() {
    if (!m_enabled)
        return false;
    // One picture per draw: a second collection before the draw keeps it.
    if (!OwnsTopTarget() && cGraphics::IsCreated() && GetGraphics()->HasDevice()) {
        cGraphics* graphics = GetGraphics();
        graphics->PushRenderTarget(nullptr);
        graphics->Clear(GPU_CLEAR_TARGET | GPU_CLEAR_DEPTH, 0x00000000u, 1.0f, 0);
        m_pushedDepth = graphics->GetRenderTargetDepth();
    }
    return true;
}

void cPostEffectVisual::Render() {
    const bool owned = OwnsTopTarget();
    m_pushedDepth = 0;
    if (!owned)
        return;
    // The passes of the effects would process the picture here; none can run
    // (no effect object exists), and the blend of an unprocessed result with
    // its source is the source: the picture is shown as it was drawn.
    cGraphics* graphics = GetGraphics();
    const bool depthTest = graphics->GetDepthTest();
    graphics->SetDepthTest(false);
    m_picture.PopAndDraw();
    graphics->SetDepthTest(depthTest);
}
