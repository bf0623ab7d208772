#include "abstractviewwindow.h"

#include "accessibility.h"
#include "modalrun.h"
#include "textdialog.h"

#include "database/lib/qeltassert.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

QString linguist(const char* key)
{
    return QCoreApplication::translate("Linguist", key);
}

QAction* createAction(QObject* parent, QMenu* menu, const QIcon* icon, const QString& text,
    const QString* shortcut, const QString& statusTip)
{
    auto* action = icon ? new QAction(*icon, text, parent) : new QAction(text, parent);
    if (shortcut)
        action->setShortcut(QKeySequence(*shortcut, QKeySequence::NativeText));
    if (!statusTip.isEmpty())
        action->setStatusTip(statusTip);
    if (menu)
        menu->addAction(action);
    return action;
}

} // namespace

AbstractViewWindow::AbstractViewWindow(QWidget* parent)
    : AbstractMainWindow(parent)
    // The menus pop up as windows of their own; the window owns them so they go with it.
    , m_fileMenu(new QMenu(linguist("File"), this))
    , m_editMenu(new QMenu(linguist("Edit"), this))
    , m_viewMenu(new QMenu(linguist("View"), this))
    , m_toolsMenu(new QMenu(linguist("Tools"), this))
    , m_helpMenu(new QMenu(linguist("Help"), this))
    // Without a parent until initializeStandardToolBar adds it, so it never shows before.
    , m_standardToolBar(new QToolBar)
    , m_statusBar(statusBar())
    , m_fileMenuAction(menuBar()->addMenu(m_fileMenu))
    , m_editMenuAction(menuBar()->addMenu(m_editMenu))
    , m_viewMenuAction(menuBar()->addMenu(m_viewMenu))
    , m_toolsMenuAction(menuBar()->addMenu(m_toolsMenu))
    , m_helpMenuAction(menuBar()->addMenu(m_helpMenu))
    , m_mode(new Mode(this))
{
    accessibility::setToggledTitle(
        m_standardToolBar, m_standardToolBar->toggleViewAction(), linguist("StandardToolbar"));
    setMinimumSize(800, 600);
    setAttribute(Qt::WA_DeleteOnClose);
    connect(m_mode, &Mode::enterMode, this, &AbstractViewWindow::enterMode);
    connect(m_mode, &Mode::leaveMode, this, &AbstractViewWindow::leaveMode);
}

AbstractViewWindow::~AbstractViewWindow()
{
    // A tool bar the window never took over is still ours to free.
    if (!m_standardToolBar->parent())
        delete m_standardToolBar;
}

int AbstractViewWindow::getMode() const
{
    return m_mode->getMode();
}

std::string AbstractViewWindow::getModeName(int mode) const
{
    return m_mode->getModeName(mode);
}

void AbstractViewWindow::setMode(int mode)
{
    m_mode->setMode(mode);
}

int AbstractViewWindow::registerMode(int parent, const std::string& name)
{
    return m_mode->registerMode(parent, name);
}

int AbstractViewWindow::registerMode(const std::string& name, int parent)
{
    return m_mode->registerMode(name, parent);
}

void AbstractViewWindow::registerProp(
    int mode, Mode::Condition condition, QObject* object, const std::string& name, const QVariant& value)
{
    m_mode->registerProp(mode, condition, object, name, value);
}

void AbstractViewWindow::registerTran(int source, int target)
{
    m_mode->registerTran(source, target);
}

void AbstractViewWindow::setWindowCaption(const QString& title, const QString& server, const QString& user)
{
    // All placeholders are filled in one pass, so a '%' in a title or name stays as it is.
    if (server.isEmpty())
        setWindowTitle(title);
    else if (!user.isEmpty())
        setWindowTitle(QStringLiteral("%1 [%2 @ %3]").arg(title, user, server));
    else if (!title.isEmpty())
        setWindowTitle(QStringLiteral("%1 [%2]").arg(title, server));
    else
        setWindowTitle(title);
}

QAction* AbstractViewWindow::addAction(QObject* parent, const QString& text, const QString& statusTip)
{
    return createAction(parent, nullptr, nullptr, text, nullptr, statusTip);
}

QAction* AbstractViewWindow::addAction(
    QObject* parent, QMenu* menu, const QString& text, const QString& statusTip)
{
    return createAction(parent, menu, nullptr, text, nullptr, statusTip);
}

QAction* AbstractViewWindow::addAction(
    QObject* parent, const QIcon& icon, const QString& text, const QString& statusTip)
{
    return createAction(parent, nullptr, &icon, text, nullptr, statusTip);
}

QAction* AbstractViewWindow::addAction(
    QObject* parent, QMenu* menu, const QIcon& icon, const QString& text, const QString& statusTip)
{
    return createAction(parent, menu, &icon, text, nullptr, statusTip);
}

QAction* AbstractViewWindow::addAction(
    QObject* parent, QMenu* menu, const QString& text, const QString& shortcut, const QString& statusTip)
{
    return createAction(parent, menu, nullptr, text, &shortcut, statusTip);
}

QAction* AbstractViewWindow::addAction(QObject* parent, QMenu* menu, const QIcon& icon, const QString& text,
    const QString& shortcut, const QString& statusTip)
{
    return createAction(parent, menu, &icon, text, &shortcut, statusTip);
}

QAction* AbstractViewWindow::addAction(QObject* parent, QMenu* menu, const QString& text,
    QKeySequence::StandardKey key, const QString& statusTip)
{
    QAction* action = createAction(parent, menu, nullptr, text, nullptr, statusTip);
    setStandardKey(action, key);
    return action;
}

QAction* AbstractViewWindow::addAction(QObject* parent, QMenu* menu, const QIcon& icon, const QString& text,
    QKeySequence::StandardKey key, const QString& statusTip)
{
    QAction* action = createAction(parent, menu, &icon, text, nullptr, statusTip);
    setStandardKey(action, key);
    return action;
}

bool AbstractViewWindow::setStandardKey(QAction* action, QKeySequence::StandardKey key)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    if (!action || bindings.isEmpty())
        return false;
    // Two actions of one window under one key are both ambiguous, and neither would fire.
    for (const QAction* other : findChildren<QAction*>()) {
        if (other == action)
            continue;
        for (const QKeySequence& taken : other->shortcuts()) {
            const bool shared = bindings.contains(taken);
            QELT_ASSERT(!shared);
            if (shared)
                return false;
        }
    }
    action->setShortcuts(bindings);
    action->setShortcutContext(Qt::WindowShortcut);
    // An action lives in menus and tool bars that may be hidden or not yet added; held by the
    // window itself, its key works wherever the focus is inside the window.
    if (!actions().contains(action))
        QWidget::addAction(action);
    return true;
}

QAction* AbstractViewWindow::addCloseAction()
{
    m_fileMenu->addSeparator();
    QAction* close
        = addAction(this, m_fileMenu, linguist("Close"), QKeySequence::Close, linguist("CloseStatusTip"));
    close->setObjectName(QStringLiteral("Close"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    return close;
}

void AbstractViewWindow::initializeStandardToolBar()
{
    m_standardToolBar->setObjectName(QStringLiteral("StandardToolBar"));
    addToolBar(Qt::TopToolBarArea, m_standardToolBar);
}

bool AbstractViewWindow::event(QEvent* event)
{
    // A window is polished once its tool bars are filled, before it first shows.
    if (event->type() == QEvent::Polish)
        accessibility::describeToolBars(this);
    return AbstractMainWindow::event(event);
}

void AbstractViewWindow::enterMode(int)
{ }

void AbstractViewWindow::leaveMode(int)
{ }

void AbstractViewWindow::helpAbout()
{
    QFile license(QStringLiteral(":resources/license.txt"));
    if (!license.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // The notice names the version that the program gave Qt, which is the project's.
    const QString notice
        = linguist("QeltCopyrightNotice").arg(QCoreApplication::applicationVersion().toHtmlEscaped());
    // The title is the menu entry's without the dots that say a dialog follows.
    TextDialog dialog(this, linguist("AboutQELTTitle"), notice, QString::fromUtf8(license.readAll()));
    modal::exec(dialog);
}
