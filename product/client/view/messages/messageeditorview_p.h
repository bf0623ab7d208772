#pragma once

// What the sources of the message editor window share: the window's own (its parts and the
// commands the user gives), its handling of the server's replies, and its attachments with the
// check of their document keys. Private to the client's view library.

#include "messageeditorview.h"

#include <QIcon>

#include <string>

namespace messageeditorwindow {

// The icon of that name from the window's 32 by 32 set.
QIcon icon(const char* name);
// The current UTC time as the database writes it.
std::string nowText();

} // namespace messageeditorwindow
