/*
 * Plays a movie picked from a sheet of thumbnails. The gallery passes the picked object's name to
 * its video form and then shows the form, which sets the movie and its subtitles on the player and
 * starts the play animation. The end of that animation is the sign that the movie is over.
 * Skipping and running to the end both finish in Close, which undoes what Show did to the music
 * and the modal state. SetMovie has to come before Show, because a working form without a running
 * play animation closes itself.
 */
#include "game/extras/VideoGallery.h"

#include "core/Log.h"
#include "engine/app/Input.h"
#include "engine/scene/Animator.h"
#include "engine/scene/FormModel.h"
#include "engine/scene/ObjectAnimation.h"
#include "engine/sound/SoundPlayer.h"
#include "game/extras/PictureGallery.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/MusicRole.h"
#include "game/logic/RoleSlot.h"
#include "platform/input/KeyCodes.h"

namespace {

constexpr const char* kShowSkip = "show_skip";
constexpr float kMusicBackFade = 1.0f;

void StopAnimationOn(cGameObject* object, const char* name) {
    object->GetKeyframeAnimator().Stop(name);
    object->GetVisualAnimator().Stop(name);
}

}  // namespace

cVideoForm::cVideoForm(const std::string& name, cGameObject* parent) : cFadeForm(name, parent) {
    // A typed null pointer, so that the binding can deduce the getter's type; "movie" has a setter
    // only.
    void (cVideoForm::*noGetter)(std::string&) const = nullptr;
    GetProperties().BindStringCallbacks("movie", this, noGetter, &cVideoForm::SetMovie);
    LoadFormModel(*this, kModelName);
    SetAnimation(this, kShowSkip);
    FinishObjectAnimation(this, kShowSkip);
    m_movie = GetNode().FindDescendant("movie");
    if (cGameObject* skip = GetNode().FindDescendant("skip"))
        skip->GetProperties().SetByName("text_id", "close");
}

void cVideoForm::OnLoaded() {
    cFadeForm::OnLoaded();
    if (cGameObject* skip = GetNode().FindDescendant("skip"))
        skip->ChainEventHandler("on_click", MakeDelegate(this, &cVideoForm::OnSkip));
}

void cVideoForm::SetMovie(const std::string& name) {
    m_movieName = name;
    // Without a player in the model the name is still kept and the animation still started. The
    // movie "intro" gets the subtitle "intro_subtitles".
    if (m_movie) {
        m_movie->GetProperties().SetByName("video", name);
        m_movie->GetProperties().SetByName("subtitle", name + "_subtitles");
    }
    SetAnimation(this, kPlayAnimation);
}

bool cVideoForm::OnSkip(cGameObject*) {
    // Outside the working state a click changes nothing, so a form that is already closing is not
    // closed again.
    if (GetState() != gfsWorking)
        return true;
    StopAnimationOn(this, kPlayAnimation);
    Close();
    return true;
}

bool cVideoForm::HandleInput() {
    const cInput* input = cInput::IsCreated() ? cInput::Instance() : nullptr;
    if (input && IsDeveloperMode() && input->WentDown(InputCode(kInputKeyboard, kDikSpace)))
        if (cGameObject* skip = GetNode().FindDescendant("skip"))
            skip->FireEvent("on_click");
    return false;
}

void cVideoForm::Update(float dt) {
    cGameForm::Update(dt);
    // The state is tested first so that a form still appearing is left alone, whatever its
    // animation does.
    if (GetState() == gfsWorking && !IsAnimationPlaying(this, kPlayAnimation))
        Close();
}

void cVideoForm::Show() {
    // The music role takes precedence over the bare sound player. Close chooses in the same order,
    // so each way of silencing the music is met by its own way of bringing it back.
    if (HasRole<cMusicRole>())
        GetRole<cMusicRole>().Pause();
    else if (cSoundPlayer* player = GetSoundPlayer())
        player->StopMusic(0.0f);
    SetModal(true);
    cFadeForm::Show();
}

void cVideoForm::Close() {
    if (HasRole<cMusicRole>())
        GetRole<cMusicRole>().Resume();
    else if (cSoundPlayer* player = GetSoundPlayer())
        player->ResumeMusic(kMusicBackFade);
    SetModal(false);
    cGameForm::Close();
}

cVideoGallery::cVideoGallery(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    m_videoForm = new cVideoForm("movie_form", this);
    SetLocalDepth(m_videoForm, kVideoFormDepth);
    void (cVideoGallery::*noGetter)(std::string&) const = nullptr;
    GetProperties().BindStringCallbacks("pictures", this, noGetter, &cVideoGallery::SetPictures);
}

void cVideoGallery::SetPictures(const std::string& name) {
    m_thumbnails = LoadThumbnails(*this, m_thumbnails, name);
}

bool cVideoGallery::HandleInput() {
    const int state = m_videoForm->GetState();
    // The flag is true only while the video form has not been shown yet or has closed again.
    if (cGameObject* picked = PickThumbnail(m_thumbnails, state == gfsNone || state == gfsClosed)) {
        m_videoForm->SetMovie(picked->GetName());
        m_videoForm->Show();
    }
    return cGameObject::HandleInput();
}
