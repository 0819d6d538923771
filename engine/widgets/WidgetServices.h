#pragma once
// What the widgets of this library ask of the publisher's services: the
// analytics reports, the store links and the rate prompt. Those services
// live in a higher layer (the menus), which installs them here at start-up;
// until it does, and in tests and tools, reports are dropped, no store link
// opens and no rate prompt shows. Widgets call the free functions below and
// never see whether anything is installed.
//
// Main thread only, like the widgets.

#include <functional>
#include <string>

// Queued reports go out with the service's next batch; immediate ones at once.
enum class eReportKind { Queued, Now };

struct sWidgetServices {
    // An analytics event with its text.
    std::function<void(eReportKind kind, int event, const std::string& text)> report;
    // Opens one of the publisher's store links (0: the more-games page).
    std::function<void(int link)> openStoreLink;
    // Opens the rate prompt with a text and a level; the prompt calls done
    // with its rated flag once its window has closed, or at once when it
    // does not open.
    std::function<void(const std::string& text, int level, std::function<void(bool rated)> done)>
        openRatePrompt;
};

// Replaces the services; a member left empty drops its calls.
void SetWidgetServices(sWidgetServices services);
// Back to dropping everything.
void ResetWidgetServices();

void ReportWidgetEvent(eReportKind kind, int event, const std::string& text);
void OpenStoreLink(int link);
void OpenRatePrompt(const std::string& text, int level, std::function<void(bool rated)> done);
