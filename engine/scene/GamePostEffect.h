#pragma once
// The "posteffect" object: what is drawn until its turn in the draw order
// goes through its post-effect visual (PostEffectVisual.h), whose "effect"
// property names the effects. It is drawn with the view of the manager's
// "camera" object, whatever camera reached it. The type registry offers it
// only while the effect path is on (EffectPath.h), which this program never
// turns on. Main thread only, like every object.

#include "engine/scene/GameObject.h"
#include "engine/scene/PostEffectVisual.h"

class cGamePostEffect : public cGameObject {
public:
    cGamePostEffect(const std::string& name, cGameObject* parent);
    ~cGamePostEffect() override;

    const char* GetTypeName() const override { return "posteffect"; }
    // Joins the list under the manager's camera; when it did (it is visible
    // and not culled), its visual pushes its target.
    void CollectRenderables(RenderList& list, cViewTransform*& camera) override;

    cPostEffectVisual& GetPostEffectVisual() { return m_postEffect; }

private:
    cPostEffectVisual m_postEffect;
};

// The view of the object manager's "camera" object, or the fallback without
// a manager or camera. The post-effect objects draw under it.
cViewTransform* ManagerCameraView(cViewTransform* fallback);
