/*
 * Turns a clip's playing time into one frame of a sprite sheet and moves the owner's texture to
 * it. Play copies the clip, settles its loop flag and length and seeks to its start. Update then
 * moves m_time forward or backward, and both it and Seek pass a fraction of the length to
 * ShowFrameAt. Without a sheet the time still runs but the texture stays put.
 */
#include "engine/model/FrameController.h"

#include "engine/model/ModelInstance.h"
#include "engine/model/SceneData.h"

#include <algorithm>
#include <cmath>

cFrameController::cFrameController(cModelInstance* owner) : cAnimationController(owner) {
    const cSceneMesh* mesh = owner ? owner->GetMesh() : nullptr;
    if (mesh && mesh->scene && mesh->animationIndex < mesh->scene->GetArrays().frameAnimations.size())
        m_sheet = &mesh->scene->GetArrays().frameAnimations[mesh->animationIndex];
}

bool cFrameController::Play(int key, const cAnimationPlayParams& params) {
    (void)key;
    if (!FindClip(params.clipName))
        return false;
    m_clipName = params.clipName;
    m_playing = true;
    m_forward = true;
    const auto loop = m_loopByClip.find(m_clipName);
    // Without a setting for this clip, IsLooping reads the flag FindClip has just copied from the
    // mesh, so the lookup must come first.
    SetLooping(loop != m_loopByClip.end() ? loop->second : IsLooping());
    const auto length = m_lengthByClip.find(m_clipName);
    m_playedLength = std::max(0.0f, length != m_lengthByClip.end() ? length->second : m_clip.length);
    // Seek and Update take the length from m_clip, so it must be stored before the Seek below.
    m_clip.length = m_playedLength;
    Seek(0.0f);
    return true;
}

void cFrameController::Seek(float seconds) {
    const float length = m_clip.length;
    m_time = seconds;
    ShowFrameAt(length > 0.0f ? std::min(seconds, length) / length : 0.0f);
}

void cFrameController::Update(float elapsedSeconds) {
    if (!m_playing)
        return;
    m_owner->SetChangeMask(m_owner->GetChangeMask() | kModelChangedTextureCoordinates);
    const float length = m_clip.length;
    const bool looping = IsLooping();
    if (m_forward) {
        m_time += elapsedSeconds;
        if (m_time > length) {
            // A looping clip of 2 seconds at 2.5 goes on from 0.5; the length test keeps a zero
            // divisor out of fmod.
            m_time = looping && length > 0.0f ? std::fmod(m_time, length) : length;
            m_playing = looping;
        }
    } else {
        m_time -= elapsedSeconds;
        if (m_time < 0.0f) {
            if (looping) {
                // Backward play wraps from the first frame to the last.
                m_time = length > 0.0f ? length - std::fmod(-m_time, length) : 0.0f;
            } else {
                m_time = 0.0f;
                m_playing = false;
            }
        }
    }
    ShowFrameAt(length > 0.0f ? m_time / length : 0.0f);
}

void cFrameController::ShowFrameAt(float fraction) {
    if (!m_sheet)
        return;
    // The added half makes the cast below round to the nearest frame: start 4, end 8 and fraction
    // 0.3 give 5.7, so frame 5.
    const float position = m_clip.start + (m_clip.end - m_clip.start) * fraction + 0.5f;
    // Within the sheet whatever the clip says (the last frame beyond it).
    const int last = static_cast<int>(std::max<uint32_t>(m_sheet->frameCount, 1)) - 1;
    int frame = 0;
    if (position >= static_cast<float>(last))
        frame = last;
    else if (position > 0.0f)
        frame = static_cast<int>(position);
    m_frame = frame;
    const int perRow = static_cast<int>(std::max<uint32_t>(m_sheet->framesPerRow, 1));
    // With 4 frames per row, frame 6 is in column 2 of row 1.
    m_owner->SetTextureOffset(static_cast<float>(frame % perRow) * m_sheet->stepU,
                              static_cast<float>(frame / perRow) * m_sheet->stepV);
}

void cFrameController::SetLooping(bool loop) {
    m_clip.flags = loop ? (m_clip.flags | kSceneClipLoop) : (m_clip.flags & ~kSceneClipLoop);
}

void cFrameController::Resume(int key) {
    (void)key;
    m_playing = true;
}

void cFrameController::Stop(int key) {
    (void)key;
    m_playing = false;
}

std::unique_ptr<cAnimationController> cFrameController::Clone(cModelInstance* owner) const {
    return std::make_unique<cFrameController>(owner);
}
