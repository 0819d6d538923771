#include "engine/profiles/ReportingAPI.h"

#include "engine/app/Win32Application.h"
#include "core/BinaryEncoding.h"
#include "core/Log.h"
#include "engine/profiles/PlayTimeReporter.h"
#include "engine/profiles/ProfileManager.h"
#include "engine/profiles/ReportEvent.h"
#include "engine/resources/Xml.h"
#include "engine/resources/XmlResource.h"
#include "engine/scene/ObjectManager.h"

#include <algorithm>
#include <cmath>

namespace {

cReportSink g_droppingSink;
cReportSink* g_sink = &g_droppingSink;

}  // namespace

void cReportSink::LogEvent(const std::string& /*name*/, const cReportEntries& /*entries*/, bool /*timed*/) {}

void cReportSink::EndTimedEvent(const std::string& /*name*/, const cReportEntries& /*entries*/) {}

void SetReportSink(cReportSink* sink) {
    g_sink = sink ? sink : &g_droppingSink;
}

eReportValueKind ParseValueKind(const std::string& text) {
    if (text == "generic")
        return vtGeneric;
    if (text == "timed_single")
        return vtTimedSingle;
    if (text == "timed_sequence")
        return vtTimedSequence;
    return vtEnumerated;
}

ReportingAPI* GetReportingAPI() {
    return ReportingAPI::Get();
}

ReportingAPI::ReportingAPI() {
    GetProfileManager()->GetListeners().Register(kListenerId, this, true, false, kBlockVersion);
    LoadEventTables();
}

ReportingAPI::~ReportingAPI() = default;

void ReportingAPI::LoadEventTables() {
    LoadEventTable(kEngineEvents);
    LoadEventTable(kGameEvents);
}

void ReportingAPI::LoadEventTable(const std::string& resourceName) {
    cResourceRef<cXmlResource> resource(resourceName);
    if (!resource)
        return;
    // Inserts never replace: the first definition of an id and the first
    // value of a token stay, so the engine's table wins over the game's.
    for (const cXmlNode* event = resource->GetRoot().GetFirstChild(); event; event = event->GetNext()) {
        const int32_t eventId = GetXmlAttributeInt(event, "id", 0);
        cReportEventDef def;
        def.m_name = GetXmlAttribute(event, "name", "");
        def.m_timed = GetXmlAttributeBool(event, "timed");
        for (const cXmlNode* node = event->GetFirstChild(); node; node = node->GetNext()) {
            cReportParamDef param;
            param.m_name = GetXmlAttribute(node, "name", "");
            param.m_kind = ParseValueKind(GetXmlAttribute(node, "value_type", ""));
            param.m_optional = GetXmlAttributeBool(node, "optional");
            int32_t position = 0;
            for (const cXmlNode* value = node->GetFirstChild(); value; value = value->GetNext(), ++position) {
                param.m_values.push_back(GetXmlAttribute(value, "val", ""));
                const int32_t token = GetXmlAttributeInt(value, "id", kDefaultToken);
                m_tokens.emplace(token, std::make_pair(eventId, position));
            }
            // A token stays registered even when its parameter or event is
            // dropped for want of a name.
            if (!param.m_name.empty())
                def.m_params.push_back(std::move(param));
        }
        if (!def.m_name.empty())
            m_events.emplace(eventId, std::move(def));
    }
}

void ReportingAPI::Report(int32_t token, const std::map<std::string, std::string>* parameters) {
    const auto found = m_tokens.find(token);
    if (found == m_tokens.end()) {
        LOG_ERROR("Try to report invalide token %d", token);
        return;
    }
    // The position always applies to the first parameter: a token of a later
    // parameter's value selects the value at the same position there.
    cReportEvent event(found->second.first, found->second.second);
    if (parameters)
        for (const auto& [name, value] : *parameters)
            event.SetParam(name, value);
}

void ReportingAPI::EventById(int32_t eventId) {
    cReportEvent event(eventId);
}

void ReportingAPI::ReportNow(int32_t eventId, const std::string& text) {
    cReportEvent event(eventId, text);
}

void ReportingAPI::CustomEvent(const std::string& name, const std::string& paramName,
                               const std::string& paramValue) {
    cReportEvent event(name);
    event.SetCustomParam(paramName, paramValue);
}

bool ReportingAPI::FindEventDef(int32_t eventId, cReportEventDef& out) const {
    const auto found = m_events.find(eventId);
    if (found == m_events.end())
        return false;
    out = found->second;
    return true;
}

float ReportingAPI::GetTotalPlaySeconds() const {
    const double run = cWin32Application::IsCreated() ? GetApplication()->GetTotalTime() : 0.0;
    return static_cast<float>(run + m_playSeconds);
}

void ReportingAPI::LogEvent(const std::string& name, const cReportEntries& entries, bool timed) {
    g_sink->LogEvent(name, entries, timed);
}

void ReportingAPI::EndTimedEvent(const std::string& name, const cReportEntries& entries) {
    g_sink->EndTimedEvent(name, entries);
}

void ReportingAPI::ReadBlock(const std::u16string& /*record*/, cStream& stream, int32_t /*version*/) {
    float seconds = 0.0f;
    if (!ReadFloat(stream, seconds)) {
        LOG_ERROR("reporting: the play-time block is cut short; the play time starts again from 0");
        seconds = 0.0f;
    } else if (!std::isfinite(seconds) || seconds < 0.0f) {
        // A damaged total would make every bucket wrong for good.
        LOG_ERROR("reporting: the stored play time is not a time; it starts again from 0");
        seconds = 0.0f;
    }
    m_playSeconds = seconds;
    MakeReporter();
}

void ReportingAPI::WriteBlock(const std::u16string& /*record*/, cStream& stream) {
    WriteFloat(stream, GetTotalPlaySeconds());
    MakeReporter();
}

void ReportingAPI::ResetBlock(const std::u16string& /*record*/) {
    m_playSeconds = 0.0f;
}

void ReportingAPI::MakeReporter() {
    // One reporter per process, keeping the seconds it was made with; tools
    // and tests without an object tree get none.
    if (m_reporter || !cObjectManager::GetActive())
        return;
    m_reporter = new cPlayTimeReporter(m_playSeconds);
}

int32_t GetPlayTimeBucket(float storedSeconds) {
    const double run = cWin32Application::IsCreated() ? GetApplication()->GetTotalTime() : 0.0;
    double total = run + storedSeconds;
    if (!(total > 0.0))
        total = 0.0;
    if (total < 600.0)
        return static_cast<int32_t>(total / 60.0) + 1;
    // Beyond any real play time; keeps the arithmetic inside 32 bits.
    constexpr double kLongest = 2.0e9;
    return (1 + static_cast<int32_t>(std::min(total, kLongest) / 600.0)) * 10;
}
