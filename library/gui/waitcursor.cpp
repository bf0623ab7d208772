/*
 * Pushes or pops Qt's stacked override cursor, with one flag telling whether a pop is still owed.
 */
#include "waitcursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace utils {

WaitCursor::WaitCursor(bool wait)
    : m_restored(!wait)
{
    if (wait)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

WaitCursor::~WaitCursor()
{
    restore();
}

void WaitCursor::restore()
{
    // A second pop, as from the destructor after restore(), would remove an enclosing object's
    // cursor.
    if (m_restored)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_restored = true;
}

} // namespace utils
