// The services that keep blocks in the common record, made in the order the
// registry expects them: the rate prompt, the reporting interface, the
// progress tracker. Each registers itself in its constructor.

#include "engine/profiles/ProfileListener.h"
#include "engine/profiles/ProgressTracker.h"
#include "engine/profiles/RatePrompt.h"
#include "engine/profiles/ReportingAPI.h"

void CreateProfileListeners() {
    if (!cRatePrompt::IsCreated())
        GetRatePrompt();
    if (!ReportingAPI::IsCreated())
        GetReportingAPI();
    if (!cProgressTracker::IsCreated())
        GetProgressTracker();
}
