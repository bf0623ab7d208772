/*
 * Compares a window's place with the window system's own account, asks for its activation, and
 * edits the settings file behind QSettings. The placement check runs xwininfo afresh on each look
 * of waitUntil(). The settings edit lets QSettings write a placeholder first, so the key lands in
 * the section and spelling that QSettings will look for.
 */
#include "support/windowplace.h"

#include "support/childprocess.h"
#include "support/timeoutfactor.h"
#include "support/waituntil.h"

#include <QGuiApplication>
#include <QRect>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <QString>
#include <QWidget>

#include <optional>
#include <string>

namespace talvessa::test {

namespace {

// The window's client area on the screen as the X server holds it; nothing when xwininfo cannot
// tell.
std::optional<QRect> serverGeometry(const QWidget* window)
{
    ChildProcess xwininfo("xwininfo", {"-id", std::to_string(window->winId())});
    if (!xwininfo.waitForFinished(std::chrono::seconds(5)) || xwininfo.exitCode() != 0)
        return std::nullopt;
    const QString out = QString::fromLocal8Bit(xwininfo.output().c_str());
    const auto field = [&out](const char* name) -> std::optional<int> {
        // The sign is part of the match: "Absolute upper-left X:  -12" gives -12, as for a window
        // partly off the screen.
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name))).match(out);
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(1).toInt();
    };
    const std::optional<int> x = field("Absolute upper-left X");
    const std::optional<int> y = field("Absolute upper-left Y");
    const std::optional<int> width = field("Width");
    const std::optional<int> height = field("Height");
    if (!x || !y || !width || !height)
        return std::nullopt;
    return QRect(*x, *y, *width, *height);
}

} // namespace

bool waitUntilPlaced(const QWidget* window, std::chrono::milliseconds limit)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    return waitUntil(
        [window] {
            // mapToGlobal() of the origin leaves out the frame, as the client area's corner must.
            // An empty result equals no rectangle, so a failed query just leads to another look.
            return serverGeometry(window) == QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
        },
        limit);
}

bool activateWindow(QWidget* window, std::chrono::milliseconds limit)
{
    QElapsedTimer asking;
    asking.start();
    const qint64 until = scaledMs(int(limit.count()));
    // The limit is checked after each attempt, so even a limit of 0 asks once, and the last
    // attempt can run about a second past it.
    do {
        window->raise();
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, 1000))
            return true;
    } while (asking.elapsed() < until);
    return false;
}

bool writeSettingByHand(const QString& key, const QString& text)
{
    // The store writes a placeholder where the key belongs, which then makes way for the text.
    const QString placeholder = QStringLiteral("placeholderOfAValueWrittenByHand");
    QSettings settings;
    settings.setValue(key, placeholder);
    // The placeholder must be on disk before the file is read below.
    settings.sync();
    QFile file(settings.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString contents = QString::fromUtf8(file.readAll());
    file.close();
    if (!contents.contains(placeholder) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(contents.replace(placeholder, text).toUtf8());
    file.close();
    // Takes the edited file back in, so that later reads through QSettings in this process find
    // the new text.
    settings.sync();
    return true;
}

} // namespace talvessa::test
