#pragma once
// The movie form "movie_form": the game's one screen for cut-scene movies,
// made once per game screen by the forms manager (under the location form
// current then) and reused for every movie. It plays a WebM movie with its
// subtitles on the movie player "movie" of its model ("movie_screen"),
// shows a skip button "skip", and tells the scripts through its attribute
// "finished" when the movie is over.
//
//   attribute "movie"     write-only: the movie's resource name; writing it
//                         starts the movie and its "<name>_subtitles"
//   attribute "finished"  "true" after construction, when the movie ended
//                         or was skipped, and after Close; "false" after
//                         Show and Play
//
// The movie plays as the animation "movie_play", which the movie player
// runs exactly as long as the movie. Skipping stops it; the form stays on
// screen until its caller closes it or asks for close-on-finish, when it
// closes itself in the first Update after the movie is over (and the game
// music comes back). A movie that cannot be played (missing, broken) is
// logged and counts as over at once.
//
// Ownership: the tree owns the form (a child of its location form). Main
// thread only.

#include "engine/widgets/GameForm.h"
#include "game/logic/CutScene.h"

#include <string>

class cMovieForm : public cGameForm, public cCutScene {
public:
    static constexpr const char* kModelName = "movie_screen";
    static constexpr const char* kPlayAnimation = "movie_play";
    static constexpr const char* kShowSkipAnimation = "show_skip";

    cMovieForm(const std::string& name, cGameObject* parent);
    ~cMovieForm() override;

    // Binds the skip button's click.
    void OnLoaded() override;
    // Escape skips once the skip button is offered (it fades in), Space at
    // any time in developer mode; the finger shows over the skip button.
    // Never consumes the input.
    bool HandleInput() override;
    void Update(float dt) override;
    void Show() override;
    void Close() override;

    // Starts the movie and shows the form; nothing without an owner (the
    // caller's location form). With showSkipAtOnce the skip button is fully
    // shown in the same frame instead of fading in.
    void Play(cGameObject* owner, const std::string& movie, bool showSkipAtOnce);
    void SetCloseOnFinish() { m_closeOnFinish = true; }
    bool IsCloseOnFinish() const { return m_closeOnFinish; }
    // "finished" reads exactly "true".
    bool IsFinished();
    // The movie last written into "movie".
    const std::string& GetMovieName() const { return m_movieName; }
    cGameObject* GetMoviePlayer() const { return m_moviePlayer; }
    cGameObject* GetSkipButton() const { return m_skipButton; }

    // The skip button's handler: the movie stops and is finished; the form
    // stays. True (handled).
    bool OnSkip(cGameObject* sender);

private:
    void SetMovie(const std::string& name);
    void SetFinished(bool finished);

    cGameObject* m_moviePlayer = nullptr;
    cGameObject* m_skipButton = nullptr;
    bool m_closeOnFinish = false;
    std::string m_movieName;
};

// The forms manager makes the game screen's "movie_form" as a cMovieForm
// from now on. Called once at start-up.
void InstallMovieForm();
