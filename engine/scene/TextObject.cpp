#include "engine/scene/TextObject.h"

cTextObject::cTextObject(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    SetVisual(&m_text);
    m_text.BindTextAttributes(GetProperties());
}

cTextObject::~cTextObject() {
    // The visual goes before the base destructor runs: the object must not
    // reach it from there.
    SetVisual(nullptr);
}
