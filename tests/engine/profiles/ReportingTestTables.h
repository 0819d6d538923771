#pragma once
// What the reporting tests share: a sink that records every event handed to
// it, and a scope that registers two event tables as the resources
// "flurry_engine_events" and "flurry_game_events", makes a fresh reporting
// singleton read them and installs the recording sink. The demo's own
// tables come from the content folder.

#include "engine/profiles/ReportingAPI.h"

#include "tests/support/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

class cXmlResource;

struct sSentEvent {
    std::string name;
    cReportEntries entries;
    bool timed = false;
    // EndTimedEvent rather than LogEvent.
    bool ended = false;

    // The value of the entry of that name, or "<none>".
    std::string Value(const std::string& entry) const;
};

class cRecordingReportSink : public cReportSink {
public:
    void LogEvent(const std::string& name, const cReportEntries& entries, bool timed) override;
    void EndTimedEvent(const std::string& name, const cReportEntries& entries) override;

    // The sent events of that name.
    std::vector<sSentEvent> Named(const std::string& name) const;

    std::vector<sSentEvent> sent;
};

class cReportingTables {
public:
    // An empty text leaves that resource missing.
    cReportingTables(const std::string& engineXml, const std::string& gameXml);
    ~cReportingTables();
    cReportingTables(const cReportingTables&) = delete;
    cReportingTables& operator=(const cReportingTables&) = delete;

    cRecordingReportSink sink;

private:
    cTempFolder m_folder;
    std::vector<std::unique_ptr<cXmlResource>> m_resources;
};

// A table of the demo content, by resource name.
std::string ReadDemoTable(const std::string& name);
