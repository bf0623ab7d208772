#pragma once

#include "network/storedsetting.h"

#include <QList>
#include <QPoint>
#include <QSettings>
#include <QSize>
#include <QString>

class QWidget;

// The application's settings store with the client's own keys: the folders in which pictures
// are looked up, the web browser's home page, and the size and position of every window,
// kept separately for each screen size. Build one on the spot where needed; every instance,
// and the process-wide one, reaches the same store.
class Settings : public QSettings
{
    Q_OBJECT

public:
    // Which name of a widget names its geometry group.
    enum GroupName {
        ClassName = 0,
        ObjectName = 1,
    };

    Settings();
    ~Settings() override;

    // The process's one instance, created on first use.
    static Settings* instance();

    // The user's home folder and the translated "Pictures" when that folder exists, else "".
    QString getHomePictureDirectory() const;
    // The stored picture folders; an entry that is no folder name is left out, and goes to
    // refused when given.
    QList<QString> getPictureDirectories(QList<storedsetting::Refusal>* refused = nullptr);
    void setPictureDirectories(const QList<QString>& directories);
    // Appends the folder unless the stored list holds exactly that text already.
    void addPictureDirectory(const QString& directory);
    // The home picture folder (when there is one) followed by every stored folder.
    QList<QString> getPictureSearchPaths();

    // The custom address when the index is 0 and one is stored, else the chosen home-page choice
    // ("HomePageChoice1Url" for anything out of range).
    QString getHomePageUrl() const;

    // Stores the widget's size and position under <name>/geometry/<width>x<height> of its
    // screen's available area; nothing when the chosen name is empty, and nothing that is stored
    // there already, so that saving an unchanged geometry leaves the store's file as it is.
    void saveWidgetGeometrySettings(QWidget* widget, GroupName groupName);
    // Reads them back from the same group and applies them; the default size is for a window
    // without a stored size (or with one that is no size). Without a stored position the window
    // opens cascaded from the window that opened it, or at the default position when no window
    // is active, inside the screen's available area (utils::CascadeWindow); a stored place is
    // fitted onto a screen that is there now (utils::FitIntoScreen), and one where another open
    // window, of this session or another, already stands is cascaded from there. A stored size or
    // place that is none is not used, and a main window says so in its status bar while it is
    // open. The window's place is then shown to the client's other sessions while it is open.
    void restoreWidgetGeometrySettings(
        QWidget* widget, GroupName groupName, const QSize& defaultSize, const QPoint& defaultPos);

private:
    Q_DISABLE_COPY_MOVE(Settings)

    bool beginGeometryGroup(QWidget* widget, GroupName groupName);
    void endGeometryGroup();
};
