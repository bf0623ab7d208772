#pragma once

// What the two editors do alike when a record opens again after the session it was edited in
// ended: the window of the ended session can save nothing, and the text it kept is offered to the
// window of the new session. Private to the client's view library.

#include "gui/window/modalrun.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

namespace textleft {

// Offers window, from the event loop, the unsaved text of an editor of its class on the same
// record (sameRecord) left open from a session that ended. Taken, the text is the new window's to
// save, with the revision it was based on, and the old window goes; declined, the old window
// stays for the user to copy from. Asked only of a window that may edit and holds no change of its
// own yet, and only of one opened by the same user on the same server: a draft is never shown to
// anybody but its author.
template <typename Window, typename SameRecord> void offer(Window* window, SameRecord sameRecord)
{
    QMetaObject::invokeMethod(
        window,
        [window, sameRecord] {
            QTextDocument* text = window->getEditor()->document();
            if (window->isClosing() || window->sessionEnded() || window->getEditor()->isReadOnly()
                || text->isModified())
                return;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                const QPointer<Window> left = qobject_cast<Window*>(widget);
                if (!left || left == window || left->isClosing() || !left->sessionEnded()
                    || left->sessionOwner() != window->sessionOwner() || !sameRecord(*left)
                    || left->unsavedChanges().isEmpty())
                    continue;
                QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(),
                    QCoreApplication::translate("Linguist", "TakeTextLeftBySessionEnd")
                        .arg(left->unsavedChanges()),
                    QMessageBox::Yes | QMessageBox::No, window);
                box.setTextFormat(Qt::PlainText);
                box.setDefaultButton(QMessageBox::Yes);
                const QPointer<Window> self(window);
                const int answer = modal::exec(box);
                if (!self || modal::closing(window) || !left || answer != QMessageBox::Yes)
                    return;
                window->takeTextLeft(*left);
                // Its text lives on in the new window: the old one goes without its question.
                left->getEditor()->document()->setModified(false);
                left->close();
                return;
            }
        },
        Qt::QueuedConnection);
}

} // namespace textleft
