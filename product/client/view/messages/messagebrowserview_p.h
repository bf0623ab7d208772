#pragma once

// What the files of the message browser share: the window (messagebrowserview.cpp), its listing
// (messagebrowserview_listing.cpp) and its commands (messagebrowserview_commands.cpp). Private to
// those files.

#include <QIcon>
#include <QList>
#include <QString>

class QMessageBox;

namespace messagebrowser {

// Makes the box the question whether to save the changed permissions of the messages of the
// subjects given, the subjects escaped.
void askToSavePermissions(QMessageBox& box, const QList<QString>& subjects);

// The browser's icon of that name, drawn for the palette.
QIcon icon(const char* name);

} // namespace messagebrowser
