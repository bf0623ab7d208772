/*
 * Records accessible names by installing its own update handler and switching the platform's
 * accessibility on. Qt's handler is a plain function without an object, so hear() keeps the names
 * in a file-wide list, which both heard() functions read.
 */
#include "screenreader.h"

#include <QAccessibleInterface>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>

namespace talvessa::test {

namespace {

QStringList g_heard;

QPlatformAccessibility* platformAccessibility()
{
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

} // namespace

// Both old states are read before setActive() changes the second, since the destructor puts them
// back.
ScreenReaderScope::ScreenReaderScope()
    : m_before(QAccessible::installUpdateHandler(&ScreenReaderScope::hear))
    , m_wasActive(QAccessible::isActive())
{
    g_heard.clear();
    if (QPlatformAccessibility* platform = platformAccessibility())
        platform->setActive(true);
}

ScreenReaderScope::~ScreenReaderScope()
{
    if (QPlatformAccessibility* platform = platformAccessibility())
        platform->setActive(m_wasActive);
    QAccessible::installUpdateHandler(m_before);
    g_heard.clear();
}

QStringList ScreenReaderScope::heard() const
{
    return g_heard;
}

bool ScreenReaderScope::heard(const QString& text) const
{
    // Every name contains the empty text, so that is refused rather than counted as heard.
    return !text.isEmpty() && std::any_of(g_heard.cbegin(), g_heard.cend(), [&text](const QString& name) {
        return name.contains(text);
    });
}

void ScreenReaderScope::hear(QAccessibleEvent* event)
{
    if (event->type() != QAccessible::NameChanged && event->type() != QAccessible::Alert)
        return;
    // The name is taken as the event comes; an event without an interface adds nothing.
    if (QAccessibleInterface* node = event->accessibleInterface())
        g_heard << node->text(QAccessible::Name);
}

} // namespace talvessa::test
