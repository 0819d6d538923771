#include "engine/scene/ClearZObject.h"

#include "engine/graphics/Graphics.h"

void cClearZVisual::Render() {
    if (cGraphics::IsCreated())
        GetGraphics()->ClearDepthStencil();
}

cClearZObject::cClearZObject(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_clear);
}

cClearZObject::~cClearZObject() {
    // The visual dies before the base; nothing may reach it through the slot.
    SetVisual(nullptr);
}
