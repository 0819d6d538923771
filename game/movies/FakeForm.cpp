/*
 * Runs a modal text card: Show stops the music and takes modality, and a left click calls Close,
 * which gives both back before the form closes.
 */
#include "game/movies/FakeForm.h"

#include "engine/sound/SoundPlayer.h"
#include "engine/widgets/WidgetInput.h"
#include "engine/scene/FormModel.h"

cFakeForm::cFakeForm(const std::string& name, cGameObject* parent) : cFadeForm(name, parent) {
    // Keeps the card up until Close is called, whatever its model plays.
    m_keepWorking = true;
    LoadFormModel(*this, kModelName);
    m_text = GetNode().FindDescendant("fake_text");
}

void cFakeForm::SetText(const std::string& textId) {
    if (m_text)
        m_text->GetProperties().SetByName("text_id", textId);
}

bool cFakeForm::IsOpen() const {
    const int state = GetState();
    return state == gfsAppear || state == gfsWorking || state == gfsDisappear;
}

bool cFakeForm::IsShown() const {
    // Wider than IsOpen: a state outside the three listed there still counts, unless it is one of
    // these two.
    const int state = GetState();
    return state != gfsNone && state != gfsClosed;
}

void cFakeForm::Show() {
    if (cSoundPlayer::IsCreated())
        GetSoundPlayer()->StopMusic(1.0f);
    SetModal(true);
    cFadeForm::Show();
}

void cFakeForm::Close() {
    if (cSoundPlayer::IsCreated())
        GetSoundPlayer()->ResumeMusic(1.0f);
    SetModal(false);
    cGameForm::Close();
}

bool cFakeForm::HandleInput() {
    if (WidgetInputWentDown(kInputCodeMouseLeft))
        Close();
    return false;
}
