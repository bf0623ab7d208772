#pragma once

// What the sources of the message editor window share: the window's own (its parts and the
// commands the user gives), its handling of the server's replies, and its attachments with the
// check of their document keys. Private to the client's view library.

#include "messageeditorview.h"

#include "gui/replyverdict.h"

#include <QIcon>
#include <QString>

#include <string>

struct MessageEditorView::Changes
{
    QString text; // what the window says when a change was not done
    int waiting = 0;
    int refused = 0;
    QString why; // of the first change not done
    replyverdict::Verdict verdict = replyverdict::Verdict::Refused;
};

namespace messageeditorwindow {

// The icon of that name from the window's 32 by 32 set.
QIcon icon(const char* name);
// The current UTC time as the database writes it.
std::string nowText();

} // namespace messageeditorwindow
