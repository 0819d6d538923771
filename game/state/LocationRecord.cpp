/*
 * Logs changes to a location's objects as timed commands and replays them to bring a scene tree
 * back to the same state. AddCommand stores a command, applies it to the attached tree and
 * compacts the log when it has grown enough. Restore runs the log through the same ApplyCommand,
 * then lays the snapshots taken by ClearState on top. A tree must be attached first, because
 * commands and snapshots work on m_root. Objects are named by dotted paths, built by GetPath and
 * resolved by FindObject.
 */
#include "game/state/LocationRecord.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/scene/GameObject.h"
#include "game/state/AnimationStates.h"
#include "game/state/EmitterStateHooks.h"
#include "engine/scene/ObjectAnimation.h"
#include "engine/scene/SceneTreeUtils.h"

#include <atomic>
#include <cstdio>
#include <set>
#include <tuple>

namespace {

// A flag argument is true for exactly "1" or "true"; a missing one is false.
bool FlagOf(const cRecordCommand& command, size_t index) {
    if (index >= command.m_arguments.size())
        return false;
    // The match is exact and case-sensitive, so "True" or "1.0" counts as false.
    const std::string& text = command.m_arguments[index];
    return text == "1" || text == "true";
}

const std::string& FirstArgument(const cRecordCommand& command) {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kEmpty;
    return command.m_arguments.empty() ? kEmpty : command.m_arguments[0];
}

void CollectEmitters(cGameObject* root, cGameObject* object, cEmitterStateHooks& hooks,
                     std::vector<sEmitterState>& out) {
    if (std::string(object->GetTypeName()) == kEmitterTypeName) {
        sEmitterState entry;
        // The path runs from the same root that the search began at, which lets Restore find the
        // emitter again through FindObject.
        GetPath(root, object, entry.m_path);
        if (hooks.SaveState(*object, entry.m_state))
            out.push_back(std::move(entry));
    }
    for (cGameObject* child : object->GetNode().GetChildren())
        CollectEmitters(root, child, hooks, out);
}

// Commands that a newer one with the same key makes pointless share a key;
// a pause has no key (every pause stays).
bool CompactionKey(const cRecordCommand& command, std::tuple<int32_t, std::string, std::string>& key) {
    // The code is part of the key, so commands of different kinds never replace one another, even
    // on the same object.
    const int32_t code = static_cast<int32_t>(command.m_code);
    switch (command.m_code) {
    case eRecordCode::Play:
    case eRecordCode::Loop:
    case eRecordCode::Visible:
        // The first argument belongs to the key. Play of two different clips on one object keeps
        // both, and for Visible the newest "true" and the newest "false" both stay, in their
        // logged order.
        key = {code, command.m_object, FirstArgument(command)};
        return true;
    case eRecordCode::None:
    case eRecordCode::Alpha:
    case eRecordCode::Colour:
    case eRecordCode::ClickEnable:
        // Here the value is left out of the key: after alpha 0.2 and then alpha 0.8 on one object,
        // just the 0.8 entry survives.
        key = {code, command.m_object, std::string()};
        return true;
    default:
        return false;
    }
}

}  // namespace

void cAnimationStateNode::Clear() {
    m_keyframeTimes.clear();
    m_visualTimes.clear();
    m_children.clear();
}

bool cAnimationStateNode::operator==(const cAnimationStateNode& other) const = default;

void LocationFormProfile::Attach(const void* /*owner*/, cGameObject* root) {
    m_root = root;
}

void LocationFormProfile::Detach(const void* /*owner*/) {
    // Logging goes on without a root: AddCommand still stores commands, and ApplyCommand returns
    // at once.
    m_root = nullptr;
}

void LocationFormProfile::AddCommand(eRecordCode code, const std::string& path, const std::string& first,
                                     const std::string& second) {
    cRecordCommand command;
    command.m_object = path;
    command.m_code = code;
    command.m_time = m_time;
    // Arguments are positional, so the second is stored only behind a non-empty first; with an
    // empty first both are dropped.
    if (!first.empty()) {
        command.m_arguments.push_back(first);
        if (!second.empty())
            command.m_arguments.push_back(second);
    }
    m_commands.push_back(std::move(command));
    ApplyCommand(m_commands.back());

    // Compacting only once the log has doubled keeps logging linear overall.
    if (m_commands.size() > 2ull * m_compactedSize) {
        CompactCommands();
        // Measured after the pass, so the next one depends on what survived: if 10 commands
        // remain, the 21st triggers it.
        m_compactedSize = static_cast<uint32_t>(m_commands.size());
        if (m_commands.size() > kReportedLogSize)
            LOG_INFO("commands count %d in location %s", static_cast<int>(m_commands.size()),
                     m_root ? m_root->GetName().c_str() : "");
    }
}

void LocationFormProfile::AddFloatCommand(eRecordCode code, const std::string& path, float value) {
    char text[64];
    // The text form is what the log keeps, with six decimals: 0.5 becomes "0.500000". The longest
    // finite float takes 47 characters, so the buffer holds it.
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    AddCommand(code, path, text);
}

void LocationFormProfile::AddBoolCommand(eRecordCode code, const std::string& path, bool flag) {
    AddCommand(code, path, flag ? "true" : "false");
}

void LocationFormProfile::CompactCommands() {
    // An entry goes when a newer entry has the same key. Walking from the
    // newest down with the keys seen so far gives that in one pass instead of
    // comparing every pair.
    std::set<std::tuple<int32_t, std::string, std::string>> seen;
    std::vector<bool> removed(m_commands.size(), false);
    std::tuple<int32_t, std::string, std::string> key;
    // Counting down with i-- > 0 also handles an empty log, where an unsigned index must not pass
    // below zero. insert reports false for a key already seen, which means a newer command has it.
    for (size_t i = m_commands.size(); i-- > 0;)
        if (CompactionKey(m_commands[i], key) && !seen.insert(key).second)
            removed[i] = true;
    // Survivors slide down in place and keep their order, which Restore needs because it replays
    // them by time. If entry 0 of three is removed, entries 1 and 2 move to 0 and 1, and kept ends
    // at 2.
    size_t kept = 0;
    for (size_t i = 0; i < m_commands.size(); ++i)
        if (!removed[i]) {
            // Skips moving an entry onto itself, which could leave its strings and arguments
            // empty.
            if (kept != i)
                m_commands[kept] = std::move(m_commands[i]);
            ++kept;
        }
    m_commands.resize(kept);
}

void LocationFormProfile::ApplyCommand(const cRecordCommand& command) {
    if (!m_root)
        return;
    cGameObject* target = nullptr;
    // These three commands may have an empty object path, which then means the root itself. For
    // the other codes an empty path gives no target and the command does nothing.
    const bool animation = command.m_code == eRecordCode::Play || command.m_code == eRecordCode::Pause ||
                           command.m_code == eRecordCode::Loop;
    if (command.m_object.empty())
        target = animation ? m_root : nullptr;
    else
        target = FindObject(command.m_object, m_root);
    if (!target)
        return;

    switch (command.m_code) {
    case eRecordCode::Play:
        SetAnimation(target, FirstArgument(command));
        break;
    // Without an argument the pause covers the target's animations as a whole; with one it names a
    // single animation.
    case eRecordCode::Pause:
        if (command.m_arguments.empty())
            StopObjectAnimations(target);
        else
            PauseObjectAnimation(target, command.m_arguments[0]);
        break;
    case eRecordCode::Loop:
        SetAnimationLoop(target, FirstArgument(command), FlagOf(command, 1));
        break;
    case eRecordCode::None:
        break;
    case eRecordCode::Alpha: {
        // Starts from the current colour so that red, green and blue survive a change of alpha.
        cColor colour = target->GetTransform().GetLocalColor();
        if (!command.m_arguments.empty())
            colour.a = ReadLeadingFloat(command.m_arguments[0]);
        target->GetTransform().SetColor(colour);
        break;
    }
    case eRecordCode::Colour: {
        // "alpha red green blue"; numbers that are missing stay 1, and the
        // alpha belongs to the alpha command, so the current one is kept.
        float values[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        // For "1 0.5" the array becomes 1, 0.5, 1, 1: red is set to 0.5, green and blue to 1, and
        // values[0] is not used.
        ReadLeadingFloats(FirstArgument(command), values, 4);
        const float alpha = target->GetTransform().GetLocalColor().a;
        target->GetTransform().SetColor(values[1], values[2], values[3], alpha);
        break;
    }
    // The two directions differ: showing goes through SetVisibleUpwards, while hiding changes the
    // target alone. A later hide is therefore not a plain undo of an earlier show.
    case eRecordCode::Visible:
        if (FlagOf(command, 0))
            SetVisibleUpwards(target, true);
        else
            target->GetProperties().SetVisible(false);
        break;
    case eRecordCode::ClickEnable: {
        const bool flag = FlagOf(command, 0);
        // The property is set on whatever object was named; a button has its enabled state
        // switched as well.
        target->GetProperties().SetByName("click_enable", flag ? "true" : "false");
        if (std::string(target->GetTypeName()) == "button")
            target->GetProperties().SetEnabled(flag);
        break;
    }
    }
}

void LocationFormProfile::Restore(cGameObject* root) {
    if (!root)
        return;
    // The animations move on by the logged time between commands, so a clip
    // started early in the visit stands where it stood when the next
    // command came, without simulating the frames in between.
    float t = 0.0f;
    // With commands at 2 and 5 seconds and m_time at 9, the animations advance by 2, 3 and then 4
    // seconds. The advance comes before the command, so a clip started by the command does not
    // receive time from before its start.
    for (const cRecordCommand& command : m_commands) {
        AdvanceAnimations(root, command.m_time - t);
        t = command.m_time;
        ApplyCommand(command);
    }
    // Covers the stretch between the last command and the end of the logged time; with an empty
    // log it is the whole of m_time.
    AdvanceAnimations(root, m_time - t);

    // Without installed hooks the emitter states are passed over, and the animation states are
    // still restored. Both come after the replay so that the snapshots have the last word over it.
    if (cEmitterStateHooks* hooks = GetEmitterStateHooks())
        for (const sEmitterState& entry : m_emitterStates) {
            cGameObject* emitter = FindObject(entry.m_path, m_root);
            if (!emitter || std::string(emitter->GetTypeName()) != kEmitterTypeName)
                continue;
            cMemoryStream state(entry.m_state);
            // Loading has to begin at the first byte, so the position is set explicitly after the
            // stream is built from the saved state.
            state.Seek(0, eSeekOrigin::Start);
            hooks->LoadState(*emitter, state);
        }
    RestoreAnimationStates(m_root, m_animationStates);
}

void LocationFormProfile::ClearState() {
    // The old snapshots go first and new ones are taken from the attached tree. Without a root
    // both stay empty; the command log is not touched.
    m_emitterStates.clear();
    m_animationStates.Clear();
    if (!m_root)
        return;
    if (cEmitterStateHooks* hooks = GetEmitterStateHooks())
        CollectEmitters(m_root, m_root, *hooks, m_emitterStates);
    RecordAnimationState(m_root, m_animationStates, "main");
}

bool LocationFormProfile::IsLoggedVisible(const std::string& path) const {
    // Walks from the newest command back, so the latest setting decides. Paths are compared as
    // logged text, without resolving aliases, and an object that was never logged counts as not
    // visible.
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it)
        if (it->m_code == eRecordCode::Visible && it->m_object == path)
            return FlagOf(*it, 0);
    return false;
}

bool LocationFormProfile::IsLoggedClickEnabled(const std::string& path) const {
    // The same newest-first search as in IsLoggedVisible: no matching command means false,
    // whatever the object's state in the tree.
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it)
        if (it->m_code == eRecordCode::ClickEnable && it->m_object == path)
            return FlagOf(*it, 0);
    return false;
}

cGameObject* LocationFormProfile::FindObject(const std::string& path, cGameObject* root) const {
    if (path.empty() || !root)
        return nullptr;
    const size_t dot = path.find('.');
    // Only the first path part is looked up as an alias, once. If "lamp" stands for
    // "room.table.lamp", then "lamp.flame" becomes "room.table.lamp.flame". Without a dot, substr
    // takes the whole path.
    const std::string head = path.substr(0, dot);
    std::string full = path;
    if (auto alias = m_objectAliases.find(head); alias != m_objectAliases.end())
        full = alias->second + (dot == std::string::npos ? std::string() : path.substr(dot));

    cGameObject* object = root;
    size_t start = 0;
    while (true) {
        const size_t end = full.find('.', start);
        // For the last part end is npos, and end - start is still larger than what remains, so
        // substr stops at the end of the text. A part that is not found ends the walk with null.
        object = object->GetNode().FindChild(full.substr(start, end - start));
        if (!object || end == std::string::npos)
            return object;
        start = end + 1;
    }
}

const std::string& LocationFormProfile::PeekVariable(const std::string& name) const {
    // An unknown name yields this shared empty string, so a missing variable looks the same as an
    // empty one, and the lookup does not create an entry.
    static const std::string kEmpty;
    auto it = m_variables.find(name);
    return it == m_variables.end() ? kEmpty : it->second;
}

void LocationFormProfile::GetVariableNames(std::vector<std::string>& out) const {
    out.clear();
    out.reserve(m_variables.size());
    for (const auto& entry : m_variables)
        out.push_back(entry.first);
}

void LocationFormProfile::ChangeSpiritCount(const std::string& name, int32_t delta) {
    if (!m_spiritsEnabled)
        return;
    for (auto it = m_spirits.begin(); it != m_spirits.end(); ++it) {
        if (it->m_name != name)
            continue;
        // Added in 64 bits, since INT32_MAX plus 1 would overflow before the range check could
        // refuse it.
        const int64_t count = static_cast<int64_t>(it->m_count) + delta;
        // A counter never goes below zero: taking more spirits than were
        // collected is a script fault, not a state worth saving.
        if (count < 0 || count > INT32_MAX) {
            LOG_WARNING("spirits counter %s: %d %+d refused", name.c_str(), it->m_count, delta);
            return;
        }
        // A counter that reaches zero is removed, so this method leaves no zero entries behind.
        // Erasing invalidates the iterator, which is harmless because the method returns straight
        // after.
        if (count == 0)
            m_spirits.erase(it);
        else
            it->m_count = static_cast<int32_t>(count);
        return;
    }
    if (delta < 0) {
        LOG_WARNING("spirits counter %s: %+d without a counter refused", name.c_str(), delta);
        return;
    }
    // A delta of zero for an unknown name creates nothing.
    if (delta > 0)
        m_spirits.push_back({name, delta});
}

bool LocationFormProfile::HasSpiritCount(const std::string& name, int32_t n) const {
    if (!m_spiritsEnabled)
        return false;
    // A name without a counter gives false even when n is 0, because a used-up counter no longer
    // has an entry.
    for (const sSpiritCount& spirit : m_spirits)
        if (spirit.m_name == name)
            return spirit.m_count >= n;
    return false;
}

namespace {

// Shared by all records in the process. Relaxed order is enough for a bare tally, but a changed
// value does not make other data written by another thread visible.
std::atomic<uint64_t> g_recordChanges{0};

}  // namespace

uint64_t GetLocationRecordChanges() {
    return g_recordChanges.load(std::memory_order_relaxed);
}

void sRecordChangeMark::Count() {
    g_recordChanges.fetch_add(1, std::memory_order_relaxed);
}

void LocationFormProfile::Reset() {
    *this = LocationFormProfile();
}

bool GetPath(cGameObject* root, cGameObject* object, std::string& path) {
    path.clear();
    if (!root || !object)
        return false;
    std::vector<const std::string*> names;
    // Climbs from the object to the root, gathering names in reverse; the root's own name is left
    // out. For the root itself the path is empty and the result true.
    for (cGameObject* node = object; node != root; node = node->GetParent()) {
        // The climb passed the top of the tree without meeting root, so the object is not below
        // it; path stays empty.
        if (!node)
            return false;
        names.push_back(&node->GetName());
    }
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        // Puts a dot before each name but the first. The iterator test matters when the first name
        // is empty: names "" and "b" give ".b", which keeps the two levels apart.
        if (!path.empty() || it != names.rbegin())
            path += '.';
        path += **it;
    }
    return true;
}
