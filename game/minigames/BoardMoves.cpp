/*
 * Builds animation tracks and bounds for board pieces; both Start functions leave their track
 * already started, so the caller has only to update it.
 */
#include "game/minigames/BoardMoves.h"

#include "engine/scene/AnimationTrack.h"
#include "engine/scene/GameObject.h"

void StartGlide(cAnimationTrack& track, cGameObject* object, const cMatrix& from, const cMatrix& to,
                float seconds) {
    // Keys are appended below, so those of an earlier glide have to go first.
    track.Clear();
    track.m_object = object;
    track.m_keys.emplace_back(0.0f, from);
    track.m_keys.emplace_back(seconds, to);
    track.m_playing = true;
    track.Update(0.0f);
}

void StartFade(cAnimationTrack& track, cGameObject* object, bool in, float delay, float seconds) {
    const cColor shown{1.0f, 1.0f, 1.0f, 1.0f};
    const cColor hidden{1.0f, 1.0f, 1.0f, 0.0f};
    StartColourFade(track, object, in ? hidden : shown, in ? shown : hidden, delay, seconds);
}

cBox BoundsIn(const cGameObject& object, const cGameObject& space) {
    const cBox& local = object.GetTransform().GetLocalBounds();
    cMatrix toSpace;
    // Without an inverse for the space's world matrix there is no way into that space, so the
    // result is empty then too.
    if (local.IsEmpty() || !space.GetTransform().GetWorldMatrix().Inverse(toSpace))
        return cBox();
    cBox bounds;
    local.Transform(bounds, object.GetTransform().GetWorldMatrix() * toSpace);
    return bounds;
}
