/*
 * Collects a kind, a source name and parameters from the items, then drives the music role with
 * them in Start. Pausing and resuming return early and touch no location. Otherwise the source is
 * added first, then noted in the location's record, and played only if that location is appearing
 * or working.
 */
#include "game/commands/MusicCmd.h"

#include "engine/resources/Xml.h"
#include "engine/widgets/GameForm.h"
#include "game/commands/CommandSupport.h"
#include "game/logic/LocationForm.h"
#include "game/logic/MusicRole.h"
#include "game/logic/RoleSlot.h"
#include "game/state/LocationRecord.h"

#include <algorithm>

namespace {

constexpr const char* kPause = "pause";
constexpr const char* kResume = "resume";
constexpr const char* kOnlyHere = "only-here";

}  // namespace

const char* cMusicCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("music");
    return keyword;
}

bool cMusicCmd::ParseItem(const cXmlNode& item) {
    std::string name = GetXmlAttribute(&item, "name", "");
    // Items fill the slots by position: "loop", "garden_theme", "track" become kind, source and
    // first parameter. An empty name leaves its slot open, so the next item takes it.
    if (m_musicKind.empty())
        m_musicKind = std::move(name);
    else if (m_sourceName.empty())
        m_sourceName = std::move(name);
    else
        m_params.emplace_back(std::move(name), GetXmlAttribute(&item, "arg", ""));
    return true;
}

bool cMusicCmd::IsOneLocation() const {
    return std::any_of(m_params.begin(), m_params.end(), [](const auto& parameter) {
        return parameter.first == kOnlyHere && parameter.second.empty();
    });
}

void cMusicCmd::Start() {
    cMusicRole& music = GetRole<cMusicRole>();
    if (m_musicKind == kPause) {
        music.Pause();
        return;
    }
    if (m_musicKind == kResume) {
        music.Resume();
        return;
    }
    if (m_musicKind.empty() || m_sourceName.empty())
        return;
    // The source is added even when no location is found; playing it by name below relies on this
    // having run.
    music.AddSource(m_sourceName, m_musicKind, m_params, IsOneLocation());
    cLocationForm* location = FindScriptLocation(*this);
    if (!location)
        return;
    if (LocationFormProfile* record = location->GetRecord())
        record->m_musicSource = m_sourceName;
    const int state = location->GetState();
    if (state == gfsAppear || state == gfsWorking)
        music.PlaySource(m_sourceName);
}
