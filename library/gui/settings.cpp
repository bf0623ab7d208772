#include "settings.h"

#include "linguist.h"
#include "windowlayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QStatusBar>
#include <QTextStream>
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

// The text the settings file holds for the key (a path of groups and a name), as it was written;
// empty when the file holds none (a value set in this process and not yet written keeps its type).
// The store makes a point or size of any text in their form, "@Point(abc def)" the point 0, 0.
QString writtenText(const QSettings& settings, const QString& key)
{
    if (settings.format() != QSettings::NativeFormat && settings.format() != QSettings::IniFormat)
        return QString();
    QFile file(settings.fileName());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    const int slash = key.indexOf(QLatin1Char('/'));
    const QString section = slash < 0 ? QStringLiteral("General") : key.left(slash);
    const QString name = slash < 0 ? key : key.mid(slash + 1).replace(QLatin1Char('/'), QLatin1Char('\\'));
    QString current;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (current == section && equals > 0 && line.left(equals).trimmed() == name)
            return line.mid(equals + 1).trimmed();
    }
    return QString();
}

// Reads a stored point or size by its rule, and refuses it also when the file holds it in a form
// of which the store made up a value ("@Point(abc def)"), naming the text as written.
template <typename T>
storedsetting::Reading<T> readWritten(const QSettings& settings, const storedsetting::Setting& setting,
    const T& fallback, const storedsetting::Rule<T>& rule, const QString& form)
{
    storedsetting::Reading<T> reading = storedsetting::read<T>(settings, setting, fallback, rule);
    const QString written = writtenText(settings, settings.group() + QLatin1Char('/') + setting.key);
    if (written.isEmpty())
        return reading;
    const QRegularExpression pattern(QStringLiteral("^@%1\\(\\s*-?\\d+\\s+-?\\d+\\s*\\)$").arg(form));
    if (!reading.refused && pattern.match(written).hasMatch())
        return reading;
    if (!reading.refused)
        reading = {fallback, storedsetting::Refusal {setting.key, setting.name, QString(), setting.why}};
    reading.refused->stored = storedsetting::shown(written);
    return reading;
}

// Says in the window's status bar, for as long as it is open, which of its stored size and place
// it did not use: the place and size it has when it closes are stored over them.
void tellNotUsed(QWidget* widget, const QList<storedsetting::Refusal>& refusals)
{
    auto* window = qobject_cast<QMainWindow*>(widget);
    if (!window || refusals.isEmpty())
        return;
    // A permanent widget, which no status tip covers; the stored values are shown as text. The
    // note is read once and must be read whole: in a window narrower than its line it takes as
    // many lines as it needs (the status bar grows for them) rather than being cut at the bar's
    // edge, and leaves the bar's messages their room. Its tool tip and a screen reader have it too.
    auto* label = new QLabel(window->statusBar());
    label->setObjectName(QStringLiteral("storedSettingsNotUsedLabel"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(storedsetting::tell(refusals).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    label->setToolTip(label->text());
    label->setAccessibleDescription(label->text());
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
    // What is stored already is not written again: each write ends in the whole store written
    // and synced to disk, which a busy disk takes a long while for, and the windows save their
    // geometry as they close, when the program's end waits for them.
    const auto keep = [this](const QString& key, const QVariant& value) {
        if (this->value(key) != value)
            setValue(key, value);
    };
    keep(QStringLiteral("size"), widget->size());
    keep(QStringLiteral("pos"), widget->pos());
    endGeometryGroup();
}

void Settings::restoreWidgetGeometrySettings(
    QWidget* widget, GroupName groupName, const QSize& defaultSize, const QPoint& defaultPos)
{
    // The file is read as written below: what this process stored goes into it first.
    sync();
    if (!beginGeometryGroup(widget, groupName))
        return;
    // A size or place that is no size or point (written by hand, or by another program) is not
    // used: the window opens as it would without one, and says which value it did not use.
    const storedsetting::Reading<QSize> size = readWritten<QSize>(*this,
        {QStringLiteral("size"), Linguist::tr("StoredWindowSize"), Linguist::tr("StoredWindowSizeReason")},
        defaultSize, storedsetting::size(), QStringLiteral("Size"));
    const bool placed = contains(QStringLiteral("pos"));
    const storedsetting::Reading<QPoint> pos = readWritten<QPoint>(*this,
        {QStringLiteral("pos"), Linguist::tr("StoredWindowPosition"),
            Linguist::tr("StoredWindowPositionReason")},
        defaultPos, storedsetting::point(), QStringLiteral("Point"));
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
