// The services that keep blocks in the common record, made in the order the
// registry expects them: the rate prompt, the reporting interface, the
// progress tracker. Each registers itself in its constructor.

#include "engine/menus/ProfileListener.h"
#include "engine/menus/ProgressTracker.h"
#include "engine/menus/RatePrompt.h"
#include "engine/menus/ReportingAPI.h"

void CreateProfileListeners() {
    if (!cRatePrompt::IsCreated())
        GetRatePrompt();
    if (!ReportingAPI::IsCreated())
        GetReportingAPI();
    if (!cProgressTracker::IsCreated())
        GetProgressTracker();
}
