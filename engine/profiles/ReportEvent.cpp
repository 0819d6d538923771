/*
 * Assembles one report from a copied definition and passes it to ReportingAPI, usually when the
 * object goes out of scope. The setters fill m_entries, Send checks the required parameters and
 * logs, and m_state allows one send unless a timed event is ended with reopen. m_valid is settled
 * during construction and can afterwards only be cleared, by Validate; while it is false, nothing
 * is sent.
 */
#include "engine/profiles/ReportEvent.h"

namespace {

// Only the first occurrence: a value may show the placeholder's text again
// on purpose.
void ReplaceFirst(std::string& text, const std::string& placeholder, const std::string& value) {
    const size_t at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
}

}  // namespace

cReportEvent::cReportEvent(int32_t eventId) : m_eventId(eventId) {
    LoadDefinition();
}

cReportEvent::cReportEvent(int32_t eventId, int32_t valuePosition) : m_eventId(eventId) {
    LoadDefinition();
    // A value refused here invalidates the whole event. The same call made later only returns
    // false and leaves m_valid as it was.
    m_valid = SetParamValue(0, valuePosition);
}

cReportEvent::cReportEvent(int32_t eventId, const std::string& text) : m_eventId(eventId) {
    LoadDefinition();
    m_valid = SetParamText(0, text);
}

// m_eventId stays -1, which is what marks the event as custom. The empty definition is not timed,
// so the destructor sends it.
cReportEvent::cReportEvent(const std::string& customName) : m_valid(true), m_sendName(customName) {}

cReportEvent::~cReportEvent() {
    // The index test must come before the lookup, as -1 cast to size_t would run past the array.
    // An event whose timed run was ended with reopen is back at esNone, but its m_timed flag keeps
    // it from being sent again here.
    if (m_state == esNone) {
        const bool sequence =
            m_timedParam != -1 && m_def.m_params[static_cast<size_t>(m_timedParam)].m_kind == vtTimedSequence;
        if (!m_def.m_timed && !sequence)
            Send(false);
    } else if (m_state == esTimed) {
        EndTimed(true);
    }
}

void cReportEvent::LoadDefinition() {
    // m_def is this event's own copy, so SetParam can rewrite its names without touching the
    // shared tables.
    m_valid = GetReportingAPI()->FindEventDef(m_eventId, m_def);
    if (!m_valid)
        return;
    m_sendName = m_def.m_name;
    for (size_t i = 0; i < m_def.m_params.size(); ++i)
        if (m_def.m_params[i].m_kind == vtTimedSingle || m_def.m_params[i].m_kind == vtTimedSequence)
            m_timedParam = static_cast<int32_t>(i);
}

// Reusing an entry of the same name makes a second setter call overwrite the first instead of
// adding a duplicate.
std::pair<std::string, std::string>* cReportEvent::FindParam(const std::string& name, bool add) {
    for (auto& entry : m_entries)
        if (entry.first == name)
            return &entry;
    if (!add)
        return nullptr;
    m_entries.emplace_back(name, std::string());
    return &m_entries.back();
}

void cReportEvent::SetParam(const std::string& name, const std::string& value) {
    // For "N" and "7", "Level @N@" becomes "Level 7". Entry and definition names change together,
    // so Validate still matches them. The definition's m_values are not changed, so a value
    // holding a placeholder must be set before this call.
    const std::string placeholder = "@" + name + "@";
    for (auto& entry : m_entries) {
        ReplaceFirst(entry.first, placeholder, value);
        ReplaceFirst(entry.second, placeholder, value);
    }
    for (cReportParamDef& param : m_def.m_params)
        ReplaceFirst(param.m_name, placeholder, value);
    ReplaceFirst(m_sendName, placeholder, value);
}

bool cReportEvent::SetParamValue(int32_t param, int32_t value) {
    if (!m_valid || IsCustom() || param < 0 || static_cast<size_t>(param) >= m_def.m_params.size())
        return false;
    const cReportParamDef& def = m_def.m_params[static_cast<size_t>(param)];
    if (value < 0 || static_cast<size_t>(value) >= def.m_values.size())
        return false;
    FindParam(def.m_name, true)->second = def.m_values[static_cast<size_t>(value)];
    return true;
}

bool cReportEvent::SetParamText(int32_t param, const std::string& text) {
    if (!m_valid || IsCustom() || param < 0 || static_cast<size_t>(param) >= m_def.m_params.size())
        return false;
    const cReportParamDef& def = m_def.m_params[static_cast<size_t>(param)];
    // ParseValueKind gives this kind to any type text it does not recognise, so such parameters
    // refuse free text too.
    if (def.m_kind == vtEnumerated)
        return false;
    FindParam(def.m_name, true)->second = text;
    return true;
}

bool cReportEvent::SetCustomParam(const std::string& name, const std::string& value) {
    if (!m_valid || !IsCustom())
        return false;
    FindParam(name, true)->second = value;
    return true;
}

void cReportEvent::Validate() {
    if (!m_valid || IsCustom())
        return;
    for (const cReportParamDef& param : m_def.m_params) {
        // Only the presence of an entry counts; one with an empty value satisfies a required
        // parameter.
        if (!param.m_optional && !FindParam(param.m_name, false)) {
            m_valid = false;
            return;
        }
    }
}

bool cReportEvent::Send(bool timed) {
    // The argument matters only for custom events; for the others the definition decides.
    if (IsCustom())
        m_def.m_timed = timed;
    Validate();
    if (!m_valid || m_state != esNone)
        return false;
    m_state = m_def.m_timed ? esTimed : esSent;
    GetReportingAPI()->LogEvent(m_sendName, m_entries, m_def.m_timed);
    // A timed event's end carries only what was added after it started.
    if (m_def.m_timed)
        m_entries.clear();
    return true;
}

bool cReportEvent::EndTimed(bool reopen) {
    if (!m_valid || m_state != esTimed)
        return false;
    // Back at esNone the event can be sent again. Send emptied m_entries when the timed run began,
    // so required parameters must have been set anew by then.
    m_state = reopen ? esNone : esEnded;
    GetReportingAPI()->EndTimedEvent(m_sendName, m_entries);
    return true;
}
