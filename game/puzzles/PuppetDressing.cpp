/*
 * Dresses a puppet whose slots each wear one piece or none, until each slot wears the piece its
 * goal names. Bind builds the slots and pieces from the child objects. A click goes through
 * FindCandidate to SetPiece, which starts a clip and a state for that slot, and Update carries the
 * slot on when the clip has ended: to the second half of a swap, or to the check for the solution.
 * A slot's worn piece is the one it is heading for, so the saved text can be written while clips
 * still run.
 */
#include "game/puzzles/PuppetDressing.h"

#include "core/Log.h"
#include "engine/sound/SoundHandle.h"
#include "game/logic/GameHelpers.h"
#include "game/logic/InventoryRole.h"
#include "game/logic/LocationForm.h"
#include "game/logic/RoleSlot.h"
#include "game/puzzles/ClickPuzzle.h"
#include "game/puzzles/PuzzleToolkit.h"

#include <algorithm>

namespace {

std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Element 14 of the matrix is the offset in depth; FindCandidate takes the smaller value as the
// nearer object.
float LocalDepth(cGameObject* object) {
    return object->GetTransform().GetLocalMatrix().m[14];
}

}  // namespace

// Kind "on", slot "hat" and piece "red" give the clip "on_hat_red".
std::string HcL2PuppetDressing::ClipName(const char* kind, const std::string& slot,
                                         const std::string& piece) {
    return std::string(kind) + "_" + slot + "_" + piece;
}

void HcL2PuppetDressing::Bind() {
    for (cGameObject* child : GetNode().GetChildren()) {
        if (!child->GetName().starts_with("off_"))
            continue;
        const std::string slotName = child->GetProperties().GetByName("off");
        if (slotName.empty())
            continue;
        // Several take-off areas may name the same slot; they share one entry, and the last of
        // them sets its sound.
        sSlot& slot = m_slots[slotName];
        slot.takeOff.push_back(child);
        slot.state = ssIdle;
        slot.sound.SetByName(child->GetProperties().GetByName("snd"));
    }
    // A second pass, because a piece is kept only if its slot exists, and the take-off areas that
    // make the slots may come later among the children.
    for (cGameObject* child : GetNode().GetChildren()) {
        if (!child->GetName().starts_with("c_"))
            continue;
        const std::string rest = child->GetName().substr(2);
        // The first underscore divides slot from piece, so "c_hat_red_big" is piece "red_big" of
        // slot "hat"; a slot name cannot hold an underscore itself.
        const size_t split = rest.find('_');
        if (split == std::string::npos || !m_slots.count(rest.substr(0, split)))
            continue;
        m_pieces.push_back({child, rest.substr(0, split), rest.substr(split + 1)});
    }
    if (m_slots.empty())
        LOG_WARNING("puppet %s: no take-off areas (\"off_\" with \"off\"); it has no slots",
                    GetName().c_str());
    m_ready = LoadGoal();
    m_bound = true;
}

void HcL2PuppetDressing::OnEnter() {
    // The slots have to exist before the saved state is restored, since LoadState ignores slots it
    // does not find.
    if (!m_bound)
        Bind();
    RestoreStateVariable();
}

bool HcL2PuppetDressing::LoadGoal() {
    const std::string goal = GetProperties().GetByName("goal");
    std::vector<std::string> entries;
    SplitString(goal, ",", entries);
    for (const std::string& raw : entries) {
        // With the goal "hat_red, coat_blue" the second entry starts with a blank, which would
        // otherwise become part of the slot's name.
        const std::string entry = TrimBlanks(raw);
        const size_t split = entry.find('_');
        if (split == std::string::npos)
            continue;
        const auto slot = m_slots.find(entry.substr(0, split));
        if (slot != m_slots.end())
            slot->second.goal = entry.substr(split + 1);
    }
    // Without slots the test below would be true for an empty set and the puppet would count as
    // ready.
    if (goal.empty() || m_slots.empty())
        return false;
    return std::all_of(m_slots.begin(), m_slots.end(),
                       [](const auto& slot) { return !slot.second.goal.empty(); });
}

void HcL2PuppetDressing::PlayClip(const std::string& clip) {
    PlayPartAnimation(PuzzleSearchRoot(this, m_location), clip);
}

bool HcL2PuppetDressing::IsClipPlaying(const std::string& clip) {
    // Without a location no clip counts as playing, so Update ends the slot's state on its next
    // pass.
    return m_location && IsAnimationPlaying(m_location, clip);
}

void HcL2PuppetDressing::SetPiece(const std::string& slotName, const std::string& piece) {
    const auto found = m_slots.find(slotName);
    // A slot in the middle of a clip takes no new piece.
    if (found == m_slots.end() || found->second.state != ssIdle)
        return;
    sSlot& slot = found->second;
    // A slot that wears something is cleared first. Changing "red" for "blue" plays the "off" clip
    // of "red" and keeps "blue" in both worn and next; when that clip ends, Update empties worn
    // and calls again, which now takes the other branch and plays the "on" clip of "blue".
    if (piece.empty() || !slot.worn.empty()) {
        slot.clipPiece = slot.worn;
        PlayClip(ClipName("off", slotName, slot.clipPiece));
        slot.state = ssTakingOff;
        slot.worn = piece;
        slot.next = piece;
    } else {
        slot.clipPiece = piece;
        PlayClip(ClipName("on", slotName, piece));
        slot.state = ssPuttingOn;
        slot.worn = piece;
        slot.next.clear();
    }
}

bool HcL2PuppetDressing::FindCandidate(std::string& slotName, std::string& piece) {
    cGameObject* best = nullptr;
    auto consider = [&best](cGameObject* object) {
        // Each nearer hit replaces the one before, and the caller then overwrites its result. At
        // equal depth the first one stays, so a take-off area wins over a piece.
        if (IsPartHit(object) && (!best || LocalDepth(object) < LocalDepth(best))) {
            best = object;
            return true;
        }
        return false;
    };
    for (auto& [name, slot] : m_slots) {
        if (slot.worn.empty())
            continue;
        for (cGameObject* area : slot.takeOff) {
            if (consider(area)) {
                slotName = name;
                // An empty piece means that the slot is to be bared.
                piece.clear();
            }
        }
    }
    for (const sPiece& candidate : m_pieces) {
        if (consider(candidate.click)) {
            slotName = candidate.slot;
            piece = candidate.piece;
        }
    }
    return best != nullptr;
}

void HcL2PuppetDressing::HandleMouse() {
    if (!LeftButtonWentDown())
        return;
    std::string slotName;
    std::string piece;
    if (!FindCandidate(slotName, piece))
        return;
    const auto slot = m_slots.find(slotName);
    // A click on the piece already worn changes nothing and makes no sound.
    if (slot == m_slots.end() || piece == slot->second.worn)
        return;
    PlayPuzzleSound(slot->second.sound);
    SetPiece(slotName, piece);
    SaveStateVariable();
}

bool HcL2PuppetDressing::IsDressedAsWanted() const {
    // A slot still in a clip does not count, even if worn already names its goal.
    return std::all_of(m_slots.begin(), m_slots.end(), [](const auto& slot) {
        return slot.second.state == ssIdle && slot.second.worn == slot.second.goal;
    });
}

void HcL2PuppetDressing::MarkSolved() {
    // Set before saving, because SaveState writes the solved mark from it.
    m_solved = true;
    GetLocationVariable(kDoneVariable) = "true";
    SaveStateVariable();
}

void HcL2PuppetDressing::Update(float dt) {
    // The pieces below the puppet play their clips in the object update.
    cHardcodeObject::Update(dt);
    if (m_solved && m_ready)
        return;
    // A goal that was missing or incomplete in Bind is tried again on each update, and until it is
    // whole SaveState writes an empty text.
    if (!m_ready)
        m_ready = LoadGoal();
    if (m_solved || !m_ready)
        return;
    for (auto& [name, slot] : m_slots) {
        if (slot.state == ssIdle)
            continue;
        // clipPiece still names the piece of the running clip, while worn may already name the
        // next one.
        const char* kind = slot.state == ssPuttingOn ? "on" : "off";
        if (IsClipPlaying(ClipName(kind, name, slot.clipPiece)))
            continue;
        slot.state = ssIdle;
        slot.clipPiece.clear();
        if (!slot.next.empty()) {
            // Copied, because SetPiece writes to the slot's next while it still uses the name
            // passed in.
            const std::string next = slot.next;
            slot.worn.clear();
            PlayPuzzleSound(slot.sound);
            SetPiece(name, next);
            slot.next.clear();
        } else if (IsDressedAsWanted()) {
            MarkSolved();
        }
    }
}

bool HcL2PuppetDressing::IsMouseOver() {
    if (m_solved || !m_ready || GetRole<cInventoryRole>().HasSelectedItem())
        return false;
    // The areas of bare slots count as well here, though GetCursorName shows no finger over them.
    for (const auto& [name, slot] : m_slots) {
        for (cGameObject* area : slot.takeOff) {
            if (IsPartHit(area))
                return true;
        }
    }
    return std::any_of(m_pieces.begin(), m_pieces.end(),
                       [](const sPiece& piece) { return IsPartHit(piece.click); });
}

void HcL2PuppetDressing::GetCursorName(std::string& cursor) {
    if (!m_ready || m_solved)
        return;
    for (const auto& [name, slot] : m_slots) {
        if (slot.worn.empty())
            continue;
        for (cGameObject* area : slot.takeOff) {
            if (IsPartHit(area)) {
                GetFingerCursor(cursor);
                return;
            }
        }
    }
    for (const sPiece& piece : m_pieces) {
        const auto slot = m_slots.find(piece.slot);
        // No finger over a piece already worn, as a click there would do nothing.
        if (IsPartHit(piece.click) && slot != m_slots.end() && slot->second.worn != piece.piece) {
            GetFingerCursor(cursor);
            return;
        }
    }
}

bool HcL2PuppetDressing::ShowHint() {
    if (!m_ready || m_solved)
        return false;
    for (const sPiece& piece : m_pieces) {
        const auto slot = m_slots.find(piece.slot);
        // The hint points at the wanted piece even if the slot wears another, since one click
        // makes the whole swap.
        if (slot != m_slots.end() && slot->second.goal == piece.piece && slot->second.worn != piece.piece)
            return ShowHintOnPart(piece.click);
    }
    return false;
}

void HcL2PuppetDressing::SaveState(std::string& out) {
    out.clear();
    if (!m_ready)
        return;
    if (m_solved)
        out = "*";
    // A solved puppet with one slot gives "*hat:red:red,"; a bare slot "coat" with the goal "blue"
    // gives "coat::blue,".
    for (const auto& [name, slot] : m_slots)
        out += name + ":" + slot.worn + ":" + slot.goal + ",";
}

void HcL2PuppetDressing::LoadState(const std::string& text) {
    if (text.empty())
        return;
    // The solved mark "*" stands before the first slot.
    const bool solved = text[0] == '*';
    if (solved)
        m_solved = true;
    const sSavedFields saved = ReadSavedList(GetName(), text.substr(solved ? 1 : 0), m_slots.size(), ',');
    for (const std::string& token : saved.fields) {
        // Skips fields without exactly two colons, so both positions below are sure to be found.
        // In "coat::blue" they are 4 and 5, which gives an empty worn and the goal "blue".
        if (std::count(token.begin(), token.end(), ':') != 2)
            continue;
        const size_t first = token.find(':');
        const size_t second = token.find(':', first + 1);
        const auto slot = m_slots.find(token.substr(0, first));
        if (slot == m_slots.end()) {
            LOG_WARNING("puppet %s: saved slot \"%s\" is not on the puppet; it is ignored", GetName().c_str(),
                        token.substr(0, first).c_str());
            continue;
        }
        slot->second.worn = token.substr(first + 1, second - first - 1);
        // The saved goal replaces the one LoadGoal read from the property.
        slot->second.goal = token.substr(second + 1);
        // A worn piece is put straight at the end of its "on" clip, with the slot left idle and no
        // sound played.
        if (!slot->second.worn.empty())
            PosePartAtEnd(PuzzleSearchRoot(this, m_location), ClipName("on", slot->first, slot->second.worn));
    }
}
