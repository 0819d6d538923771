/*
 * Lets lights compete for one shared slot and shows the winner. The input walk settles who holds
 * the slot, Update then moves each light's glow towards on or off and writes it into the alpha,
 * and drawing is skipped for a light that is out. Playing and looping go to both the animator and
 * the emitter, which can run under different names.
 */
#include "game/logic/LightObject.h"

#include <algorithm>

namespace {

// Main thread only, like every light.
cLightObject* g_currentLight = nullptr;

}  // namespace

cLightObject::cLightObject(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_emitter);
    GetProperties().BindStringCallbacks("emitter", this, &cLightObject::GetEmitterName,
                                        &cLightObject::SetEmitterName);
    GetProperties().BindStringCallbacks("shader", this, &cLightObject::GetShaderName,
                                        &cLightObject::SetShaderName);
}

cLightObject::~cLightObject() {
    // SetCurrent and the depth comparison use the slot's light without asking whether it still
    // lives.
    if (g_currentLight == this)
        g_currentLight = nullptr;
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}

void cLightObject::OnLoaded() {
    // Has to be read before ApplyGlow first writes the alpha, or a scaled value would pass for the
    // scene's.
    m_sceneAlpha = GetTransform().GetLocalColor().a;
    ApplyGlow();
}

bool cLightObject::HandleInput() {
    cGameObject* lit = GetParent();
    // A smaller world z is nearer. At equal depth the light that already holds the slot keeps it,
    // so the two do not alternate.
    if (lit && IsEnabled() && lit->IsEnabled() && lit->HitTestOwnModel()) {
        // Of two lights over one spot the nearer one shines.
        if (!g_currentLight || GetDepth() < g_currentLight->GetDepth())
            SetCurrent(this);
    } else if (g_currentLight == this) {
        SetLightLoop(false);
        g_currentLight = nullptr;
    }
    return cGameObject::HandleInput();
}

void cLightObject::Update(float dt) {
    // A dt of 0.05 gives a step of 0.2: a rising glow of 0.9 stops at 1, a falling one of 0.1 at
    // 0. A dt of zero or less changes nothing.
    const float step = dt > 0.0f ? dt / kGlowSeconds : 0.0f;
    const float target = g_currentLight == this && !HasEmitter() ? 1.0f : 0.0f;
    m_glow = m_glow < target ? std::min(target, m_glow + step) : std::max(target, m_glow - step);
    ApplyGlow();
    cGameObject::Update(dt);
}

void cLightObject::CollectRenderables(RenderList& list, cViewTransform*& camera) {
    if (IsLit() || GetDebugMode() != 0)
        CollectSelfAndChildren(list, camera, true);
}

void cLightObject::SetCurrent(cLightObject* light) {
    if (light == g_currentLight)
        return;
    if (g_currentLight)
        g_currentLight->SetLightLoop(false);
    g_currentLight = light;
    if (!light)
        return;
    light->SetLightLoop(true);
    // The location form empties the slot and the hovered light retakes it frame after frame;
    // without this test its animation would start over each time.
    if (!light->GetVisualAnimator().IsAnyPlaying())
        light->PlayLight();
}

cLightObject* cLightObject::GetCurrent() {
    return g_currentLight;
}

bool cLightObject::IsLit() const {
    return g_currentLight == this || m_glow > 0.0f || GetVisualAnimator().IsAnyPlaying();
}

bool cLightObject::HasEmitter() const {
    // Named only while an emitter instance exists.
    return !m_emitter.GetCurrentName().empty();
}

void cLightObject::PlayLight() {
    GetVisualAnimator().Play(kAnimationName);
    // The emitter answers to its own name only.
    const std::string own = m_emitter.GetCurrentName();
    // An emitter itself named "light" was already reached by the call above.
    if (!own.empty() && own != kAnimationName)
        m_emitter.Play(own);
}

void cLightObject::SetLightLoop(bool loop) {
    GetVisualAnimator().SetLoop(kAnimationName, loop);
    const std::string own = m_emitter.GetCurrentName();
    if (!own.empty() && own != kAnimationName)
        m_emitter.SetLoop(own, loop);
}

// A scene alpha of 0.8 at glow 0.5 gives 0.4; red, green and blue stay as they are.
void cLightObject::ApplyGlow() {
    // With an emitter the particles are the glow; the light keeps the alpha
    // the scene gave it.
    const float alpha = HasEmitter() ? m_sceneAlpha : m_sceneAlpha * m_glow;
    const cColor& colour = GetTransform().GetLocalColor();
    if (colour.a != alpha)
        GetTransform().SetColor(colour.r, colour.g, colour.b, alpha);
}

float cLightObject::GetDepth() const {
    return GetTransform().GetWorldMatrix().GetTranslation().z;
}

// Reads back empty while no emitter instance exists, even if a name was set.
void cLightObject::GetEmitterName(std::string& out) const {
    out = m_emitter.GetCurrentName();
}

void cLightObject::SetEmitterName(const std::string& name) {
    m_emitter.SetEmitter(name);
}

void cLightObject::GetShaderName(std::string& out) const {
    out = m_emitter.GetShader();
}

void cLightObject::SetShaderName(const std::string& name) {
    m_emitter.SetShader(name);
}
