#pragma once
// A plain scene object that embeds one visual of the given kind and shows it,
// as the object types that embed theirs do: the visual lives exactly as long
// as its object, which lets go of it before it goes.

#include "engine/scene/GameObject.h"

#include <string>

template <class tVisual>
class cVisualObject : public cGameObject {
public:
    cVisualObject(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
        SetVisual(&visual);
    }
    ~cVisualObject() override { SetVisual(nullptr); }

    tVisual visual;
};
