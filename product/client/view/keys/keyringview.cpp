/*
 * Creates the menu and tool bar actions that the keyring windows share and decides what happens
 * when such a window is closed with unsaved key changes. The constructor makes every action and
 * connects most of them to slots that a subclass implements, so a click passes from the action
 * through a virtual call into the concrete window. The initialize methods then only arrange and
 * describe actions that exist already, which is why they must run after construction. On closing,
 * queryClose weighs the modified state, the saves under way and whether the record is deleted, and
 * lets the window go, makes it wait or asks the user.
 */
#include "keyringview.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/window/modalrun.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QToolBar>

namespace {

// Appends the file name to the resource prefix, so "clock.png" is looked up as
// ":icons/32x32/clock.png". The name must carry its extension and be plain Latin-1.
QIcon keyringIcon(const char* name)
{
    return itemicons::icon(QStringLiteral(":icons/32x32/") + QLatin1String(name));
}

// Hands back the pointer it was given, so that creating and naming an action fit in one member
// initializer. The object name is a fixed literal, unlike the action's text, which goes through
// Linguist::tr and can differ by language.
QAction* namedAction(QAction* action, const char* name)
{
    action->setObjectName(QLatin1String(name));
    return action;
}

} // namespace

// The base class is built first, so the menus used in the initializers are its members. The
// actions are created in the order the header declares them, whatever the order of this list, so
// keep the two alike when adding one.
KeyringView::KeyringView(QWidget* parent)
    : AbstractViewWindow(parent)
    , m_revertAction(namedAction(addAction(this, m_fileMenu, Linguist::tr("Revert"), QString()), "Revert"))
    , m_revertAllAction(
          namedAction(addAction(this, m_fileMenu, Linguist::tr("RevertAll"), QString()), "RevertAll"))
    , m_saveAction(namedAction(addAction(this, m_fileMenu, keyringIcon("floppy_disk.png"),
                                   Linguist::tr("Save"), QKeySequence::Save, QString()),
          "Save"))
    , m_saveAllAction(namedAction(
          addAction(this, m_fileMenu, keyringIcon("floppy_disks.png"), Linguist::tr("SaveAll"), QString()),
          "SaveAll"))
    , m_closeAction(namedAction(
          addAction(this, m_fileMenu, Linguist::tr("Close"), QKeySequence::Close, QString()), "Close"))
    , m_setActiveHoursAction(namedAction(
          addAction(this, m_editMenu, keyringIcon("clock.png"), Linguist::tr("SetActiveHours"), QString()),
          "SetActiveHours"))
    , m_setSessionDurationAction(namedAction(addAction(this, m_editMenu, keyringIcon("stopwatch.png"),
                                                 Linguist::tr("SetSessionDuration"), QString()),
          "SetSessionDuration"))
    , m_setExpirationDateAction(namedAction(addAction(this, m_editMenu, keyringIcon("hourglass.png"),
                                                Linguist::tr("SetExpirationDate"), QString()),
          "SetExpirationDate"))
    , m_setPasscodeAction(namedAction(
          addAction(this, m_editMenu, keyringIcon("lock3.png"), Linguist::tr("SetPasscode"), QString()),
          "SetPasscode"))
    , m_deleteAction(namedAction(
          addAction(this, m_editMenu, keyringIcon("key_delete.png"), Linguist::tr("Delete"), QString()),
          "Delete"))
    , m_viewMonthsAction(namedAction(
          addAction(this, m_viewMenu, keyringIcon("calendar.png"), Linguist::tr("ViewMonths"), QString()),
          "ViewMonths"))
    , m_viewDaysAction(namedAction(
          addAction(this, m_viewMenu, keyringIcon("calendar_7.png"), Linguist::tr("ViewDays"), QString()),
          "ViewDays"))
    , m_viewPermissionsAction(namedAction(addAction(this, m_viewMenu, keyringIcon("checkbox.png"),
                                              Linguist::tr("ViewPermissions"), QString()),
          "ViewPermissions"))
    , m_aboutAction(
          namedAction(addAction(this, m_helpMenu, Linguist::tr("AboutQELT"), QString()), "AboutQELT"))
{
    // These connections are matched by signature text at run time: a renamed slot still compiles,
    // and the action then does nothing but log a warning. The slots take no argument, so the
    // checked flag of triggered is dropped. Most are pure virtual here, and the call reaches the
    // concrete window's override.
    connect(m_revertAction, SIGNAL(triggered(bool)), this, SLOT(revertKey()));
    connect(m_revertAllAction, SIGNAL(triggered(bool)), this, SLOT(revertAllKeys()));
    connect(m_saveAction, SIGNAL(triggered(bool)), this, SLOT(saveKey()));
    connect(m_saveAllAction, SIGNAL(triggered(bool)), this, SLOT(saveAllKeys()));
    connect(m_closeAction, SIGNAL(triggered(bool)), this, SLOT(close()));
    connect(m_setActiveHoursAction, SIGNAL(triggered(bool)), this, SLOT(setActiveHours()));
    connect(m_setSessionDurationAction, SIGNAL(triggered(bool)), this, SLOT(setSessionDuration()));
    connect(m_setExpirationDateAction, SIGNAL(triggered(bool)), this, SLOT(setExpirationDate()));
    connect(m_setPasscodeAction, SIGNAL(triggered(bool)), this, SLOT(setPasscode()));
    connect(m_deleteAction, SIGNAL(triggered(bool)), this, SLOT(deleteKey()));
    connect(m_aboutAction, SIGNAL(triggered(bool)), this, SLOT(helpAbout()));
}

// The actions are held by raw pointers, and this destructor deletes none of them itself.
KeyringView::~KeyringView() = default;

// Not virtual: a subclass that declares a method of the same name hides this one and has to call
// it with the class name in front.
void KeyringView::initializeFileMenu()
{
    // insertSeparator places the line before the given action, so the menu falls into the groups
    // Revert and RevertAll, Save and SaveAll, and Close.
    m_fileMenu->insertSeparator(m_revertAction);
    m_revertAction->setStatusTip(Linguist::tr("RevertStatusTip"));
    m_revertAllAction->setStatusTip(Linguist::tr("RevertAllStatusTip"));
    m_fileMenu->insertSeparator(m_saveAction);
    m_saveAction->setStatusTip(Linguist::tr("SaveStatusTip"));
    m_saveAllAction->setStatusTip(Linguist::tr("SaveAllStatusTip"));
    m_fileMenu->insertSeparator(m_closeAction);
    m_closeAction->setStatusTip(Linguist::tr("CloseStatusTip"));
    // Set on each action, this overrides an application-wide setting that hides menu icons. It
    // shows nothing for actions created without an icon, such as Revert and Close.
    for (QAction* action : {m_revertAction, m_revertAllAction, m_saveAction, m_saveAllAction, m_closeAction})
        action->setIconVisibleInMenu(true);
}

void KeyringView::initializeEditMenu()
{
    m_setActiveHoursAction->setStatusTip(Linguist::tr("SetActiveHoursStatusTip"));
    m_setSessionDurationAction->setStatusTip(Linguist::tr("SetSessionDurationStatusTip"));
    m_setExpirationDateAction->setStatusTip(Linguist::tr("SetExpirationDateStatusTip"));
    m_setPasscodeAction->setStatusTip(Linguist::tr("SetPasscodeStatusTip"));
    // Sets Delete apart from the four actions that change a property of a key.
    m_editMenu->insertSeparator(m_deleteAction);
    m_deleteAction->setStatusTip(Linguist::tr("DeleteStatusTip"));
    for (QAction* action : {m_setActiveHoursAction, m_setSessionDurationAction, m_setExpirationDateAction,
             m_setPasscodeAction, m_deleteAction})
        action->setIconVisibleInMenu(true);
}

void KeyringView::initializeViewMenu()
{
    // No action group ties the three together here, so checking one does not uncheck the others.
    for (QAction* action : {m_viewMonthsAction, m_viewDaysAction, m_viewPermissionsAction}) {
        action->setCheckable(true);
        action->setChecked(false);
        action->setIconVisibleInMenu(true);
    }
    m_viewMonthsAction->setStatusTip(Linguist::tr("ViewMonthsStatusTip"));
    m_viewDaysAction->setStatusTip(Linguist::tr("ViewDaysStatusTip"));
    m_viewMenu->insertSeparator(m_viewPermissionsAction);
    m_viewPermissionsAction->setStatusTip(Linguist::tr("ViewPermissionsStatusTip"));
}

void KeyringView::initializeToolsMenu()
{
    // None of the actions made in the constructor goes into the tools menu, so its entry is
    // hidden.
    m_toolsMenuAction->setVisible(false);
}

void KeyringView::initializeStandardToolBar()
{
    // The class name in front is needed: without it the method would call itself without end.
    AbstractViewWindow::initializeStandardToolBar();
    m_saveAction->setToolTip(Linguist::tr("SaveToolTip"));
    m_saveAllAction->setToolTip(Linguist::tr("SaveAllToolTip"));
    m_setActiveHoursAction->setToolTip(Linguist::tr("SetActiveHoursToolTip"));
    m_setSessionDurationAction->setToolTip(Linguist::tr("SetSessionDurationToolTip"));
    m_setExpirationDateAction->setToolTip(Linguist::tr("SetExpirationDateToolTip"));
    m_setPasscodeAction->setToolTip(Linguist::tr("SetPasscodeToolTip"));
    m_deleteAction->setToolTip(Linguist::tr("DeleteToolTip"));
    m_viewMonthsAction->setToolTip(Linguist::tr("ViewMonthsToolTip"));
    m_viewDaysAction->setToolTip(Linguist::tr("ViewDaysToolTip"));
    m_viewPermissionsAction->setToolTip(Linguist::tr("ViewPermissionsToolTip"));

    // The bar takes the same action objects as the menus, so enabled and checked states stay alike
    // in both places. The order of these calls is the order on the bar.
    m_standardToolBar->addAction(m_saveAction);
    m_standardToolBar->addAction(m_saveAllAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_setActiveHoursAction);
    m_standardToolBar->addAction(m_setSessionDurationAction);
    m_standardToolBar->addAction(m_setExpirationDateAction);
    m_standardToolBar->addAction(m_setPasscodeAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_deleteAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_viewMonthsAction);
    m_standardToolBar->addAction(m_viewDaysAction);
    m_standardToolBar->addAction(m_viewPermissionsAction);
}

// Returning true lets the window close now, false keeps it open. The reason is ignored; whether
// the close can be refused comes from mayStayOpen.
bool KeyringView::queryClose(CloseReason)
{
    if (!isModified())
        return true;
    // Every change is in a save on its way (Save, or the Save chosen here before): its answer
    // closes the window, or says why not and keeps the changes. Keys that went with their record
    // take no save, a session that ended answers no more, and a close that cannot be refused does
    // not wait: the question is asked.
    if (changesBeingSaved() && !recordDeleted() && !sessionEnded() && mayStayOpen()) {
        // Reached only when every changed key is in a save: with three changed keys and two of
        // them being saved, the question below is asked instead.
        closeOnceSaved(CloseOnceSaved::Saving);
        return false;
    }
    QMessageBox box(this);
    box.setWindowTitle(QGuiApplication::applicationDisplayName());
    // Keys that went with their document or folder cannot be saved; the text is the concrete
    // window's.
    box.setText(recordDeleted()
            ? QCoreApplication::translate(metaObject()->className(), "KeyringObjectDeletedChangesNotSaved")
            : QStringLiteral("%1%2").arg(
                Linguist::tr("DoYouWantToSaveYourChanges"), Linguist::tr("QuestionMark")));
    return modal::askToSaveBeforeClosing(box, !recordDeleted(), mayStayOpen(), [this] {
        // The saves go and the window stays until their answers came: it closes then, unless a
        // key the server did not take is still modified.
        closeOnceSaved(CloseOnceSaved::Asked);
        // The wait is registered before the saves start, so it is already in place whenever their
        // answers come.
        saveAllKeys();
        return false;
    });
}

QString KeyringView::recordDeletedStatus() const
{
    // The translation context is the run-time class name, so each concrete window supplies its own
    // wording. Renaming such a class without its translation entries makes the bare key appear as
    // the text.
    return QCoreApplication::translate(metaObject()->className(), "KeyringObjectDeletedStatus");
}
