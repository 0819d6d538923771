#include "engine/widgets/GameForm.h"

#include "core/Log.h"
#include "engine/sound/SoundPlayer.h"

#include <utility>

namespace {

// The animation each state plays; none for none and closed.
const char* const kStateAnimations[kGameFormStateCount] = {nullptr, "appear", "working", "disappear",
                                                           nullptr};

bool IsKnownState(int state) {
    return state >= gfsNone && state <= gfsClosed;
}

// The sound player is asked only for a sound that is set: a form without
// sounds (every form of a test, a tool) never starts the sound service.
void PlayOnce(const cSoundHandle& sound) {
    if (sound)
        GetSoundPlayer()->PlaySound(sound, false, 0.0f, 1.0f);
}

}  // namespace

cGameForm::cGameForm(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    GetProperties().SetVisible(false);
}

// The sound references release their resources as members; the object
// base goes after them.
cGameForm::~cGameForm() = default;

void cGameForm::Show() {
    PlayOnce(m_openSound);
    if (m_music) {
        cSoundPlayer* player = GetSoundPlayer();
        player->PlayMusic(m_music, player->GetMusicFadeTime(), 1.0f, true);
    }
    SelectState(gfsAppear);
}

void cGameForm::Close() {
    PlayOnce(m_closeSound);
    SelectState(gfsDisappear);
}

bool cGameForm::IsOpen() const {
    const int state = GetState();
    return state == gfsAppear || state == gfsWorking || state == gfsDisappear;
}

void cGameForm::SelectState(int state) {
    if (!IsKnownState(state)) {
        LOG_INFO("cGameForm::SelectState : unknown state %i received", state);
        return;
    }
    m_state.store(state, std::memory_order_release);
    if (const char* animation = kStateAnimations[state]) {
        GetProperties().SetVisible(true);
        GetVisualAnimator().Play(animation);
        GetKeyframeAnimator().Play(animation);
        if (state == gfsWorking && m_keepWorking)
            m_waiting = false;
        else
            m_waiting =
                GetVisualAnimator().IsPlaying(animation) || GetKeyframeAnimator().IsPlaying(animation);
    } else {
        GetProperties().SetVisible(false);
        if (state == gfsClosed) {
            if (m_deleteOnClose)
                DeleteLater();
            OnClosed();
        }
    }
    OnStateSelected(state);
    // A copy: the handler may replace itself or delete the form's handlers.
    cDelegateHandle handler = m_stateHandlers[state];
    if (handler)
        handler->Invoke(this);
}

void cGameForm::Update(float dt) {
    cGameObject::Update(dt);
    switch (GetState()) {
    case gfsAppear:
        if (IsAppearDone(dt))
            SelectState(gfsWorking);
        break;
    case gfsWorking:
        if (IsWorkingDone(dt))
            SelectState(gfsDisappear);
        break;
    case gfsDisappear:
        if (IsDisappearDone(dt))
            SelectState(gfsClosed);
        break;
    case gfsClosed:
        SelectState(gfsNone);
        break;
    default:
        break;
    }
}

bool cGameForm::IsAppearDone(float /*dt*/) {
    return !m_waiting ||
           !(GetVisualAnimator().IsPlaying("appear") || GetKeyframeAnimator().IsPlaying("appear"));
}

bool cGameForm::IsDisappearDone(float /*dt*/) {
    return !m_waiting ||
           !(GetVisualAnimator().IsPlaying("disappear") || GetKeyframeAnimator().IsPlaying("disappear"));
}

bool cGameForm::IsWorkingDone(float /*dt*/) {
    // Any animation, not only "working": a form whose working animation
    // started another one is still busy.
    return m_waiting && !GetVisualAnimator().IsAnyPlaying() && !GetKeyframeAnimator().IsAnyPlaying();
}

void cGameForm::SetStateHandler(int state, cDelegateHandle handler) {
    if (!IsKnownState(state)) {
        LOG_WARNING("cGameForm %s: no state %i to set a handler for", GetName().c_str(), state);
        return;
    }
    m_stateHandlers[state] = std::move(handler);
}

bool cGameForm::SetHandlerByPath(const std::string& path, const std::string& eventName,
                                 cDelegateHandle handler) {
    cGameObject* child = GetNode().FindByPath(path);
    if (!child)
        return false;
    child->SetEventHandler(eventName, std::move(handler));
    return true;
}

bool cGameForm::SetHandlerByName(const std::string& name, const std::string& eventName,
                                 cDelegateHandle handler) {
    cGameObject* child = GetNode().FindDescendant(name);
    if (!child)
        return false;
    child->SetEventHandler(eventName, std::move(handler));
    return true;
}
