/*
 * Turns a program text into steps sorted by time and plays them against a running clock. Setting
 * the "program" property parses the text and rewinds; each Update then adds its dt to m_time and
 * runs the steps from m_next on that have come due. A single index is enough because the parser
 * sorts the steps, and clock and index must be rewound together when a round starts over.
 */
#include "game/screens/EffectHarness.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "engine/scene/Visual.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

std::vector<std::string> Words(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// The comparison is false for a NaN as well, so none can upset the sort by time.
bool ReadSeconds(const std::string& word, float& seconds) {
    return ParseWholeNumber(word, seconds) && seconds >= 0.0f;
}

}  // namespace

// The text is read into a local program that is moved to out only at the end, so a refused text
// leaves out as it was.
bool ParseEffectProgram(const std::string& text, sEffectProgram& out, std::string& error) {
    sEffectProgram program;
    std::istringstream stream(text);
    int index = 0;
    for (std::string part; std::getline(stream, part, ';');) {
        // Empty parts are counted before they are skipped: for "0 a b;;x" the error names step 3.
        ++index;
        const std::vector<std::string> words = Words(part);
        const std::string where = "step " + std::to_string(index) + ": ";
        if (words.empty())
            continue;
        // The period may stand anywhere among the steps; a later one replaces an earlier one.
        if (words[0] == "every") {
            if (words.size() != 2 || !ReadSeconds(words[1], program.period) || program.period <= 0.0f) {
                error = where + "\"every\" takes one time above 0";
                return false;
            }
            continue;
        }
        sEffectStep step;
        if (words.size() < 3 || !ReadSeconds(words[0], step.at)) {
            error = where + "expected TIME OBJECT NAME [delay SECONDS]";
            return false;
        }
        step.object = words[1];
        step.name = words[2];
        if (words.size() == 5 && words[3] == "delay") {
            float delay = 0.0f;
            if (!ReadSeconds(words[4], delay)) {
                error = where + "the delay is not a time";
                return false;
            }
            step.delay = delay;
        } else if (words.size() != 3) {
            error = where + "expected TIME OBJECT NAME [delay SECONDS]";
            return false;
        }
        program.steps.push_back(std::move(step));
    }
    // Steps run by time; those of one time in the order written.
    std::stable_sort(program.steps.begin(), program.steps.end(),
                     [](const sEffectStep& a, const sEffectStep& b) { return a.at < b.at; });
    // After the sort the last step is the latest, so testing it covers them all: "every 2; 2 a b"
    // is refused, "every 2; 1.5 a b" passes.
    if (program.period > 0.0f && !program.steps.empty() && program.steps.back().at >= program.period) {
        error = "a step at " + std::to_string(program.steps.back().at) +
                " s never runs in a program of every " + std::to_string(program.period) + " s";
        return false;
    }
    out = std::move(program);
    return true;
}

cEffectHarness::cEffectHarness(const std::string& name, cGameObject* parent) : cGameObject(name, parent) {
    GetProperties().BindStringCallbacks<cEffectHarness>("program", this, &cEffectHarness::GetProgramText,
                                                        &cEffectHarness::SetProgram);
}

// The text is kept even when it is refused, so the property reads back as written, while the empty
// m_program makes Update do nothing.
void cEffectHarness::SetProgram(const std::string& text) {
    m_programText = text;
    m_program = sEffectProgram();
    m_time = 0.0f;
    m_next = 0;
    std::string error;
    if (!ParseEffectProgram(text, m_program, error))
        LOG_ERROR("effect_harness %s: %s; it plays nothing", GetName().c_str(), error.c_str());
}

void cEffectHarness::Update(float dt) {
    cGameObject::Update(dt);
    if (!(dt > 0.0f) || m_program.steps.empty())
        return;
    m_time += dt;
    // With a period of 2, a frame that takes m_time from 1.9 to 6.4 first runs the rest of the
    // current round, then sets the clock to 0.4 and runs the new round's steps up to there.
    for (;;) {
        while (m_next < m_program.steps.size() && m_program.steps[m_next].at <= m_time)
            RunStep(m_program.steps[m_next++]);
        if (m_program.period <= 0.0f || m_time < m_program.period)
            return;
        // A long frame may cover more than one round: the rounds it skipped
        // entirely are not replayed.
        m_time = std::fmod(m_time - m_program.period, m_program.period);
        m_next = 0;
    }
}

void cEffectHarness::RunStep(const sEffectStep& step) {
    cGameObject* parent = GetParent();
    cGameObject* target = parent ? parent->GetNode().FindChild(step.object) : nullptr;
    cVisual* visual = target ? target->GetVisual() : nullptr;
    if (!visual) {
        LOG_ERROR("effect_harness %s: no object \"%s\" with a visual beside it", GetName().c_str(),
                  step.object.c_str());
        return;
    }
    // Tests whether a delay was given, not its value, so "delay 0" is set too. A step without one
    // leaves the property as it stands.
    if (step.delay)
        target->GetProperties().SetByName("delay", std::to_string(*step.delay));
    visual->Play(step.name);
}

void RegisterEffectHarnessType(cFactoryRegistry& registry) {
    registry.AddObjectType<cEffectHarness>(cEffectHarness::kTypeName);
}
