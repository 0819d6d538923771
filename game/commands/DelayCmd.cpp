/*
 * Holds a script branch back until a time, a click or the parent's effects allow it to go on.
 * Start notes the location's clock, and Update expands the value and chooses the kind of wait
 * again in every pass, so a variable that changes meanwhile takes effect at once. Save and Load
 * carry the start time ahead of the base record and must keep the same order.
 */
#include "game/commands/DelayCmd.h"

#include "core/Log.h"
#include "core/NumberText.h"
#include "core/Stream.h"
#include "engine/resources/Xml.h"
#include "game/commands/CommandSupport.h"
#include "game/state/LocationRecord.h"

#include <cmath>

const char* cDelayCmd::Keyword() {
    static const char* const keyword = FactoryKeyword("delay");
    return keyword;
}

bool cDelayCmd::ParseItem(const cXmlNode& item) {
    const cXmlNode* name = item.FindAttribute("name");
    // "nohint" is a marker for the hint tools, not a delay.
    if (name && name->GetValue() != "nohint")
        m_value = name->GetValue();
    return true;
}

double cDelayCmd::GetLocationTime() const {
    const LocationFormProfile* record = FindLocationRecord(*this);
    return record ? record->m_time : 0.0;
}

void cDelayCmd::Start() {
    m_startTime = GetLocationTime();
}

eCommandCode cDelayCmd::Update() {
    std::string value;
    ExpandValue(m_value, value);
    // Tested before the number is read, as a word without digits would fall through to the wait
    // for the parent.
    if (value == "click") {
        cScriptHost* host = GetHost();
        return host && host->WasPrimaryButtonPressed() ? eCommandCode::Done : eCommandCode::Wait;
    }
    const double seconds = ReadLeadingFloat(value);
    // Started at 40 with a delay of 2.5, this waits at 42 (2 gone by) and is done from 42.5 on.
    // Without a record both times are 0 and a positive delay keeps waiting.
    if (seconds > 0.0)
        return seconds <= GetLocationTime() - m_startTime ? eCommandCode::Done : eCommandCode::Wait;
    if (seconds < 0.0) {
        // Update may run again after this, so the flag keeps the log to one line per command
        // object.
        if (!m_reportedNegative) {
            m_reportedNegative = true;
            LOG_ERROR("script: delay '%s' in location '%s' is negative and would never end; taken as done",
                      value.c_str(), GetLocationName().c_str());
        }
        return eCommandCode::Done;
    }
    return IsFinished() ? eCommandCode::Done : eCommandCode::Wait;
}

bool cDelayCmd::Save(cStream& stream) const {
    // The double goes down as stored in memory, never byte-swapped: only
    // this machine's byte order reads it back.
    if (stream.Write(&m_startTime, sizeof(m_startTime)) != sizeof(m_startTime)) {
        LOG_ERROR("script: cannot write the start time of a delay");
        return false;
    }
    return cCommand::Save(stream);
}

bool cDelayCmd::Load(cStream& stream) {
    // Read into a local first, so a failed load leaves m_startTime as it was.
    double startTime = 0.0;
    if (stream.Read(&startTime, sizeof(startTime)) != sizeof(startTime)) {
        LOG_ERROR("script: the record of a delay is cut short before its start time");
        return false;
    }
    // A damaged time would make the wait end never or at once.
    if (!std::isfinite(startTime)) {
        LOG_ERROR("script: the record of a delay holds no usable start time");
        return false;
    }
    m_startTime = startTime;
    return cCommand::Load(stream);
}
