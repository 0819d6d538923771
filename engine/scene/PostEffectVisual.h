#pragma once
// The visual of the post-effect objects ("posteffect", "motionblur"): it
// pushes a temporary target while the tree is collected, so what is drawn
// until its object's turn in the draw order goes into that target; its
// Render takes the picture off the render-target stack and puts it on
// screen again.
//
// Between the two, the effect path would run the named post effects over
// the picture (downsampling, blurs, motion blur, lens) and blend the result
// with the original by the owner's alpha. No effect object is ever made in
// this program (EffectPath.h), so no pass can run: the names are kept and
// checked, and the picture goes back unchanged, which is what the final
// blend gives for a result equal to its source.
//
// It answers the animation operations with nothing (0, false, the empty
// name). The owner's "effect" property (a comma-separated list of effect
// names) is bound to the effect list for as long as the visual lives, so the
// visual must live as long as its owner (it is embedded in it). Main thread
// only.

#include "engine/scene/MeshVisual.h"
#include "engine/scene/Visual.h"

#include <cstddef>
#include <string>
#include <vector>

class cPostEffectVisual : public cStillVisual {
public:
    cPostEffectVisual();
    ~cPostEffectVisual() override;

    // Binds the owner's "effect" property to the effect list.
    void SetOwner(cGameObject* owner) override;
    // Pops the picture PushTarget pushed (nothing when none was) and draws it.
    void Render() override;
    // The effect list from comma-separated names; a name no post effect
    // answers to is logged and left out.
    virtual void SetEffects(const std::string& names);

    // While enabled, pushes a temporary screen target that the drawing of
    // what follows goes to; returns the enabled flag.
    bool PushTarget();
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const std::vector<std::string>& GetEffects() const { return m_effects; }

private:
    void GetEffectText(std::string& out) const;
    // Our target is the stack's top.
    bool OwnsTopTarget() const;

    bool m_enabled = true;
    // The stack's depth with our target on top (0: none pushed). Render
    // pops only while the stack still stands there: a device reset empties
    // the stack, and the target is gone with it.
    size_t m_pushedDepth = 0;
    std::vector<std::string> m_effects;
    std::string m_effectText;
    // Shows the popped picture over the viewport.
    cMeshVisual m_picture;
};
