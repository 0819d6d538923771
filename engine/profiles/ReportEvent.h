#pragma once
// One analytics event being reported: a value on the stack that copies its
// definition from the reporting tables (ReportingAPI.h), collects parameter
// entries, substitutes "@name@" placeholders and is sent by its destructor.
// An event whose id is unknown, that is given a value or parameter position
// out of range or a text for an enumerated parameter, or that lacks a
// required parameter is invalid and dropped without a message: reports are
// best effort and must never disturb the game.
//
// Events defined as timed, or holding a "timed_sequence" parameter, are
// never sent by the destructor; nothing in the game sends them itself.
//
// Main thread only.

#include "engine/profiles/ReportingAPI.h"

#include <cstdint>
#include <string>

enum eReportEventState : int32_t { esNone = 0, esSent = 1, esTimed = 2, esEnded = 3 };

class cReportEvent {
public:
    explicit cReportEvent(int32_t eventId);
    // The value at that position of the first parameter.
    cReportEvent(int32_t eventId, int32_t valuePosition);
    // The text as the value of the first parameter.
    cReportEvent(int32_t eventId, const std::string& text);
    // A custom event needs no definition.
    explicit cReportEvent(const std::string& customName);
    virtual ~cReportEvent();
    cReportEvent(const cReportEvent&) = delete;
    cReportEvent& operator=(const cReportEvent&) = delete;

    // Replaces the first occurrence of "@name@" in every entry's name and
    // value, in every parameter name of the definition and in the sent name.
    void SetParam(const std::string& name, const std::string& value);
    bool SetParamValue(int32_t param, int32_t value);
    // Refused for an enumerated parameter.
    bool SetParamText(int32_t param, const std::string& text);
    // Custom events only.
    bool SetCustomParam(const std::string& name, const std::string& value);
    // Clears the valid flag when a required parameter has no entry.
    void Validate();
    bool Send(bool timed);
    bool EndTimed(bool reopen);

    bool IsValid() const { return m_valid; }
    eReportEventState GetState() const { return m_state; }
    const cReportEntries& GetEntries() const { return m_entries; }

private:
    void LoadDefinition();
    bool IsCustom() const { return m_eventId == -1; }
    // The entry of that name; with add, a new empty one when there is none.
    std::pair<std::string, std::string>* FindParam(const std::string& name, bool add);

    bool m_valid = false;
    int32_t m_eventId = -1;
    cReportEventDef m_def;
    std::string m_sendName;
    cReportEntries m_entries;
    eReportEventState m_state = esNone;
    // The last parameter of a timed kind, -1 when none.
    int32_t m_timedParam = -1;
};
