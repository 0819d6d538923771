#pragma once
// Analytics reporting. Game code names what it reports by a token (one value
// of one event's first parameter), an event id, an event id with a text, or
// a custom name; the events, their parameters and the allowed values are
// data, read once from the XML resources "flurry_engine_events" and
// "flurry_game_events" (the engine's table wins for an id or token both
// define). Each report is a cReportEvent (ReportEvent.h) that checks itself
// and hands what it sends to the installed cReportSink.
//
// Privacy: the default sink drops every event. This library has no network
// code and stores nothing of a report; only the installation's total play
// time is kept, as listener block 3 of the common record of "profiles.data".
// A sink is installed by whoever wants to see the events (the tests).
//
// The singleton also makes the "reporting_api" scene object
// (PlayTimeReporter.h) that reports each play-time bucket the player leaves.
//
// Main thread only: the tables are filled at construction and only read
// afterwards; no lock is taken.

#include "core/Singleton.h"
#include "engine/profiles/ProfileListener.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class cPlayTimeReporter;

// How a parameter takes its value: generic ones take any text, enumerated
// ones only their listed values; the two timed kinds mark timed events.
enum eReportValueKind : int32_t { vtGeneric = 0, vtEnumerated = 1, vtTimedSingle = 2, vtTimedSequence = 3 };

// "generic", "timed_single" and "timed_sequence" exactly; anything else is
// enumerated.
eReportValueKind ParseValueKind(const std::string& text);

struct cReportParamDef {
    std::string m_name;
    bool m_optional = false;
    eReportValueKind m_kind = vtEnumerated;
    std::vector<std::string> m_values;
};

struct cReportEventDef {
    bool m_timed = false;
    std::string m_name;
    std::vector<cReportParamDef> m_params;
};

// The (name, value) pairs an event sends, in the order they were added.
using cReportEntries = std::vector<std::pair<std::string, std::string>>;

// Where checked events go. The base drops everything.
class cReportSink {
public:
    virtual ~cReportSink() = default;
    virtual void LogEvent(const std::string& name, const cReportEntries& entries, bool timed);
    virtual void EndTimedEvent(const std::string& name, const cReportEntries& entries);
};

// Installs a sink the caller keeps alive until it is replaced; null puts the
// dropping sink back.
void SetReportSink(cReportSink* sink);

class ReportingAPI : public cSingleton<ReportingAPI>, public cProfileListener {
public:
    static constexpr int32_t kListenerId = 3;
    static constexpr int32_t kBlockVersion = 0;
    // The token of every value element without an "id".
    static constexpr int32_t kDefaultToken = 1000039;
    static constexpr const char* kEngineEvents = "flurry_engine_events";
    static constexpr const char* kGameEvents = "flurry_game_events";

    ReportingAPI();
    ~ReportingAPI() override;

    // The value the token names, then each entry of the map (may be null) as
    // a placeholder. An unknown token is logged and nothing is sent.
    void Report(int32_t token, const std::map<std::string, std::string>* parameters = nullptr);
    void EventById(int32_t eventId);
    // The text is the value of the event's first parameter.
    void ReportNow(int32_t eventId, const std::string& text);
    void CustomEvent(const std::string& name, const std::string& paramName = {},
                     const std::string& paramValue = {});

    bool FindEventDef(int32_t eventId, cReportEventDef& out) const;
    // The application's run time of this process plus the stored total.
    float GetTotalPlaySeconds() const;

    // The back end: hands to the installed sink.
    void LogEvent(const std::string& name, const cReportEntries& entries, bool timed);
    void EndTimedEvent(const std::string& name, const cReportEntries& entries);

    // Block 3: the f32 total play seconds.
    void ReadBlock(const std::u16string& record, cStream& stream, int32_t version);
    void WriteBlock(const std::u16string& record, cStream& stream);
    void ResetBlock(const std::u16string& record);

    void Read(const std::u16string& name, cStream& stream, int32_t blockVersion) override {
        ReadBlock(name, stream, blockVersion);
    }
    void Write(const std::u16string& name, cStream& stream) override { WriteBlock(name, stream); }
    void Reset(const std::u16string& name) override { ResetBlock(name); }

    float GetStoredPlaySeconds() const { return m_playSeconds; }
    // Null until a read or write of the block found an object manager. Once
    // attached the object tree owns it; it is never used through this.
    const cPlayTimeReporter* GetReporter() const { return m_reporter; }

private:
    void LoadEventTables();
    void LoadEventTable(const std::string& resourceName);
    void MakeReporter();

    float m_playSeconds = 0.0f;
    std::map<int32_t, cReportEventDef> m_events;
    // Token -> (event id, position of the value in its parameter).
    std::map<int32_t, std::pair<int32_t, int32_t>> m_tokens;
    cPlayTimeReporter* m_reporter = nullptr;
};

ReportingAPI* GetReportingAPI();

// The play-time bucket, the upper end in minutes of the interval the total
// (this run's time plus stored) lies in: one-minute steps up to 10 minutes
// (1 to 10), ten-minute steps above (20, 30, ...).
int32_t GetPlayTimeBucket(float storedSeconds);
