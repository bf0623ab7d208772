#pragma once

// How the windows tell the user that the server did not do what he asked. Private to the
// client's view library.

#include "gui/replyreason.h"
#include "gui/replyverdict.h"
#include "gui/utils.h"
#include "gui/window/abstractmainwindow.h"
#include "gui/window/modalrun.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QString>

namespace serverreply {

// Tells the user, over the window that asked, that the server did not do what he asked, and why
// when the reason is given (as the box's informative text). The text is shown as it stands, so a
// subject or a name in it is never taken for markup. A window whose session ended says nothing:
// the console has told the user why nothing more is done.
// A request whose verdict is Unknown left without a usable reply and may have been carried out:
// the box does not say that it was not, whatever the window would have said of a refusal.
inline void ShowRefusal(QWidget* window, const QString& text, const QString& reason = QString(),
    replyverdict::Verdict verdict = replyverdict::Verdict::Refused)
{
    if (const AbstractMainWindow* owner = ModalRun::windowOf(window); owner && owner->sessionEnded())
        return;
    const QString told = replyverdict::toldAs(verdict, text);
    QMessageBox box(
        QMessageBox::Warning, QGuiApplication::applicationDisplayName(), told, QMessageBox::Ok, window);
    box.setTextFormat(Qt::PlainText);
    if (!reason.isEmpty())
        box.setInformativeText(utils::AsTypedText(reason));
    modal::exec(box);
}

} // namespace serverreply
