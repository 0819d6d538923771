/*
 * Shows which steps the hint search finds from a start location, as text for content authors. The
 * scripts of the folder are first brought into the script cache, and the objects their clicks name
 * are logged as visible and clickable in the profile. Only then does the hint manager build its
 * graph, whose edges, take-and-apply pairs and next step are appended to the report. The given
 * profile is therefore changed by a report and keeps the added entries.
 */
#include "tools/script_runner/HintGraphReport.h"

#include "engine/resources/Xml.h"
#include "game/logic/HintManager.h"
#include "game/script/ClickCommandBase.h"
#include "game/script/Command.h"
#include "game/script/ScenarioScript.h"
#include "game/script/ScriptCache.h"
#include "game/state/GameProfile.h"
#include "game/state/LocationRecord.h"
#include "tools/script_runner/ScriptFolder.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

// Either code is enough: an object with only a visibility entry gets no click entry from
// MarkClickTargets, so a state the scripts have set is not overruled by half.
bool IsLogged(const LocationFormProfile& record, const std::string& path) {
    return std::any_of(
        record.m_commands.begin(), record.m_commands.end(), [&path](const cRecordCommand& entry) {
            return entry.m_object == path &&
                   (entry.m_code == eRecordCode::Visible || entry.m_code == eRecordCode::ClickEnable);
        });
}

void MarkClickTargets(const cCommand& command, LocationFormProfile& record) {
    // A click's children name the clicked objects by result.
    if (command.GetKeyword() == cClickCommandBase::Keyword()) {
        for (const auto& child : command.GetChildren()) {
            const std::vector<std::string>& tokens = child->GetAcceptedResults();
            // Only the first accepted result is read as the object's path; a child without one, or
            // with an empty one, names no object.
            if (tokens.empty() || tokens.front().empty() || IsLogged(record, tokens.front()))
                continue;
            record.AddCommand(eRecordCode::Visible, tokens.front(), "true");
            record.AddCommand(eRecordCode::ClickEnable, tokens.front(), "1");
        }
    }
    // The walk goes on below clicks and other commands alike, since a click may sit at any depth
    // of a state.
    for (const auto& child : command.GetChildren())
        MarkClickTargets(*child, record);
}

std::string VertexLabel(const std::string& name) {
    return name.empty() ? "(goal)" : "\"" + name + "\"";
}

std::string DescribeAction(const cHintAction& action) {
    const char* kind = GetHintKindName(static_cast<eHintKind>(action.m_kind));
    // The name is dereferenced here, so GetHintKindName must not give null; an empty name is
    // printed as "hlNone".
    std::string text = *kind ? kind : "hlNone";
    text += " object=\"" + action.m_object + "\" item=\"" + action.m_item + "\" target=\"" + action.m_target +
            "\"";
    if (!action.m_cursor.empty())
        text += " cursor=\"" + action.m_cursor + "\"";
    return text;
}

}  // namespace

bool ReportHintGraph(const std::string& folder, const std::string& start, cGameProfile& profile,
                     std::string& out, std::string& error) {
    std::vector<std::filesystem::path> files;
    if (!ListScriptFiles(folder, files, error))
        return false;
    for (const std::filesystem::path& path : files) {
        const std::string name = path.stem().string();
        // A script that is already cached is used as it stands, and its file is not parsed again.
        cScenarioScript* script = cScriptCache::Get()->FindCachedScript(name);
        if (!script) {
            cXmlDocument document;
            if (!document.LoadFile(path.string()))
                continue;  // the log says why; the location shows without a script
            script = cScriptCache::Get()->AddScript(name, document);
            if (!script)
                continue;
        }
        LocationFormProfile& record = profile.GetLocationProfile(name);
        for (const auto& [stateName, state] : script->GetStates())
            MarkClickTargets(*state, record);
    }

    // This has to follow the loop above: a graph built earlier would miss the scripts and the
    // visibility entries added there.
    cGameHintManager manager(start);
    cLocationsGraph graph;
    manager.BuildGraph(graph);
    out += "== hint graph from " + VertexLabel(start) + " ==\n";
    std::vector<cLocationsGraph::sEdgeView> edges;
    graph.GetEdges(edges);
    for (const cLocationsGraph::sEdgeView& edge : edges) {
        out += "  " + VertexLabel(graph.GetVertexName(edge.m_from)) + " -> " +
               VertexLabel(graph.GetVertexName(edge.m_to)) + " " + std::to_string(edge.m_edge->m_weight) +
               " " + DescribeAction(edge.m_edge->m_action) + "\n";
    }
    if (edges.empty())
        out += "  no edges\n";
    for (const cHintAction& pair : manager.GetTakeAndApply())
        out += "  take and apply: " + DescribeAction(pair) + "\n";

    std::vector<cHintAction> step;
    // The size is tested before front() is used, since a successful search with no actions also
    // counts as "none". Only the first action of the step is printed.
    if (manager.FindHint(step, false) && !step.empty())
        out += "hint step: " + DescribeAction(step.front()) +
               (step.front().IsEmpty() ? " (nothing to show)" : "") + "\n";
    else
        out += "hint step: none\n";
    return true;
}
