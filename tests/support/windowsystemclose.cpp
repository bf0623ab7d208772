/*
 * Sends the close synchronously, so the window's answer is known on return; a null widget or one
 * without a window handle gives false.
 */
#include "support/windowsystemclose.h"

#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace talvessa::test {

bool closeFromWindowSystem(QWidget* window)
{
    QWindow* handle = window ? window->windowHandle() : nullptr;
    if (!handle)
        return false;
    return QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(handle);
}

} // namespace talvessa::test
