/*
 * Keeps one set of service callbacks and forwards each widget request to its callback if that is
 * set.
 */
#include "engine/widgets/WidgetServices.h"

#include <utility>

namespace {

sWidgetServices& Services() {
    // Built at the first call, so it is ready whenever services are installed.
    static sWidgetServices services;
    return services;
}

}  // namespace

void SetWidgetServices(sWidgetServices services) {
    Services() = std::move(services);
}

void ResetWidgetServices() {
    Services() = sWidgetServices();
}

void ReportWidgetEvent(eReportKind kind, int event, const std::string& text) {
    if (Services().report)
        Services().report(kind, event, text);
}

void OpenStoreLink(int link) {
    if (Services().openStoreLink)
        Services().openStoreLink(link);
}

void OpenRatePrompt(const std::string& text, int level, std::function<void(bool rated)> done) {
    // With no prompt installed, done is dropped without being called.
    if (Services().openRatePrompt)
        Services().openRatePrompt(text, level, std::move(done));
}
