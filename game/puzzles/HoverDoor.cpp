/*
 * Opens and closes a door by the pointer's position, either fading two child pictures against each
 * other or playing clips. Input starts a change only from a resting state; the change sets a
 * transitional state, and Update later brings the door to rest, which lets input react again. The
 * first visible update chooses the mode and the starting pose.
 */
#include "game/puzzles/HoverDoor.h"

#include "engine/scene/Animator.h"
#include "engine/scene/FormQueries.h"
#include "engine/sound/SoundPlayer.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/LocationForm.h"
#include "game/logic/SubLocationManager.h"
#include "game/puzzles/PuzzleToolkit.h"

namespace {

// The fade's keys come every hundredth of its length.
constexpr int kDoorFadeSteps = 100;

// A key that puts the child at its place, unrotated and unscaled, with the
// alpha given.
cAnimationKey DoorFadeKey(float time, const cVector3& at, float alpha) {
    cMatrix matrix = cMatrix::Identity();
    matrix.SetTranslation(at);
    return cAnimationKey(time, matrix, cColor(1.0f, 1.0f, 1.0f, alpha));
}

// Rebuilds the track with 101 keys that hold the child at its present local position and change
// only its alpha. The child must not be null, because its position is read here.
void BindDoorFade(cAnimationTrack& track, cGameObject* child, bool fadeIn, float seconds) {
    track.Clear();
    track.m_object = child;
    track.m_transformMode = 1;
    track.m_colourMode = 1;
    const cVector3 at = LocalPosition(*child);
    const float step = seconds / static_cast<float>(kDoorFadeSteps);
    if (fadeIn) {
        track.m_keys.push_back(DoorFadeKey(0.0f, at, 0.0f));
        // For a fade of 0.3 s a step is 0.003 s: k = 98 gives alpha 0.98 at 0.294 s, and the key
        // after the loop ends at exactly 1.
        for (int k = 0; k <= kDoorFadeSteps - 2; ++k)
            track.m_keys.push_back(
                DoorFadeKey(static_cast<float>(k) * step, at, static_cast<float>(k) / kDoorFadeSteps));
        track.m_keys.push_back(DoorFadeKey(seconds, at, 1.0f));
    } else {
        track.m_keys.push_back(DoorFadeKey(0.0f, at, 1.0f));
        for (int k = 1; k <= kDoorFadeSteps - 1; ++k)
            track.m_keys.push_back(DoorFadeKey(static_cast<float>(k - 1) * step, at,
                                               static_cast<float>(kDoorFadeSteps - k) / kDoorFadeSteps));
        track.m_keys.push_back(DoorFadeKey(seconds, at, 0.0f));
    }
    track.m_playing = true;
    // The first key shows at once.
    track.Update(0.0f);
}

}  // namespace

HcDoor::HcDoor(const std::string& name, cGameObject* parent)
    : cGeometryObject(name, parent), m_location(FindLocationForm(parent)) {
    cPropertyTable& properties = GetProperties();
    properties.BindStringCallbacks(kAnimOpenName, this, &HcDoor::GetOpenClipText, &HcDoor::SetOpenClipText);
    properties.BindStringCallbacks(kAnimAjarName, this, &HcDoor::GetAjarClipText, &HcDoor::SetAjarClipText);
    properties.BindStringCallbacks(kSoundOpenName, this, &HcDoor::GetOpenSoundText,
                                   &HcDoor::SetOpenSoundText);
    properties.BindStringCallbacks(kSoundAjarName, this, &HcDoor::GetAjarSoundText,
                                   &HcDoor::SetAjarSoundText);
}

HcDoor::~HcDoor() {
    // The tracks drive children that go with the door.
    m_openTrack.Clear();
    m_ajarTrack.Clear();
    m_openTrack.m_object = nullptr;
    m_ajarTrack.m_object = nullptr;
}

void HcDoor::SetOpenClipText(const std::string& text) {
    // An empty text keeps the clip name already set, at first the default.
    if (!text.empty())
        m_openClip = text;
}

void HcDoor::SetAjarClipText(const std::string& text) {
    if (!text.empty())
        m_ajarClip = text;
}

void HcDoor::SetOpenSoundText(const std::string& text) {
    m_openSoundName = text;
    m_openSound.SetByName(text);
}

void HcDoor::SetAjarSoundText(const std::string& text) {
    m_ajarSoundName = text;
    m_ajarSound.SetByName(text);
}

cGameObject* HcDoor::ClipOwner() {
    return m_location ? static_cast<cGameObject*>(m_location) : this;
}

void HcDoor::PlaySound(const cSoundHandle& sound) {
    if (sound)
        GetSoundPlayer()->PlaySound(sound, false, 0.0f, 1.0f);
}

void HcDoor::SetUp() {
    m_openChild = nullptr;
    m_ajarChild = nullptr;
    for (cGameObject* child : GetNode().GetChildren()) {
        // The name only has to contain the word, and the last child that matches wins.
        if (child->GetName().find("open") != std::string::npos)
            m_openChild = child;
        if (child->GetName().find("ajar") != std::string::npos)
            m_ajarChild = child;
    }
    // Both children are needed; with just one, its pointer is cleared and the door falls back to
    // clips.
    m_animationMode = !(m_openChild && m_ajarChild);
    if (m_animationMode) {
        m_openChild = nullptr;
        m_ajarChild = nullptr;
        ShowAnimationAt(ClipOwner(), m_ajarClip, 1.0f);
    } else {
        CrossFade(dsAjar, kSetUpFadeTime);
    }
    // Replaces the dsClosing that CrossFade has just set, so the door can react to the pointer
    // without waiting for the short first fade.
    m_state = dsAjar;
}

// Both children must exist. The tracks restart from full and zero alpha whatever the children show
// at the moment, so a call in mid-fade would make them jump.
void HcDoor::CrossFade(eState target, float seconds) {
    const bool opening = target == dsOpen;
    BindDoorFade(m_openTrack, m_openChild, opening, seconds);
    BindDoorFade(m_ajarTrack, m_ajarChild, !opening, seconds);
    m_state = opening ? dsOpening : dsClosing;
}

// Plays no sound; HandleInput does that before it calls this.
void HcDoor::SetState(eState target) {
    if (target != dsOpen && target != dsAjar)
        return;
    if (m_animationMode) {
        m_state = target == dsOpen ? dsOpening : dsClosing;
        SetAnimation(ClipOwner(), target == dsOpen ? m_openClip : m_ajarClip);
        return;
    }
    // Before SetUp has run both children are null, and the call does nothing.
    if (m_openChild && m_ajarChild)
        CrossFade(target, kFadeTime);
}

bool HcDoor::HandleInput() {
    if (!GetProperties().IsVisible())
        return false;
    if (m_location && m_location->GetSubLocations().GetOpen())
        return false;
    const bool over = HitTestOwnModel();
    // A door still opening or closing ignores the pointer. If the pointer leaves during the
    // opening, the door first reaches dsOpen and closes at a later input call.
    if (over && m_state == dsAjar) {
        PlaySound(m_openSound);
        SetState(dsOpen);
    } else if (!over && m_state == dsOpen) {
        PlaySound(m_ajarSound);
        SetState(dsAjar);
    }
    // The pointer goes on to the objects behind the door.
    return false;
}

void HcDoor::Update(float dt) {
    // A hidden door skips its base update too, so a running fade stops where it is and goes on
    // when the door is shown again.
    if (!GetProperties().IsVisible())
        return;
    cGameObject::Update(dt);
    if (m_state == dsNotSetUp) {
        SetUp();
        return;
    }
    if (m_animationMode) {
        if (m_state == dsOpening && !IsAnimationPlaying(this, m_openClip))
            m_state = dsOpen;
        else if (m_state == dsClosing && !IsAnimationPlaying(this, m_ajarClip))
            m_state = dsAjar;
        return;
    }
    m_openTrack.Update(dt);
    m_ajarTrack.Update(dt);
    // Both fades have to end before the door rests, so that the next cross-fade starts from the
    // alphas the children already show.
    if (m_openTrack.IsPlaying() || m_ajarTrack.IsPlaying())
        return;
    if (m_state == dsOpening)
        m_state = dsOpen;
    else if (m_state == dsClosing)
        m_state = dsAjar;
}
