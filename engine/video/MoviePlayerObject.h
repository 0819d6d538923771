#pragma once
// The "movie_player" object: a plain scene object whose visual is an
// embedded cMovieVisual (MovieVisual.h says what it shows and which
// attributes it takes).
//
// Ownership: the object owns its visual. Main thread only.

#include "engine/scene/GameObject.h"
#include "engine/video/MovieVisual.h"

#include <string>

class cMoviePlayerObject : public cGameObject {
public:
    static constexpr const char* kTypeName = "movie_player";

    cMoviePlayerObject(const std::string& name, cGameObject* parent);
    ~cMoviePlayerObject() override;

    const char* GetTypeName() const override { return kTypeName; }
    cMovieVisual& GetMovieVisual() { return m_visual; }

private:
    cMovieVisual m_visual;
};
