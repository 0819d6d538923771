/*
 * Turns clicks on clips into steps around a ring of places and finishes once two of them rest on
 * their target places. A click changes the stored place at once and starts the matching animation;
 * the update then watches that animation and tests for the solution when movement has stopped.
 * Entering the location rebuilds the clip list before the saved state is restored, because loading
 * writes into that list.
 */
#include "game/puzzles/EaselClips.h"

#include "core/Log.h"
#include "game/logic/LocationForm.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/PuzzleToolkit.h"

namespace {

constexpr int kFirstClipPlace = 6;
constexpr int kSecondClipPlace = 2;

// The animation that moves a clip from place `from` to place `to`.
std::string MoveName(int from, int to) {
    // The wrap from place 7 to place 0 gives "move_8_1".
    return "move_" + std::to_string(from + 1) + "_" + std::to_string(to + 1);
}

}  // namespace

HcL7Easel::HcL7Easel(const std::string& name, cGameObject* parent)
    : cClickPuzzle(name, parent), m_moveSound("metal_take") {}

void HcL7Easel::OnEnter() {
    m_clips.clear();
    std::vector<cGameObject*> found;
    PuzzleSearchRoot(this, m_location)->GetNode().CollectNumberedDescendants(found, "clip_", 1);
    for (cGameObject* clip : found)
        m_clips.push_back({clip, 0, false});
    if (m_clips.size() < 2)
        LOG_ERROR("easel %s: %zu clips found, it needs two; it cannot be solved", GetName().c_str(),
                  m_clips.size());
    m_done = false;
    RestoreStateVariable();
}

bool HcL7Easel::IsSolved() const {
    // From place 0 the first clip gets here after six clicks and the second after two; further
    // clips do not count.
    return m_clips.size() >= 2 && m_clips[0].place == kFirstClipPlace && m_clips[1].place == kSecondClipPlace;
}

bool HcL7Easel::IsMouseOver() {
    if (m_done)
        return false;
    return IsAnyPartHit(m_clips, &Clip::clip);
}

void HcL7Easel::HandleMouse() {
    if (m_done || !LeftButtonWentDown())
        return;
    for (Clip& clip : m_clips) {
        if (clip.moving || !IsPartHit(clip.clip))
            continue;
        clip.moving = true;
        const int next = (clip.place + 1) % kPlaces;
        PlayPartAnimation(clip.clip, MoveName(clip.place, next));
        // The new place is stored while the clip still slides, so IsSolved can be true too early;
        // Update waits for the animation.
        clip.place = next;
        PlayPuzzleSound(m_moveSound);
        // Written at once, so that a save before the location is left keeps
        // the move.
        SaveStateVariable();
    }
}

void HcL7Easel::Update(float dt) {
    cHardcodeObject::Update(dt);
    if (m_done)
        return;
    bool anyPlaying = false;
    bool movingSeen = false;
    for (Clip& clip : m_clips) {
        const bool playing = IsAnyAnimationPlaying(clip.clip);
        anyPlaying = anyPlaying || playing;
        if (clip.moving) {
            // The flag drops in the update that first finds the animation stopped, and movingSeen
            // still lets that update test for the solution.
            clip.moving = playing;
            movingSeen = true;
        }
    }
    if (movingSeen && !anyPlaying && IsSolved()) {
        m_done = true;
        RaiseLocationEvent(m_location, kDoneEvent);
        SaveStateVariable();
    }
}

cGameObject* HcL7Easel::GetHintTarget() {
    if (m_done || m_clips.size() < 2)
        return nullptr;
    return m_clips[0].place == kFirstClipPlace ? m_clips[1].clip : m_clips[0].clip;
}

void HcL7Easel::SaveState(std::string& out) {
    out.clear();
    for (const Clip& clip : m_clips)
        out += static_cast<char>('0' + clip.place);
}

void HcL7Easel::LoadState(const std::string& text) {
    if (text.empty())
        return;
    const std::string label = "easel " + GetName();
    const sSavedFields saved = ReadSavedCharacters(label, text, m_clips.size());
    for (size_t i = 0; i < saved.fields.size(); ++i) {
        Clip& clip = m_clips[i];
        if (!ReadSavedNumber(label, saved.fields[i], 0, kPlaces - 1, clip.place))
            continue;
        clip.moving = false;
        // Poses the clip at the end of the move that leads to its place. Adding kPlaces keeps the
        // remainder from going negative: place 0 gives 7 and so "move_8_1".
        PosePartAtEnd(clip.clip, MoveName((clip.place + kPlaces - 1) % kPlaces, clip.place));
    }
    m_done = IsSolved();
}
