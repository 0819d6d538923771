#include "engine/menus/PublisherWidgetServices.h"

#include "engine/profiles/RatePrompt.h"
#include "engine/profiles/ReportingAPI.h"
#include "engine/profiles/StoreLinks.h"
#include "engine/widgets/WidgetServices.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

void ReportForWidget(eReportKind kind, int event, const std::string& text) {
    if (kind == eReportKind::Now)
        GetReportingAPI()->ReportNow(event, text);
    else
        GetReportingAPI()->Report(event);
}

// The button learns the rated flag when the window has closed, or at once
// when the prompt does not open (the player rated before, the level is not
// above the last one, or a window is already open): a rate button of a
// player who has rated then hides instead of staying dead.
void OpenRatePromptForWidget(const std::string& /*text*/, int level, std::function<void(bool rated)> done) {
    cRatePrompt* prompt = GetRatePrompt();
    auto tell = std::make_shared<std::function<void(bool)>>(std::move(done));
    const bool opened = prompt->OpenFromButton(
        [tell](eRatePromptResult) {
            if (*tell)
                (*tell)(GetRatePrompt()->IsRated());
        },
        level);
    if (!opened && *tell)
        (*tell)(prompt->IsRated());
}

}  // namespace

void InstallPublisherWidgetServices() {
    sWidgetServices services;
    services.report = ReportForWidget;
    services.openStoreLink = [](int link) {
        if (!GetStoreLinks()->Open(link))
            TellLinkNotOpened();
    };
    services.openRatePrompt = OpenRatePromptForWidget;
    SetWidgetServices(std::move(services));
}
