/*
 * Plays a keyboard by mouse and compares what was played with a melody read from the scene. Bind
 * gathers the keys and builds the melody text once; HandleMouse turns a press or a sweep into
 * PlayKey calls. PlayKey appends to m_played, and CountMatched tells how far its tail has got into
 * the melody, which drives the lights, the remark, the hint and the solution. Notes are text
 * closed by a dash throughout, and CountNotes relies on that.
 */
#include "game/puzzles/Piano.h"

#include "core/Log.h"
#include "engine/sound/SoundHandle.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/MusicRole.h"
#include "game/logic/RoleSlot.h"
#include "game/logic/ScreenFlowRole.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <algorithm>

namespace {

constexpr const char* kKeyPrefix = "c_";
constexpr int kRemarkAfter = 3;

}  // namespace

int HcL2Piano::CountNotes(const std::string& noteText) {
    return static_cast<int>(std::count(noteText.begin(), noteText.end(), '-'));
}

int HcL2Piano::CountMatched(const std::string& played, const std::string& target) {
    // The longest overlap is tried first. Played "c1-d1-f1-" against "d1-f1-g1-" fails at 9, 8 and
    // 7 characters and fits at 6, "d1-f1-", which makes two notes.
    for (size_t n = std::min(played.size(), target.size()); n > 0; --n) {
        if (played.compare(played.size() - n, n, target, 0, n) == 0)
            return CountNotes(target.substr(0, n));
    }
    return 0;
}

void HcL2Piano::Bind() {
    m_keys.clear();
    for (cGameObject* child : GetNode().GetChildren()) {
        if (child->GetName().starts_with(kKeyPrefix))
            m_keys.push_back(child);
    }
    m_paperNotes.clear();
    m_melody.clear();
    cGameObject* paper = PuzzleSearchRoot(this, m_location)->GetNode().FindDescendant("paper");
    std::vector<cGameObject*> notes;
    if (paper)
        paper->GetNode().CollectNumberedChildren(notes, "note_", 0);
    else
        LOG_WARNING("piano %s: no \"paper\" with the melody; it cannot be solved", GetName().c_str());
    for (cGameObject* note : notes) {
        m_paperNotes.push_back({note, false});
        // Notes "d1" and "f1" give "d1-f1-", the same form PlayKey writes, so the two texts can be
        // compared directly.
        m_melody += note->GetProperties().GetByName("note") + "-";
    }
    m_bound = true;
}

void HcL2Piano::OnEnter() {
    if (!m_bound)
        Bind();
    cGameObject* skip = PuzzleSearchRoot(this, m_location)->GetNode().FindDescendant("skip");
    RestoreStateVariable();
    SetWorkingPart(skip);
    m_played.clear();
    m_lastKey = nullptr;
    m_matched = 0;
    ShowNoteLights(0);
    cMusicRole& music = GetRole<cMusicRole>();
    // Remembered before pausing, so that OnLeave does not start music that was already paused when
    // the player came in.
    m_musicWasPaused = music.IsPaused();
    if (!m_musicWasPaused)
        music.Pause();
}

void HcL2Piano::OnLeave() {
    if (!m_musicWasPaused)
        GetRole<cMusicRole>().Resume();
}

void HcL2Piano::ShowNoteLights(int matched) {
    for (size_t i = 0; i < m_paperNotes.size(); ++i) {
        sPaperNote& note = m_paperNotes[i];
        const bool lit = static_cast<int>(i) < matched;
        // Only notes that change play a clip: going from three matched to one puts out the second
        // and third and leaves the first alone.
        if (lit == note.lit)
            continue;
        PlayPartAnimation(note.note, lit ? "show_light_note" : "hide_light_note");
        note.lit = lit;
    }
}

cGameObject* HcL2Piano::KeyUnderMouse() const {
    for (cGameObject* key : m_keys) {
        if (IsPartHit(key))
            return key;
    }
    return nullptr;
}

void HcL2Piano::HandleMouse() {
    if (m_solved || !m_bound)
        return;
    if (LeftButtonWentUp()) {
        m_lastKey = nullptr;
        return;
    }
    if (!LeftButtonHeld())
        return;
    cGameObject* key = KeyUnderMouse();
    // A key held under the pointer sounds once; sliding on to another key sounds that one without
    // a new press.
    if (key != m_lastKey && key)
        PlayKey(key);
    m_lastKey = key;
}

void HcL2Piano::PlayKey(cGameObject* key) {
    const std::string note = key->GetName().substr(2);
    PlayPuzzleSound(cSoundHandle(note));
    PlayPartAnimation(PuzzleSearchRoot(this, m_location), note);
    m_played += note + "-";
    // The oldest characters go first. The limit counts characters, not notes, so a melody text
    // longer than it could never be matched whole.
    if (m_played.size() > kPlayedLimit)
        m_played.erase(0, m_played.size() - kPlayedLimit);

    const int matched = CountMatched(m_played, m_melody);
    // m_matched still holds the count before this key. After three matched notes a wrong one gives
    // 0 and the remark, but a wrong note that begins the melody gives 1 and no remark.
    if (m_matched >= kRemarkAfter && matched == 0)
        GetRole<cScreenFlowRole>().SayHeroinePhrase("special", kWrongPhrase);
    ShowNoteLights(matched);
    m_matched = matched;
    // An empty melody would match with 0 of 0 notes and be solved by the first key, hence the
    // test.
    if (!m_melody.empty() && matched == CountNotes(m_melody))
        Solve();
    if (CountMatched(m_played, kSongTune) == kSongNotes)
        GetRole<cScreenFlowRole>().SayHeroinePhrase("special", kSongPhrase);
}

void HcL2Piano::Solve() {
    CloseWorkingPart();
    m_solved = true;
    GetLocationVariable(kDoneVariable) = "true";
    SaveStateVariable();
}

void HcL2Piano::Update(float dt) {
    // A key is played again once the pointer has left every key.
    if (m_lastKey && !KeyUnderMouse())
        m_lastKey = nullptr;
    if (IsClickEnabled())
        GetRole<cMusicRole>().Pause();
    cHardcodeObject::Update(dt);
}

bool HcL2Piano::IsMouseOver() {
    if (GetRole<cInventoryRole>().HasSelectedItem())
        return false;
    return KeyUnderMouse() != nullptr;
}

bool HcL2Piano::ShowHint() {
    const int matched = CountMatched(m_played, m_melody);
    if (matched >= CountNotes(m_melody))
        return false;
    std::vector<std::string> notes;
    SplitString(m_melody, "-", notes);
    if (matched >= static_cast<int>(notes.size()))
        return false;
    for (cGameObject* key : m_keys) {
        // The number of matched notes is also the index of the next one: with two of "d1-f1-g1-"
        // played, the hint goes to "c_g1".
        if (key->GetName().substr(2) == notes[static_cast<size_t>(matched)])
            return ShowHintOnPart(key);
    }
    return false;
}
