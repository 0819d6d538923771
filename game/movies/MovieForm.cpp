/*
 * Drives one reusable movie screen through two text properties. Writing "movie" runs SetMovie,
 * which passes the name to the player and starts the play animation; Update polls that animation
 * and sets "finished" once it is not playing. OnSkip stops the same animation, so a skipped movie
 * and one that ran out end on the same path. Play withdraws an earlier close request, so
 * SetCloseOnFinish has to be called after Play to have an effect on that movie.
 */
#include "game/movies/MovieForm.h"

#include "core/Log.h"
#include "engine/app/Input.h"
#include "engine/scene/Animator.h"
#include "engine/scene/FormModel.h"
#include "game/logic/CursorRole.h"
#include "game/logic/FormsManager.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/GameScreenLinks.h"
#include "game/logic/MusicRole.h"
#include "game/logic/Overlay.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "platform/input/KeyCodes.h"

namespace {

constexpr const char* kFinished = "finished";

}  // namespace

cMovieForm::cMovieForm(const std::string& name, cGameObject* parent) : cGameForm(name, parent) {
    // Write-only: no getter.
    void (cMovieForm::*noGetter)(std::string&) const = nullptr;
    GetProperties().BindStringCallbacks("movie", this, noGetter, &cMovieForm::SetMovie);
    // The form stays up until it is closed, whatever its model plays.
    m_keepWorking = true;
    // Without its model no movie can be shown.
    const bool loaded = LoadFormModel(*this, kModelName);
    m_moviePlayer = GetNode().FindDescendant("movie");
    m_skipButton = GetNode().FindDescendant("skip");
    if (loaded && !m_moviePlayer)
        LOG_ERROR("cMovieForm: the model %s has no movie player \"movie\"", kModelName);
    // A form that has not played anything yet reads as finished, so a script polling the property
    // does not wait for it.
    SetFinished(true);
}

cMovieForm::~cMovieForm() = default;

void cMovieForm::OnLoaded() {
    cGameForm::OnLoaded();
    // Chained: the button's own click handling (its sound) still runs. The
    // model is loaded in the constructor before m_skipButton is set.
    if (cGameObject* skip = GetNode().FindDescendant("skip"))
        skip->ChainEventHandler("on_click", MakeDelegate(this, &cMovieForm::OnSkip));
}

void cMovieForm::SetFinished(bool finished) {
    GetProperties().SetByName(kFinished, finished ? "true" : "false");
}

bool cMovieForm::IsFinished() {
    return GetProperties().GetByName(kFinished) == "true";
}

void cMovieForm::SetMovie(const std::string& name) {
    m_movieName = name;
    // The names go in before the animation starts below, so that it plays the new movie. For
    // "intro" the subtitle resource is "intro_subtitles".
    if (m_moviePlayer) {
        m_moviePlayer->GetProperties().SetByName("video", name);
        m_moviePlayer->GetProperties().SetByName("subtitle", name + "_subtitles");
    }
    SetAnimation(this, kPlayAnimation);
    // This branch just logs: the next Update finds the animation not playing and sets "finished",
    // even though Play sets it to "false" in between.
    if (!IsAnimationPlaying(this, kPlayAnimation))
        LOG_ERROR("cMovieForm: movie \"%s\" cannot be played (missing or damaged); it is over at once",
                  name.c_str());
}

void cMovieForm::Play(cGameObject* owner, const std::string& movie, bool showSkipAtOnce) {
    if (!owner)
        return;
    GetRole<cGamePanelLink>().HideHint();
    // The form is reused, so a close request left from an earlier movie must not carry over to
    // this one.
    m_closeOnFinish = false;
    GetProperties().SetByName("movie", movie);
    // Needed besides the one in Show, which does not run when the form is already appearing or
    // working.
    SetFinished(false);
    // Through the game screen's forms manager when this is its movie form,
    // so the press that started the movie does not reach the location.
    auto* forms = dynamic_cast<FormsManager*>(&GetOverlay(eOverlay::Forms));
    if (forms && forms->FindForm(FormsManager::kMovieFormName) == this) {
        forms->ShowForm(FormsManager::kMovieFormName);
    } else {
        const int state = GetState();
        // A form already on its way up or working keeps its state and just gets the new movie; one
        // that is disappearing or closed is shown again.
        if (state != gfsAppear && state != gfsWorking)
            Show();
    }
    // Started again here because the branch above may not have called Show. The lines below then
    // move it to its end when the button is wanted at once.
    SetAnimation(this, kShowSkipAnimation);
    if (showSkipAtOnce) {
        GetKeyframeAnimator().SetProgress(kShowSkipAnimation, 1.0f);
        GetVisualAnimator().SetProgress(kShowSkipAnimation, 1.0f);
    }
}

void cMovieForm::Show() {
    SetFinished(false);
    SetAnimation(this, kShowSkipAnimation);
    cGameForm::Show();
}

void cMovieForm::Close() {
    SetFinished(true);
    cGameForm::Close();
}

// Both animators are stopped because Update treats the movie as over only when the animation no
// longer plays. The form is not closed here: that is left to the caller or to the close request.
bool cMovieForm::OnSkip(cGameObject*) {
    GetKeyframeAnimator().Stop(kPlayAnimation);
    GetVisualAnimator().Stop(kPlayAnimation);
    SetFinished(true);
    return true;
}

bool cMovieForm::HandleInput() {
    if (!m_skipButton)
        return false;
    const cInput* input = cInput::IsCreated() ? cInput::Instance() : nullptr;
    // A visible button still counts as not offered while its fade has left it fully transparent,
    // which keeps Escape from skipping before the player can see it.
    const bool skipOffered = m_skipButton->GetProperties().IsVisibleInTree() &&
                             m_skipButton->GetTransform().GetWorldColor().a > 0.0001f;
    // Players press Escape to skip a movie: it does what the button does,
    // once the button is there to press.
    const bool escape = skipOffered && GetState() == gfsWorking && !IsFinished() && input &&
                        input->WentDown(InputCode(kInputKeyboard, kDikEscape));
    if (escape || (input && IsDeveloperMode() && input->WentDown(InputCode(kInputKeyboard, kDikSpace))))
        m_skipButton->FireEvent("on_click");
    if (skipOffered && m_skipButton->HitTestModel())
        GetRole<cCursorRole>().RequestCursor("finger");
    return false;
}

void cMovieForm::Update(float dt) {
    cGameForm::Update(dt);
    if (IsAnimationPlaying(this, kPlayAnimation))
        return;
    SetFinished(true);
    // The state test prevents a second Close while the form is already disappearing. The request
    // is cleared first, so it is used once per movie.
    if (m_closeOnFinish && GetState() != gfsDisappear && IsVisible()) {
        m_closeOnFinish = false;
        Close();
        // Music comes back only when there is a top location.
        if (GetRole<cScreenFlowRole>().GetTopLocation())
            GetRole<cMusicRole>().Resume();
    }
}

void InstallMovieForm() {
    FormsManager::SetMovieFormMaker([](const std::string& name, cGameObject* parent) -> cGameForm* {
        return new cMovieForm(name, parent);
    });
}
