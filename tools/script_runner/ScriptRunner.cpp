/*
 * Plays one scenario script headless: loads it from a folder, steps it at a fixed time step, feeds
 * in scheduled input and writes the results as text. Run drives the rest: Start loads and reports,
 * StepFrame repeats up to the frame count, then the closing report and, if asked for, the hint
 * graph follow. LoadScript rebuilds the manager and the process-wide script cache both at the
 * start and after a save. A failure ends the run with its reason in error, while out keeps what
 * was reported so far.
 */
#include "tools/script_runner/ScriptRunner.h"

#include "core/MemoryStream.h"
#include "engine/resources/Xml.h"
#include "game/script/ScenarioManager.h"
#include "game/script/ScenarioScript.h"
#include "game/script/ScriptCache.h"
#include "tools/script_runner/HintGraphReport.h"
#include "tools/script_runner/ScriptReport.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <cstdio>

namespace {

constexpr int kDefaultFrames = 60;

}  // namespace

cScriptRunner::cScriptRunner(sRunnerOptions options) : m_options(std::move(options)) {
    // The raw pointer stays registered until the destructor replaces it with null, so the runner
    // must not change its address meanwhile.
    SetScriptWorld(this);
}

cScriptRunner::~cScriptRunner() {
    // The manager unbinds its script, which the cache still holds.
    m_manager.reset();
    cScriptCache::Get()->Clear();
    SetScriptWorld(nullptr);
}

// An explicit frame count wins, even if it ends the run before the save or the last input.
// Otherwise the run is long enough for both: saveAt 80 and a last input at 95 give 95 frames,
// saveAt 20 without input gives 60.
int cScriptRunner::GetFramesToRun() const {
    if (m_options.frames > 0)
        return m_options.frames;
    int frames = std::max(kDefaultFrames, m_options.saveAt);
    for (const sInputEvent& event : m_options.input)
        frames = std::max(frames, event.frame);
    return frames;
}

bool cScriptRunner::Run(std::string& out, std::string& error) {
    if (!Start(out, error))
        return false;
    const int frames = GetFramesToRun();
    while (m_frame < frames) {
        if (!StepFrame(out, error))
            return false;
    }
    char heading[96];
    std::snprintf(heading, sizeof(heading), "end after frame %d (%.3f s)", m_frame,
                  m_frame * m_options.frameSeconds);
    Report(heading, out);
    if (!m_options.hintsFrom.empty())
        return ReportHintGraph(m_options.folder, m_options.hintsFrom, m_profile, out, error);
    return true;
}

bool cScriptRunner::Start(std::string& out, std::string& error) {
    m_profile.SetCurrentLocation(m_options.location);
    m_profile.GetLocationProfile(m_options.location);
    if (!LoadScript(error))
        return false;
    Report("start", out);
    return true;
}

// A name with a path separator is never a place. The folder is listed once, on the first name that
// gets past that check, so scripts added later are not seen. A listing error ends the loop quietly
// and keeps the names found up to then.
bool cScriptRunner::IsPlaceName(const std::string& name) {
    if (name.empty() || name.find_first_of("/\\") != std::string::npos)
        return false;
    if (!m_placesListed) {
        m_placesListed = true;
        std::error_code error;
        for (std::filesystem::directory_iterator entry(m_options.folder, error), end; !error && entry != end;
             entry.increment(error)) {
            std::error_code ignored;
            if (entry->path().extension() == ".xml" && entry->is_regular_file(ignored))
                m_places.insert(entry->path().stem().string());
        }
    }
    return m_places.contains(name);
}

// The file is parsed before the old manager is dropped, so an unreadable file leaves that manager
// in place. After that the order is fixed: the cache must hold the script before BindScript, and
// binding must succeed before Start.
bool cScriptRunner::LoadScript(std::string& error) {
    const std::string path = m_options.folder + "/" + m_options.location + ".xml";
    cXmlDocument document;
    if (!document.LoadFile(path)) {
        error = "cannot load the script " + path + " (the log says why)";
        return false;
    }
    // A script cached by an earlier run would carry that run's state.
    m_manager.reset();
    cScriptCache::Get()->Clear();
    if (!cScriptCache::Get()->AddScript(m_options.location, document)) {
        error = "the script " + path + " cannot be restored from the profile (the log says why)";
        return false;
    }
    m_manager = std::make_unique<cScenarioManager>(m_host, m_options.location);
    if (!m_manager->BindScript()) {
        error = "the script " + path + " has no state \"startup\"";
        return false;
    }
    m_manager->Start(&m_profile);
    return true;
}

// One frame runs in a fixed order: input, clock, update, report, then the save if it is due.
bool cScriptRunner::StepFrame(std::string& out, std::string& error) {
    ++m_frame;
    // A press or click lasts one frame, whereas the selected item stays until another Select
    // event.
    m_host.pressed = false;
    m_host.clickedPath.clear();
    std::string applied;
    // A single index walks the input, so the events must be in ascending frame order. With frames
    // 9 and then 5, the second is reached only in frame 9 and dropped as late.
    while (m_nextInput < m_options.input.size() && m_options.input[m_nextInput].frame <= m_frame) {
        const sInputEvent& event = m_options.input[m_nextInput++];
        if (event.frame < m_frame)
            continue;
        applied += applied.empty() ? ": " : "; ";
        applied += GetInputActionName(event.action);
        if (!event.argument.empty())
            applied += " " + event.argument;
        switch (event.action) {
        case eInputAction::Show:
            // What the location does each time it is shown.
            m_profile.GetLocationProfile(m_options.location).AddEvent("on_show");
            m_manager->RunOnRun();
            break;
        case eInputAction::Click:
            m_host.pressed = true;
            m_host.clickedPath = event.argument;
            break;
        case eInputAction::Press:
            m_host.pressed = true;
            break;
        case eInputAction::Select:
            m_host.selectedItem = event.argument;
            break;
        case eInputAction::Event:
            m_profile.GetLocationProfile(m_options.location).AddEvent(event.argument);
            break;
        }
    }
    // The clock advances before the update, so the script sees this frame's time.
    m_profile.GetLocationProfile(m_options.location).m_time += static_cast<float>(m_options.frameSeconds);
    m_manager->Update();
    // A frame without input prints nothing, which keeps long waits out of the text.
    if (!applied.empty())
        Report("frame " + std::to_string(m_frame) + applied, out);
    if (m_frame != m_options.saveAt)
        return true;
    if (!SaveAndReload(error))
        return false;
    Report("frame " + std::to_string(m_frame) + ": saved, reloaded from the saved bytes and resumed", out);
    return true;
}

bool cScriptRunner::SaveAndReload(std::string& error) {
    // The threads live in the manager, so they are stored in the profile before it is written and
    // before the manager goes.
    m_profile.SaveScriptThreads(m_options.location, *m_manager);
    cMemoryStream saved;
    if (!m_profile.Write(saved)) {
        error = "the profile could not be written";
        return false;
    }
    // Nothing of the running script may survive: only the bytes carry on.
    m_manager.reset();
    cScriptCache::Get()->Clear();
    cGameProfile loaded;
    std::string reason;
    // The bytes are read into a separate profile, so a failed read leaves m_profile as it was,
    // though the manager is already gone.
    if (loaded.ReadGamePart(saved.GetData(), saved.GetSize(), "saved game", &reason) !=
        eGamePartRead::Loaded) {
        error =
            "the saved game does not read back: " + (reason.empty() ? std::string("it is empty") : reason);
        return false;
    }
    // The profile is replaced before LoadScript, which hands its address to the new manager.
    m_profile = std::move(loaded);
    return LoadScript(error);
}

// Also works without a manager: the state name is then empty and the report stops after the
// variables.
void cScriptRunner::Report(const std::string& heading, std::string& out) {
    out += "== " + heading + " ==\n";
    const cScenarioScript* script = m_manager ? m_manager->GetScript() : nullptr;
    out += "state: \"" + (script ? script->GetCurrentStateName() : std::string()) + "\"\n";
    ReportVariables(m_profile, out);
    if (!m_manager)
        return;
    ReportThreads(*m_manager, out);
    // The tree changes far less often than the variables; repeating it
    // would bury what did change.
    std::string hints;
    ReportHints(*m_manager, hints);
    // m_lastHints outlives a reload, so "as before" right after one means the saved bytes brought
    // back the same hint tree.
    if (hints == m_lastHints) {
        out += "hints: as before\n";
        return;
    }
    out += hints;
    m_lastHints = std::move(hints);
}
