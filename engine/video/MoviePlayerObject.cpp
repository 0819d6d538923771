/*
 * Attaches the embedded visual to its object and detaches it before destruction.
 */
#include "engine/video/MoviePlayerObject.h"

cMoviePlayerObject::cMoviePlayerObject(const std::string& name, cGameObject* parent)
    : cGameObject(name, parent) {
    SetVisual(&m_visual);
}

cMoviePlayerObject::~cMoviePlayerObject() {
    SetVisual(nullptr);
}
