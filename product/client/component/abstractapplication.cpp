#include "client/component/abstractapplication.h"

#include <QString>
#include <QtGlobal>

AbstractApplication::AbstractApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{ }

AbstractApplication::~AbstractApplication() = default;

bool AbstractApplication::notify(QObject* receiver, QEvent* event)
{
    return shielded([&] { return QApplication::notify(receiver, event); });
}

void AbstractApplication::warn(const char* kind, const char* what)
{
    // The text goes to the log as one argument, so a '%' inside what() is printed as it is.
    const QString text = QStringLiteral("%1: %2").arg(QLatin1String(kind), QString::fromLocal8Bit(what));
    qWarning("%s", qUtf8Printable(text));
}
