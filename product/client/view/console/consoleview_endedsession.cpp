#include "consoleview.h"

#include "logondialog.h"

#include "gui/utils.h"
#include "gui/window/modalrun.h"
#include "gui/window/sessionowner.h"
#include "security/cryptographer.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

bool ConsoleView::leaveWindowsOfAnotherOwner(
    const QString& userName, const QString& serverName, int serverPort)
{
    // Every logon of the process goes through here, before it prepares anything: the windows of
    // the sessions that ended are left to the user who owned them and to nobody else.
    const std::string nameHash = Cryptographer::instance()->hashUserName(userName.toStdString());
    QList<QPointer<AbstractMainWindow>> left;
    QStringList unsaved;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<AbstractMainWindow*>(widget);
        if (!window || window == this || window->isClosing() || !window->sessionEnded()
            || window->sessionOwner().isLogonOf(nameHash, serverName, serverPort))
            continue;
        left << window;
        const QString changes = window->unsavedChanges();
        if (!changes.isEmpty())
            unsaved << changes;
    }
    if (left.isEmpty())
        return true;
    // Their changes can be saved only by their owner: the user is asked before they are lost.
    // The box names the records, in order, never what was typed into them.
    if (!unsaved.isEmpty()) {
        unsaved.sort(Qt::CaseInsensitive);
        QMessageBox box(QMessageBox::Warning, LogonDialog::tr("LogonDialogWindowTitle"),
            tr("LogOnClosesChangesOfEndedSession"), QMessageBox::Close | QMessageBox::Cancel, this);
        box.setTextFormat(Qt::PlainText);
        box.setInformativeText(utils::AsTypedText(unsaved.join(QLatin1Char('\n'))));
        box.setDefaultButton(QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        const int answer = modal::exec(box);
        if (modal::closing(this) || answer != QMessageBox::Close)
            return false;
    }
    // Those without unsaved changes go too, without a word: they show the records of their
    // owner, which the next user may not be lent.
    for (const QPointer<AbstractMainWindow>& window : left) {
        if (window)
            window->closeDiscardingEndedSession();
    }
    return true;
}
