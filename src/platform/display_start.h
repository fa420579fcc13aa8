// The start of the toolkit on the display the environment names. When that
// display is gone (an ssh session whose forwarding closed, a desktop session
// that ended), the toolkit gives a fatal message and aborts, leaving a core;
// the window says so instead, on standard error, and ends with status 1.
#pragma once

#include <QString>
#include <QtGlobal>

// The displays the environment names, for a message: each of DISPLAY and
// WAYLAND_DISPLAY with its value between double quotes, or "not set".
QString namedDisplays();

// While one lives, a fatal message of the toolkit (the one it gives when no
// display can be opened) ends the program at once with status 1, after one
// line on standard error that says the window cannot be shown and why: the
// displays named, or the platform plugin that QT_QPA_PLATFORM asks for and
// that is not installed;
// nothing the program keeps has been written by then. The toolkit's other
// messages are held: dropped with such an end (ours says it), told where they
// would have gone once the toolkit has started. One is built just before the
// application object and goes once that object is built.
class NoDisplayExit {
public:
    NoDisplayExit();
    ~NoDisplayExit();
    NoDisplayExit(const NoDisplayExit&) = delete;
    NoDisplayExit& operator=(const NoDisplayExit&) = delete;
};

// While the toolkit starts it looks in the session's runtime folder
// (XDG_RUNTIME_DIR) for a Wayland display. Where the environment names none
// (a job started by cron, a plain root shell), the toolkit says so on
// standard error and makes "runtime-" and the user's name in the temporary
// folder, which stays there. While one of these lives, XDG_RUNTIME_DIR names
// an empty private folder of its own in the temporary folder (no display is
// found there, as none would be in the toolkit's); when it goes, or when the
// program ends for want of a display, that folder is removed and the variable
// is as it was. Where the environment names a runtime folder, nothing
// changes. One is built just before the application object and goes once
// that object is built.
class StartWithoutRuntimeFolder {
public:
    StartWithoutRuntimeFolder();
    ~StartWithoutRuntimeFolder();
    StartWithoutRuntimeFolder(const StartWithoutRuntimeFolder&) = delete;
    StartWithoutRuntimeFolder& operator=(const StartWithoutRuntimeFolder&) = delete;
};
