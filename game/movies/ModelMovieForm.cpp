/*
 * Plays a cut scene as a model animation, from a modal Show to a Close that ends it. SelectState
 * starts "main" on entering the working state, and IsWorkingDone reports when it has run out. The
 * input flag needs OnPreInput, HandleInput and Update to run in that order within a frame. A
 * dismissal merely clears the playing flag, and the next Update turns that into Close.
 */
#include "game/movies/ModelMovieForm.h"

#include "engine/app/Input.h"
#include "engine/scene/Animator.h"
#include "engine/scene/FormModel.h"
#include "engine/widgets/CursorSystem.h"
#include "engine/widgets/StandardDialogs.h"
#include "game/logic/GameHelpers.h"
#include "platform/input/KeyCodes.h"

namespace {

constexpr const char* kMainAnimation = "main";

}  // namespace

cModelMovieForm::cModelMovieForm(const std::string& name, cGameObject* parent) : cCutSceneForm(name, parent) {
    // Without its model the cut scene is empty.
    LoadFormModel(*this, name);
}

void cModelMovieForm::Show() {
    GetCursorSystem()->SetCursor("cursor");
    cStandardDialogs::CloseAll();
    cCutSceneForm::Show();
    // Only the depth moves: the scene keeps its place on the screen,
    // whatever depth its parent lies at. Its world matrix is taken afresh,
    // as a form made this frame has not had its world computed yet.
    cObjectTransform& transform = GetTransform();
    cMatrix world = transform.GetLocalMatrix();
    if (const cObjectTransform* parent = transform.GetParent())
        cMatrix::Multiply(world, transform.GetLocalMatrix(), parent->GetWorldMatrix());
    const cVector3 at = world.GetTranslation();
    world.PutTranslation(cVector3(at.x, at.y, kWorldDepth));
    transform.SetWorldMatrix(world);
    m_dismissDelay = kDismissDelay;
}

void cModelMovieForm::OnPreInput() {
    m_hadInput = false;
}

bool cModelMovieForm::HandleInput() {
    m_hadInput = true;
    const cInput* input = cInput::IsCreated() ? cInput::Instance() : nullptr;
    // The delay starts at 2 s and must fall below zero: with frames of 0.5 s it is exactly 0 after
    // four updates, so a press counts only after the fifth.
    if (input && m_dismissDelay < 0.0f && GetState() == gfsWorking &&
        (input->WentDown(InputCode(kInputKeyboard, kDikEscape)) || input->WentDown(kInputCodeMouseLeft)))
        m_isPlaying = false;
    return false;
}

void cModelMovieForm::Update(float dt) {
    const int state = GetState();
    // The two closing states are exempt, so a form that no longer gets input can still finish
    // closing. Zeroing dt also halts the dismiss delay below.
    if (state != gfsDisappear && state != gfsClosed && !m_hadInput)
        dt = 0.0f;
    cGameForm::Update(dt);
    m_dismissDelay -= dt;
    if (!m_isPlaying && GetState() == gfsWorking)
        Close();
}

void cModelMovieForm::Close() {
    cModalForm::Close();
    m_isPlaying = false;
}

void cModelMovieForm::SelectState(int state) {
    cGameForm::SelectState(state);
    if (state == gfsDisappear || state == gfsClosed) {
        m_isPlaying = false;
        // Modality ends as soon as the scene starts to disappear, not when it is closed.
        SetModal(false);
    } else if (state == gfsWorking) {
        SetAnimationVisualFirst(this, kMainAnimation);
    }
}

bool cModelMovieForm::IsWorkingDone(float) {
    const int state = GetState();
    if (state == gfsWorking)
        return !IsAnimationPlaying(this, kMainAnimation);
    return state == gfsDisappear;
}
