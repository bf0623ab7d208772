#pragma once

class QWidget;

namespace talvessa::test {

// Closes the top-level window as the user does from its title bar or the window manager: the
// window system's close of its QWindow, handed to Qt the way a platform hands it (a window that
// a modal one blocks never sees it). True when the window accepted the close.
bool closeFromWindowSystem(QWidget* window);

} // namespace talvessa::test
