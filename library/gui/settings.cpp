#include "settings.h"

#include "linguist.h"
#include "windowlayout.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QWidget>

#include <ace/Null_Mutex.h>
#include <ace/Singleton.h>

namespace {

const char* const kPictureDirectories = "MachineSettings/PictureDirectories";
const char* const kPictureDirectory = "PictureDirectory";
const char* const kHomePageUrlIndex = "WebBrowser/Options/HomePageUrlIndex";
const char* const kHomePageCustomUrl = "WebBrowser/Options/HomePageCustomUrl";

QString groupNameOf(const QWidget* widget, Settings::GroupName groupName)
{
    switch (groupName) {
    case Settings::ClassName:
        return QString::fromLatin1(widget->metaObject()->className());
    case Settings::ObjectName:
        return widget->objectName();
    }
    return QString();
}

// Says in the window's status bar, for as long as it is open, which of its stored size and place
// it did not use: the place and size it has when it closes are stored over them.
void tellNotUsed(QWidget* widget, const QList<storedsetting::Refusal>& refusals)
{
    auto* window = qobject_cast<QMainWindow*>(widget);
    if (!window || refusals.isEmpty())
        return;
    // A permanent widget, which no status tip covers; the stored values are shown as text.
    auto* label = new QLabel(window->statusBar());
    label->setObjectName(QStringLiteral("storedSettingsNotUsedLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setText(storedsetting::tell(refusals).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    window->statusBar()->addPermanentWidget(label);
}

} // namespace

Settings::Settings() = default;

Settings::~Settings() = default;

Settings* Settings::instance()
{
    return ACE_Singleton<Settings, ACE_Null_Mutex>::instance();
}

QString Settings::getHomePictureDirectory() const
{
    const QString path = QDir::homePath() + QLatin1Char('/') + Linguist::tr("Pictures");
    const QFileInfo info(path);
    return info.exists() && info.isDir() ? path : QString();
}

QList<QString> Settings::getPictureDirectories(QList<storedsetting::Refusal>* refused)
{
    QList<QString> directories;
    const int size = beginReadArray(QLatin1String(kPictureDirectories));
    for (int i = 0; i < size; ++i) {
        setArrayIndex(i);
        // An entry that is no folder name (empty, or not a text) is passed over.
        const storedsetting::Reading<QString> directory = storedsetting::read<QString>(*this,
            {QLatin1String(kPictureDirectory), Linguist::tr("StoredPictureDirectory"),
                Linguist::tr("StoredPictureDirectoryReason")},
            QString(), storedsetting::text([](const QString& text) { return !text.isEmpty(); }));
        if (!directory.value.isEmpty())
            directories.append(directory.value);
        if (directory.refused && refused)
            refused->append(*directory.refused);
    }
    endArray();
    return directories;
}

void Settings::setPictureDirectories(const QList<QString>& directories)
{
    // Entries of a longer earlier list must not linger behind the new one.
    remove(QLatin1String(kPictureDirectories));
    beginWriteArray(QLatin1String(kPictureDirectories), static_cast<int>(directories.size()));
    for (int i = 0; i < directories.size(); ++i) {
        setArrayIndex(i);
        setValue(QLatin1String(kPictureDirectory), directories.at(i));
    }
    endArray();
}

void Settings::addPictureDirectory(const QString& directory)
{
    QList<QString> directories = getPictureDirectories();
    if (directories.contains(directory))
        return;
    directories.append(directory);
    setPictureDirectories(directories);
}

QList<QString> Settings::getPictureSearchPaths()
{
    QList<QString> paths;
    const QString home = getHomePictureDirectory();
    if (!home.isEmpty())
        paths.append(home);
    paths.append(getPictureDirectories());
    return paths;
}

QString Settings::getHomePageUrl() const
{
    const int index = storedsetting::read<int>(
        *this, {QLatin1String(kHomePageUrlIndex), QString(), QString()}, 0, storedsetting::integer(0, 5))
                          .value;
    const QString custom = storedsetting::read<QString>(*this,
        {QLatin1String(kHomePageCustomUrl), QString(), QString()}, QString(),
        storedsetting::text([](const QString&) {
            return true;
        })).value;
    if (index == 0 && !custom.isEmpty())
        return custom;
    switch (index) {
    case 2:
        return Linguist::tr("HomePageChoice2Url");
    case 3:
        return Linguist::tr("HomePageChoice3Url");
    case 4:
        return Linguist::tr("HomePageChoice4Url");
    case 5:
        return Linguist::tr("HomePageChoice5Url");
    default:
        return Linguist::tr("HomePageChoice1Url");
    }
}

bool Settings::beginGeometryGroup(QWidget* widget, GroupName groupName)
{
    if (!widget)
        return false;
    const QString name = groupNameOf(widget, groupName);
    if (name.isEmpty())
        return false;
    QScreen* screen = widget->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize();
    beginGroup(name);
    beginGroup(QStringLiteral("geometry"));
    beginGroup(QStringLiteral("%1x%2").arg(area.width()).arg(area.height()));
    return true;
}

void Settings::endGeometryGroup()
{
    endGroup();
    endGroup();
    endGroup();
}

void Settings::saveWidgetGeometrySettings(QWidget* widget, GroupName groupName)
{
    if (!beginGeometryGroup(widget, groupName))
        return;
    setValue(QStringLiteral("size"), widget->size());
    setValue(QStringLiteral("pos"), widget->pos());
    endGeometryGroup();
}

void Settings::restoreWidgetGeometrySettings(
    QWidget* widget, GroupName groupName, const QSize& defaultSize, const QPoint& defaultPos)
{
    if (!beginGeometryGroup(widget, groupName))
        return;
    // A size or place that is no size or point (written by hand, or by another program) is not
    // used: the window opens as it would without one, and says which value it did not use.
    const storedsetting::Reading<QSize> size = storedsetting::read<QSize>(*this,
        {QStringLiteral("size"), Linguist::tr("StoredWindowSize"), Linguist::tr("StoredWindowSizeReason")},
        defaultSize, storedsetting::size());
    const bool placed = contains(QStringLiteral("pos"));
    const storedsetting::Reading<QPoint> pos = storedsetting::read<QPoint>(*this,
        {QStringLiteral("pos"), Linguist::tr("StoredWindowPosition"),
            Linguist::tr("StoredWindowPositionReason")},
        defaultPos, storedsetting::point());
    endGeometryGroup();
    QList<storedsetting::Refusal> notUsed;
    for (const std::optional<storedsetting::Refusal>& refusal : {size.refused, pos.refused}) {
        if (refusal)
            notUsed << *refusal;
    }
    tellNotUsed(widget, notUsed);
    widget->resize(size.value);
    // A new window opens cascaded from the one that opened it; a stored place is kept unless
    // another window stands exactly there (a second window of the same class, or one of another
    // session), and fitted onto a screen that is there now.
    if (!placed || pos.refused) {
        utils::CascadeWindow(widget, defaultPos);
    } else {
        widget->move(pos.value);
        utils::FitIntoScreen(widget);
        utils::KeepClearOfOtherWindows(widget);
    }
    utils::ShowPlaceToOtherSessions(widget);
}
