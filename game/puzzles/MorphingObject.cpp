/*
 * Runs the look of a hidden collectible and its discovery. Update alternates between a rest,
 * counted in m_pauseTimer, and a cross-fade that StartCrossFade sets up on two tracks, one for the
 * shape going and one for the shape coming. m_currentShape names the shape coming in, and
 * IsMouseOver works out the one before it from the same index. HandleMouse ends the search once:
 * it counts the find, starts the object's fade and passes the new count to the morph window.
 */
#include "game/puzzles/MorphingObject.h"

#include "core/Random.h"
#include "engine/sound/SoundHandle.h"
#include "game/logic/DelayManager.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/MorphWindow.h"
#include "game/puzzles/PuzzleToolkit.h"
#include "game/script/ScriptHost.h"
#include "game/state/GameProfile.h"
#include "game/state/GameStatistics.h"

#include <string>

namespace {

const cColor kMorphShown(1.0f, 1.0f, 1.0f, 1.0f);
const cColor kMorphHidden(1.0f, 1.0f, 1.0f, 0.0f);

// Binds the track to the shape as a colour fade from one colour to the
// other over the cross-fade time, keeping the shape where it stands, and
// starts it.
void StartShapeFade(cAnimationTrack& track, cGameObject* shape, const cColor& from, const cColor& to) {
    StartColourFade(track, shape, from, to, 0.0f, cMorphingObject::kCrossFadeTime);
}

}  // namespace

// With a random number from 0 to 1 the timer starts between -1.75 and 1.75, so the first rest
// lasts from 5.25 down to 1.75 seconds.
cMorphingObject::cMorphingObject(const std::string& name, cGameObject* parent)
    : cHardcodeObject(name, parent), m_pauseTimer(RandomUnit() * kPause - kPause * 0.5f) {
    // The count is filled in for a profile that has none yet, from the
    // statistics that hold it; a count already there (a loaded game) stays.
    if (cGameProfile* profile = GetScriptProfile()) {
        std::string& found = profile->GetVariable(kFoundVariable);
        if (found.empty())
            found = std::to_string(GetGameStatistics()->GetData().Get(eStatCounter::MorphingFound));
    }
}

uint32_t cMorphingObject::ShapeCount() const {
    return static_cast<uint32_t>(GetNode().GetChildCount());
}

cGameObject* cMorphingObject::Shape(uint32_t index) const {
    return GetNode().GetChild(index);
}

void cMorphingObject::OnLoaded() {
    cHardcodeObject::OnLoaded();
    for (cGameObject* shape : GetNode().GetChildren())
        shape->GetTransform().SetColor(kMorphHidden);
    if (cGameObject* first = Shape(m_currentShape))
        first->GetTransform().SetColor(kMorphShown);
}

void cMorphingObject::StartCrossFade() {
    const uint32_t count = ShapeCount();
    if (count == 0)
        return;
    const uint32_t old = m_currentShape % count;
    // The remainder closes the cycle: with three shapes the order is 0, 1, 2 and then 0 again.
    const uint32_t next = (old + 1) % count;
    m_currentShape = next;
    StartShapeFade(m_fadeOut, Shape(old), kMorphShown, kMorphHidden);
    StartShapeFade(m_fadeIn, Shape(next), kMorphHidden, kMorphShown);
}

void cMorphingObject::Update(float dt) {
    m_fadeIn.Advance(dt);
    m_fadeOut.Advance(dt);
    // The rest is counted only while both tracks stand still, so the length of a fade is not taken
    // from the pause.
    if (!m_fadeIn.IsPlaying() && !m_fadeOut.IsPlaying())
        m_pauseTimer += dt;
    if (m_pauseTimer > kPause) {
        m_pauseTimer = 0.0f;
        StartCrossFade();
    }
    cHardcodeObject::Update(dt);
}

bool cMorphingObject::IsMouseOver() {
    const uint32_t count = ShapeCount();
    if (count == 0)
        return false;
    const uint32_t current = m_currentShape % count;
    // Adding count before subtracting keeps the unsigned index from wrapping below 0: with three
    // shapes and current 0 this gives 2.
    const uint32_t previous = (current + count - 1) % count;
    return IsPartHit(Shape(current)) || IsPartHit(Shape(previous));
}

void cMorphingObject::HandleMouse() {
    if (m_found || !LeftButtonWentDown())
        return;
    // Set before the counting, so that a further press cannot count the same object twice.
    m_found = true;
    GetProperties().SetByName("click_enable", "false");
    const int32_t found = GetGameStatistics()->Increment(eStatCounter::MorphingFound);
    if (m_location)
        m_location->GetDelayManager().Fade(this, false, false, -1.0f);
    PlayPuzzleSound(cSoundHandle(kFoundSound));
    // The constructor fills this variable only while it is empty, so each find has to write the
    // new count here.
    if (cGameProfile* profile = GetScriptProfile())
        profile->GetVariable(kFoundVariable) = std::to_string(found);
    ShowFoundCount(found);
}

void cMorphingObject::ShowFoundCount(int32_t found) {
    cMorphWindow::ShowCount(m_location, found);
}
