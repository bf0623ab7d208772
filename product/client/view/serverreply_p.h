#pragma once

// How the windows judge the server's answer to a write and tell the user of a refusal, and how
// they put a name into a message box. Private to the client's view library.

#include "sqlstate.h"

#include "gui/window/modalrun.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <QTextDocument>

namespace serverreply {

// Whether the server carried out a write: a return code other than 0 and no SQLSTATE in the
// diagnostic record (an absent record has none). A refused write leaves the windows as they were.
template <typename Reply> bool CarriedOut(const Reply& reply)
{
    return reply.return_code() != 0 && reply.sql_diag_rec().sqlc() == common::sqlstate::Success;
}

// A subject or a name as a message box's informative text, which Qt renders as markup when the
// text looks like some: it is shown as typed.
inline QString AsTypedText(const QString& text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

// Tells the user, over the window that asked, that the server did not do what he asked. The text
// is shown as it stands, so a subject or a name in it is never taken for markup.
inline void ShowRefusal(QWidget* window, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), text, QMessageBox::Ok, window);
    box.setTextFormat(Qt::PlainText);
    modal::exec(box);
}

} // namespace serverreply
