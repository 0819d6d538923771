// The actions of "command" that show something and wait until it is over:
// the movie form, the model cut-scenes, the pop-up comics and the text card.

#include "core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/commands/CommandActionState.h"
#include "game/commands/CommandActions.h"
#include "game/commands/CommandCmd.h"
#include "game/commands/CommandSupport.h"
#include "game/movies/CutSceneForm.h"
#include "game/movies/FakeForm.h"
#include "game/movies/ModelMovieForm.h"
#include "game/movies/MovieForm.h"
#include "game/logic/FormCache.h"
#include "game/logic/FormsManager.h"
#include "game/logic/LocationForm.h"
#include "game/logic/LocationSoundManager.h"
#include "game/logic/MusicRole.h"
#include "game/logic/RoleSlot.h"

namespace {

// Start left "done" only when the show began: one that did not (or a
// command resumed from a save, whose Start never ran) has nothing to wait
// for, and Update answers "not executed" as Start left it.
bool IsUnderWay(cCommandCmd& command) {
    return command.GetActionState().m_status == eCommandCode::Done;
}

}  // namespace

bool StartFakeWindow(cCommandCmd& command, cLocationForm* location) {
    sCommandActionState& state = command.GetActionState();
    ForgetFakeWindow(state);
    if (!location) {
        LOG_WARNING("script: \"fake_window\" in location '%s' without its form; no card shows",
                    command.GetLocationName().c_str());
        // Nothing to wait for: Update finds no card and is done.
        return true;
    }
    state.m_fakeForm = new cFakeForm("movie_fake_form", location);
    state.m_fakeForm->SetEventHandler("on_delete", MakeDelegate([&state](cGameObject*) {
                                          state.m_fakeForm = nullptr;
                                          return true;
                                      }));
    state.m_fakeForm->SetText(command.GetArgument(0));
    state.m_fakeForm->Show();
    return true;
}

eCommandCode UpdateFakeWindow(cCommandCmd& command) {
    sCommandActionState& state = command.GetActionState();
    if (state.m_fakeForm && state.m_fakeForm->IsOpen())
        return eCommandCode::Wait;
    ForgetFakeWindow(state);
    return eCommandCode::Done;
}

void ForgetFakeWindow(sCommandActionState& state) {
    if (!state.m_fakeForm)
        return;
    state.m_fakeForm->SetEventHandler("on_delete", cDelegateHandle());
    state.m_fakeForm->DeleteLater();
    state.m_fakeForm = nullptr;
}

bool StartMovie(cCommandCmd& command, cLocationForm* location) {
    sCommandActionState& state = command.GetActionState();
    FormsManager* forms = GetScreenForms();
    auto* movie = forms ? dynamic_cast<cMovieForm*>(forms->GetMovieForm(true)) : nullptr;
    if (!movie || !location) {
        LOG_ERROR("script: \"play_movie\" %s in location '%s' without a game screen's movie form; not played",
                  command.GetArgument(0).c_str(), command.GetLocationName().c_str());
        return false;
    }
    const auto& arguments = command.GetArguments();
    state.m_keepMovie = false;
    for (size_t i = 1; i < arguments.size(); ++i)
        state.m_keepMovie = state.m_keepMovie || arguments[i].second == "keep_movie";
    GetRole<cMusicRole>().Pause();
    // The location's own sounds hold back too, unless the player has
    // switched them off already (they stay off afterwards).
    state.m_stoppedLoopSounds = !location->GetLocationSounds().IsSoundStopped();
    if (state.m_stoppedLoopSounds)
        location->GetLocationSounds().StopLoopSounds();
    // A movie kept on screen by an earlier action goes on as it is.
    const std::string& name = command.GetArgument(0);
    if (!(movie->IsOpen() && movie->GetMovieName() == name && !movie->IsFinished()))
        movie->Play(location, name, false);
    return true;
}

eCommandCode UpdateMovie(cCommandCmd& command) {
    sCommandActionState& state = command.GetActionState();
    if (!IsUnderWay(command))
        return eCommandCode::NotExecuted;
    FormsManager* forms = GetScreenForms();
    auto* movie = forms ? dynamic_cast<cMovieForm*>(forms->GetMovieForm(false)) : nullptr;
    if (movie && !movie->IsFinished())
        return eCommandCode::Wait;
    if (movie && !state.m_keepMovie)
        movie->SetCloseOnFinish();
    GetRole<cMusicRole>().Resume();
    if (cLocationForm* location = FindScriptLocation(command); location && state.m_stoppedLoopSounds)
        location->GetLocationSounds().ResumeLoopSounds();
    state.m_stoppedLoopSounds = false;
    return eCommandCode::Done;
}

bool StartModelMovie(cCommandCmd& command, cLocationForm* location) {
    FormsManager* forms = GetScreenForms();
    const std::string& name = command.GetArgument(0);
    if (!forms || !location) {
        LOG_ERROR("script: \"movie\" %s in location '%s' without a game screen; not shown", name.c_str(),
                  command.GetLocationName().c_str());
        return false;
    }
    // Made once, under the location, and reused while it lives; a name
    // another form holds makes nothing.
    cGameForm* listed = forms->FindForm(name);
    if (!listed) {
        forms->AddForm(new cModelMovieForm(name, location));
        listed = forms->FindForm(name);
    }
    if (!dynamic_cast<cCutSceneForm*>(listed)) {
        LOG_ERROR("script: \"movie\" %s in location '%s': another form has that name", name.c_str(),
                  command.GetLocationName().c_str());
        return false;
    }
    forms->ShowForm(name);
    return true;
}

eCommandCode UpdateModelMovie(cCommandCmd& command) {
    if (!IsUnderWay(command))
        return eCommandCode::NotExecuted;
    FormsManager* forms = GetScreenForms();
    auto* scene = forms ? dynamic_cast<cCutSceneForm*>(forms->FindForm(command.GetArgument(0))) : nullptr;
    return scene && scene->IsPlaying() ? eCommandCode::Wait : eCommandCode::Done;
}

bool StartComic(cCommandCmd& command, cLocationForm* location) {
    cFormCache* cache = GetActiveFormCache();
    const std::string& name = command.GetArgument(0);
    if (!cache || !location) {
        LOG_ERROR("script: \"comics\" %s in location '%s' without a game screen; not shown", name.c_str(),
                  command.GetLocationName().c_str());
        return false;
    }
    cache->CreatePopupForm(name);
    if (!dynamic_cast<cCutSceneForm*>(cache->FindPopupForm(name))) {
        LOG_ERROR("script: \"comics\" %s in location '%s': no such comic", name.c_str(),
                  command.GetLocationName().c_str());
        return false;
    }
    // No random ambience over the comic.
    location->GetLocationSounds().SetRandomEnabled(false);
    cache->ShowPopupForm(name);
    return true;
}

eCommandCode UpdateComic(cCommandCmd& command) {
    if (!IsUnderWay(command))
        return eCommandCode::NotExecuted;
    cFormCache* cache = GetActiveFormCache();
    const auto* comic =
        cache ? dynamic_cast<const cCutSceneForm*>(cache->FindPopupForm(command.GetArgument(0))) : nullptr;
    if (comic && comic->IsPlaying())
        return eCommandCode::Wait;
    if (cLocationForm* location = FindScriptLocation(command))
        location->GetLocationSounds().SetRandomEnabled(true);
    return eCommandCode::Done;
}
