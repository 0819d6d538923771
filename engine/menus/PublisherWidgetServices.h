#pragma once
// Connects the widgets' requests (engine/widgets/WidgetServices.h) to the
// publisher's services of this folder: the buttons' analytics events go to
// the reporting interface, the store links open through cStoreLinks, and an
// api button "rate" opens the rate prompt (cRatePrompt::OpenFromButton). The
// game installs them once at start-up, before the first scene is built.
//
// Main thread, like the widgets.

// Replaces the widget services with the publisher's, all three at once.
void InstallPublisherWidgetServices();
