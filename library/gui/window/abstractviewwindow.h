#pragma once

#include "abstractmainwindow.h"
#include "mode.h"

#include <QKeySequence>
#include <QString>
#include <QVariant>

#include <string>

class QAction;
class QIcon;
class QMenu;
class QStatusBar;
class QToolBar;

// The base of the client's windows: the File, Edit, View, Tools and Help menus, the standard
// tool bar (added by initializeStandardToolBar), the status bar, a mode table through which the
// window enables and disables its actions, the caption that names server and user, the About
// box, a minimum size of 800 by 600 pixels, and deletion on close.
class AbstractViewWindow : public AbstractMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractViewWindow)

public:
    explicit AbstractViewWindow(QWidget* parent = nullptr);
    ~AbstractViewWindow() override;

    int getMode() const;
    std::string getModeName(int mode) const;
    void setMode(int mode);
    int registerMode(int parent, const std::string& name);
    int registerMode(const std::string& name, int parent);
    void registerProp(
        int mode, Mode::Condition condition, QObject* object, const std::string& name, const QVariant& value);
    void registerTran(int source, int target);

    // The title alone without a server; "title [user @ server]" with a user;
    // "title [server]" with a server and a title but no user.
    void setWindowCaption(const QString& title, const QString& server, const QString& user);

    // Create an action owned by the parent, optionally with an icon, appended to a menu and
    // given a shortcut (native key sequence text, set even when empty). The status tip is set
    // only when it is not empty.
    QAction* addAction(QObject* parent, const QString& text, const QString& statusTip);
    QAction* addAction(QObject* parent, QMenu* menu, const QString& text, const QString& statusTip);
    QAction* addAction(QObject* parent, const QIcon& icon, const QString& text, const QString& statusTip);
    QAction* addAction(
        QObject* parent, QMenu* menu, const QIcon& icon, const QString& text, const QString& statusTip);
    QAction* addAction(
        QObject* parent, QMenu* menu, const QString& text, const QString& shortcut, const QString& statusTip);
    QAction* addAction(QObject* parent, QMenu* menu, const QIcon& icon, const QString& text,
        const QString& shortcut, const QString& statusTip);
    // The same with the platform's standard key for what the action does (setStandardKey).
    QAction* addAction(QObject* parent, QMenu* menu, const QString& text, QKeySequence::StandardKey key,
        const QString& statusTip);
    QAction* addAction(QObject* parent, QMenu* menu, const QIcon& icon, const QString& text,
        QKeySequence::StandardKey key, const QString& statusTip);
    using AbstractMainWindow::addAction;

    // Gives the action the platform's key bindings of a standard key (Save, Print, Close, Find,
    // New, Refresh, Undo, Redo, Bold, Italic, Underline) inside this window. The key triggers the
    // action itself: a disabled action's key does nothing, and the key runs exactly what the menu
    // and the tool bar run. A key that another action of the window holds already is not given a
    // second time, since Qt would then fire neither; false then.
    bool setStandardKey(QAction* action, QKeySequence::StandardKey key);

    // Names the standard tool bar "StandardToolBar" and adds it to the top tool bar area.
    void initializeStandardToolBar();

    // Adds Close at the end of the File menu, after a separator, under the platform's Close key
    // (Ctrl+W, Ctrl+F4): it closes the window as its title bar's close button does. For a window
    // that has no Close of its own; named "Close".
    QAction* addCloseAction();

public slots:
    virtual void enterMode(int mode);
    virtual void leaveMode(int mode);
    // Shows the licence text under a notice naming the application's version; does nothing when
    // the licence resource is missing.
    void helpAbout();

protected:
    bool event(QEvent* event) override;

    QMenu* m_fileMenu;
    QMenu* m_editMenu;
    QMenu* m_viewMenu;
    QMenu* m_toolsMenu;
    QMenu* m_helpMenu;
    QToolBar* m_standardToolBar;
    QStatusBar* m_statusBar;
    QAction* m_fileMenuAction;
    QAction* m_editMenuAction;
    QAction* m_viewMenuAction;
    QAction* m_toolsMenuAction;
    QAction* m_helpMenuAction;
    Mode* m_mode;
};
