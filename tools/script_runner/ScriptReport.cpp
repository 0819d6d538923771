/*
 * Turns the live state of a scenario run into text that is appended to the caller's string, so
 * several reports can be chained into one output. Variables and threads are read straight from the
 * profile's maps and the threads' frames, while hints are first collected into a local tree and
 * then printed by recursion.
 */
#include "tools/script_runner/ScriptReport.h"

#include "game/script/HintNode.h"
#include "game/script/ScenarioManager.h"
#include "game/script/ScenarioScript.h"
#include "game/script/StateDeclaration.h"
#include "game/state/GameProfile.h"

#include <cstdio>
#include <string_view>

namespace {

// Two spaces per level. depth must not be negative, since the cast would turn it into a huge
// count.
void Indent(int depth, std::string& out) {
    out.append(static_cast<size_t>(depth) * 2, ' ');
}

// A frame's root is a state root; the name says which state it is.
std::string StateNameOf(const cCommand* root) {
    // The keyword check is what makes the static_cast valid; a null root takes the fallback text.
    if (root && root->GetKeyword() == cStateDeclaration::Keyword())
        return "\"" + static_cast<const cStateDeclaration*>(root)->GetName() + "\"";
    return "(not a state)";
}

void AppendField(std::string_view name, const std::string& value, std::string& out) {
    if (!value.empty())
        out += " " + std::string(name) + "=\"" + value + "\"";
}

}  // namespace

void ReportVariables(const cGameProfile& profile, std::string& out) {
    out += "variables:\n";
    // Both maps are ordered, so the lines come out sorted.
    for (const auto& [scope, record] : profile.m_locations) {
        for (const auto& [name, value] : record.m_variables)
            out += "  " + scope + "." + name + "=" + value + "\n";
    }
}

void ReportThreads(const cScenarioManager& manager, std::string& out) {
    out += "threads:";
    if (manager.GetThreads().empty())
        out += " none";
    out += "\n";
    int number = 0;
    for (const cScriptThread& thread : manager.GetThreads()) {
        out += "  thread " + std::to_string(++number);
        if (thread.m_threadCommand)
            out += " \"" + thread.m_threadCommand->GetThreadName() + "\"";
        if (thread.m_killed)
            out += " (killed)";
        out += ":\n";
        for (const sScriptFrame& frame : thread.m_frames) {
            std::string description;
            // A frame without a current command keeps its line, with nothing after the colon.
            if (frame.current)
                frame.current->Describe(description);
            out += "    " + StateNameOf(frame.root) + ": " + description + "\n";
        }
    }
}

void ReportHints(const cScenarioManager& manager, std::string& out) {
    // A manager without a script and a script without a current state end in the same line.
    cStateDeclaration* state = manager.GetScript() ? manager.GetScript()->GetCurrentState() : nullptr;
    if (!state) {
        out += "hints: no current state\n";
        return;
    }
    out += "hints of \"" + state->GetName() + "\":";
    // The search context is process-wide, so it is cleared before collecting; otherwise an earlier
    // collection could colour this one.
    ClearHintSearchContext();
    cHintNode tree;
    state->CollectHints(tree);
    out += tree.GetChildCount() == 0 ? " none\n" : "\n";
    ReportHintNodes(tree, 1, out);
}

void ReportHintNodes(const cHintNode& tree, int depth, std::string& out) {
    for (const cHintNode& node : tree.GetChildren()) {
        Indent(depth, out);
        out += GetHintKindName(node.m_kind);
        AppendField("target", node.m_target, out);
        AppendField("detail", node.m_detail, out);
        AppendField("item", node.m_item, out);
        // A position is printed once one coordinate differs from zero: (0, 2.5, 0) gives " at (0,
        // 2.5, 0)", the exact origin gives nothing.
        if (node.m_position.x != 0.0f || node.m_position.y != 0.0f || node.m_position.z != 0.0f) {
            char position[96];
            std::snprintf(position, sizeof(position), " at (%g, %g, %g)", node.m_position.x,
                          node.m_position.y, node.m_position.z);
            out += position;
        }
        out += "\n";
        ReportHintNodes(node, depth + 1, out);
    }
}
