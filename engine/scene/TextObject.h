#pragma once
// The "text" object: one localised or literal text in a font, shown by its
// embedded text visual. Its attributes "alignment", "text_id", "font_id",
// "text" and "replaceMissingCharacters" go to the visual (write-only); the
// visual binds "appear_text", "anim_text", "anim_restart" and "short_text"
// itself. Without "font_id" the object shows nothing.
//
// Ownership: the object owns its visual, which lives exactly as long as the
// object. Main thread only, like the tree.

#include "engine/scene/AnimatedTextVisual.h"
#include "engine/scene/GameObject.h"

#include <string>

class cTextObject : public cGameObject {
public:
    cTextObject(const std::string& name, cGameObject* parent);
    ~cTextObject() override;

    const char* GetTypeName() const override { return "text"; }

    cAnimatedTextVisual& GetTextVisual() { return m_text; }
    const cAnimatedTextVisual& GetTextVisual() const { return m_text; }

private:
    cAnimatedTextVisual m_text;
};
