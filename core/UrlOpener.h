#pragma once
// Opens web links in the user's browser. Every link goes through OpenUrl,
// which accepts only http and https addresses: empty text, text that starts
// with "-" (it would read as an option to the browser starter), text with
// control characters and every other scheme are refused and logged. The
// browser starts as xdg-open with the link as its one argument, never
// through a shell.
//
// Tests (and tools that must not start a browser) install their own opener,
// which then receives every accepted link instead.

#include <functional>
#include <string>
#include <vector>

// Receives an accepted link; returns whether it was handed on.
using cUrlOpener = std::function<bool(const std::string& url)>;

// The browser starter's argument list for a link: the program, then the
// link as one argument.
std::vector<std::string> BrowserCommand(const std::string& url);

// True for an http or https address without control characters.
bool IsOpenableUrl(const std::string& url);

// IsOpenableUrl, logging the refusal of a link it turns down.
bool AcceptUrl(const std::string& url);

// Checks the link and hands it to the installed opener (xdg-open by
// default). False when refused or when the opener could not start.
bool OpenUrl(const std::string& url);

// Replaces the opener; an empty one restores xdg-open.
void SetUrlOpener(cUrlOpener opener);
