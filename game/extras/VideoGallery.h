#pragma once
// The extras' videos: a sheet of thumbnails (the objects of the model
// "<pictures>_small", each named after its movie, dimmed until the pointer
// is over it); a click plays the movie of that name full screen in the
// gallery's video form, with its subtitles ("<movie>_subtitles") and a
// "close" button. The movie plays on the movie player "movie" of the form's
// model ("movie_screen") as the animation "movie_play"; the form closes
// itself when the movie is over. The menu's music is silent meanwhile and
// comes back afterwards.
//
// Ownership: the tree owns the gallery; the gallery owns its thumbnails
// root and the video form ("movie_form") as children. Main thread only
// after construction.

#include "engine/scene/GameObject.h"
#include "game/screens/FadeForm.h"

#include <string>

class cVideoForm : public cFadeForm {
public:
    static constexpr const char* kModelName = "movie_screen";
    static constexpr const char* kPlayAnimation = "movie_play";

    cVideoForm(const std::string& name, cGameObject* parent);

    void OnLoaded() override;
    // Space closes the video while cheat mode is on; never consumes input.
    bool HandleInput() override;
    void Update(float dt) override;
    void Show() override;
    void Close() override;

    // Starts the movie (and its subtitles) on the form's movie player.
    void SetMovie(const std::string& name);
    const std::string& GetMovieName() const { return m_movieName; }
    cGameObject* GetMoviePlayer() const { return m_movie; }
    bool OnSkip(cGameObject*);

private:
    cGameObject* m_movie = nullptr;
    std::string m_movieName;
};

class cVideoGallery : public cGameObject {
public:
    static constexpr float kVideoFormDepth = -200.0f;

    cVideoGallery(const std::string& name, cGameObject* parent);

    void SetPictures(const std::string& name);
    bool HandleInput() override;

    cVideoForm* GetVideoForm() const { return m_videoForm; }
    cGameObject* GetThumbnails() const { return m_thumbnails; }

private:
    cGameObject* m_thumbnails = nullptr;
    cVideoForm* m_videoForm = nullptr;
};
