#pragma once
// Message boxes of the desktop. The text is always logged as well, so that a
// run without a display (a server, a test) loses nothing and never waits for
// a click that cannot come.

#include <string>

class cPlatformWindow;

enum eMessageBoxKind {
    MESSAGE_BOX_ERROR = 0,
    MESSAGE_BOX_WARNING,
    MESSAGE_BOX_INFORMATION,
};

// Shows a box with one OK button and waits until it is closed; owner may be
// null. Without a display only the log line is written. False when no box was
// shown.
bool ShowMessageBox(eMessageBoxKind kind, const std::string& caption, const std::string& text,
                    const cPlatformWindow* owner);
