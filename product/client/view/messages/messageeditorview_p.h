#pragma once

// What the sources of the message editor window share: the window's own parts, its recipients,
// the commands the user gives about the whole message, what it learns of its message, and its
// attachments with the check of their document keys. Private to the client's view library.

#include "messageeditorview.h"

#include "gui/replyverdict.h"

#include <QIcon>
#include <QString>

#include <string>

namespace messageeditorwindow {

// The icon of that name from the window's 32 by 32 set.
QIcon icon(const char* name);
// The current UTC time as the database writes it.
std::string nowText();

} // namespace messageeditorwindow
