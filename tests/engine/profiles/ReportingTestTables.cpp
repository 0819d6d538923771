/*
 * Connects test tables to the reporting singleton. The constructor writes each text to a temporary
 * file, registers it as a resource, remakes the singleton so that it reads them, and installs the
 * sink, which then records calls in order.
 */
#include "tests/engine/profiles/ReportingTestTables.h"

#include "engine/resources/XmlResource.h"

#include <fstream>
#include <sstream>

std::string sSentEvent::Value(const std::string& entry) const {
    for (const auto& [name, value] : entries)
        if (name == entry)
            return value;
    return "<none>";
}

void cRecordingReportSink::LogEvent(const std::string& name, const cReportEntries& entries, bool timed) {
    sent.push_back({name, entries, timed, false});
}

void cRecordingReportSink::EndTimedEvent(const std::string& name, const cReportEntries& entries) {
    // An end is stored as timed as well, so only the ended flag tells it from a start.
    sent.push_back({name, entries, true, true});
}

std::vector<sSentEvent> cRecordingReportSink::Named(const std::string& name) const {
    std::vector<sSentEvent> found;
    for (const sSentEvent& event : sent)
        if (event.name == name)
            found.push_back(event);
    return found;
}

cReportingTables::cReportingTables(const std::string& engineXml, const std::string& gameXml) {
    const std::pair<const char*, const std::string*> tables[] = {{ReportingAPI::kEngineEvents, &engineXml},
                                                                 {ReportingAPI::kGameEvents, &gameXml}};
    for (const auto& [name, text] : tables) {
        if (text->empty())
            continue;
        const std::string file = std::string(name) + ".xml";
        m_folder.WriteFile(file, *text);
        m_resources.push_back(std::make_unique<cXmlResource>(name, cResourceSource(m_folder / file, 0)));
        m_resources.back()->Register();
    }
    // The tables are read once, when the singleton is made.
    if (ReportingAPI::IsCreated())
        delete ReportingAPI::Instance();
    // Has to follow the registration above, as the new singleton looks for its tables while being
    // made.
    GetReportingAPI();
    SetReportSink(&sink);
}

cReportingTables::~cReportingTables() {
    // The sink is a member and dies with this object, so reporting must let go of it first.
    SetReportSink(nullptr);
    for (auto& resource : m_resources)
        resource->Unregister();
}

std::string ReadDemoTable(const std::string& name) {
    std::ifstream file(std::string(GAME_SOURCE_DIR) + "/content/data/reporting/" + name + ".xml");
    // A file that cannot be opened yields an empty text, which the constructor above treats as a
    // missing table.
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
