#pragma once
// A keyframe track that moves and tints one scene object: keys of time,
// 4 x 4 matrix and colour, played once from time 0 to the last key. Panels
// cross-fade with it, found items and inventory pictures fly with it, and
// puzzles and mini-games glide their pieces with it.
//
// Ownership: the track does not own the object it drives nor its listener;
// whoever binds them keeps both alive while the track plays (or unbinds
// them first). Main thread only, like the object tree.

#include "core/MathUtils.h"
#include "core/Matrix.h"

#include <cstdint>
#include <vector>

class cGameObject;
class cAnimationTrack;

// The four 0..1 values times 255, truncated, packed a first (top byte), then
// b, c, d; a colour packs as alpha, red, green, blue. Values outside 0..1
// are taken as their nearest end so that no byte spills into another.
uint32_t PackColor(float a, float b, float c, float d);

struct cAnimationKey {
    float time = 0.0f;
    cMatrix matrix;
    cColor colour{1.0f, 1.0f, 1.0f, 1.0f};

    cAnimationKey() = default;
    cAnimationKey(float keyTime, const cMatrix& keyMatrix) : time(keyTime), matrix(keyMatrix) {}
    cAnimationKey(float keyTime, const cMatrix& keyMatrix, const cColor& keyColour)
        : time(keyTime), matrix(keyMatrix), colour(keyColour) {}

    // The colour as alpha, red, green, blue bytes.
    uint32_t GetPackedColor() const { return PackColor(colour.a, colour.r, colour.g, colour.b); }
};

// Binds the track to the object as a fade of its colour alone, its pose left
// as it is: `from` until `delay`, then straight to `to` over `seconds`.
// Starts the track and shows `from` at once.
void StartColourFade(cAnimationTrack& track, cGameObject* object, const cColor& from, const cColor& to,
                     float delay, float seconds);

// Told once when a playing track reaches its last key.
class cAnimationTrackListener {
public:
    virtual ~cAnimationTrackListener() = default;
    virtual void OnAnimationTrackEnd(cAnimationTrack* track) = 0;
};

class cAnimationTrack {
public:
    cAnimationTrack() = default;

    // Back to time 0, not playing; the keys stay.
    void Stop();
    // Stop and remove every key.
    void Clear();
    // While playing: poses the bound object at the current time, then moves
    // the time on by dt. At or past the last key the track takes that key's
    // pose, stops and tells its listener. A time before the first key shows
    // the first key. A playing track without keys stops at once, leaves its
    // object alone and tells its listener.
    void Update(float dt);
    void Advance(float dt) { Update(dt); }

    bool IsPlaying() const { return m_playing; }
    const cMatrix& GetMatrix() const { return m_matrix; }
    const cColor& GetColour() const { return m_colour; }

    // 1: the matrix is written to the bound object; 0: it is not.
    int m_transformMode = 1;
    // 0: no colour; 1: the object's colour is the track's; 2: the track's
    // colour tints what the object would show untinted (its parent's world
    // colour), channel by channel, so that repeated updates never compound.
    int m_colourMode = 0;
    // In increasing time; the first at time 0.
    std::vector<cAnimationKey> m_keys;
    float m_time = 0.0f;
    bool m_playing = false;
    // The matrix is the object's world matrix rather than its local one.
    bool m_worldSpace = false;
    cAnimationTrackListener* m_listener = nullptr;
    cGameObject* m_object = nullptr;
    cMatrix m_matrix;
    cColor m_colour{1.0f, 1.0f, 1.0f, 1.0f};

private:
    // m_matrix and m_colour between key index-1 and key index at fraction f.
    void Interpolate(size_t index, float f);
    void ApplyToObject();
};
