#pragma once

#include <chrono>

class QString;
class QWidget;

namespace talvessa::test {

// Runs the event loop until the X server holds the top-level window where Qt believes it is, its
// place and size read apart from Qt (xwininfo), for the time given at most; true when it does.
// Qt takes a place it asked for as taken, while the window manager frames and places a window in
// its own time: once the two agree, the window manager is done with it. Always true on a
// platform other than xcb, where Qt's belief is all there is.
bool waitUntilPlaced(const QWidget* window, std::chrono::milliseconds limit = std::chrono::seconds(5));

// Raises the top-level window and asks for it to be made active, asking again each second until
// it is, for the time given at most (stretched by the time-out factor); true when it is active.
// A window manager busy mapping windows may pass over one request, and under load it can be busy
// for a while.
bool activateWindow(QWidget* window, std::chrono::milliseconds limit = std::chrono::seconds(20));

// Writes the text into the settings file as the value of the key, as a user who edits the file by
// hand writes it: "@Point(abc def)", which the store itself would never write for a text. False
// when the file could not be written.
bool writeSettingByHand(const QString& key, const QString& text);

} // namespace talvessa::test
