#pragma once

// What the files of the document browser share: the window (documentbrowserview.cpp), the
// handling of the server's replies (documentbrowserview_replies.cpp) and the commands the user gives
// (documentbrowserview_commands.cpp). Private to those three files.

#include "database/lib/dbtimestamp.h"
#include "gui/itemicons.h"
#include "gui/utils.h"

#include "opcode.h"

#include <QIcon>
#include <QString>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <string>

namespace documentbrowser {

// Tags of the browser's requests; the replies are recognised by them.
constexpr common::Opcode PlainTag = 1;
constexpr common::Opcode KeyListTag = -5;
constexpr common::Opcode FolderKeyListTag = -6;
constexpr common::Opcode MoveDocumentTag = -22;
constexpr common::Opcode MoveFolderTag = -23;
// A paste reads the copied document again under the code of the paste audit request.
constexpr common::Opcode PasteDocumentTag = -18;
constexpr common::Opcode UpdateDocumentKeyTag = -33;
constexpr common::Opcode DocumentKeyringTag = -34;
constexpr common::Opcode OpenDocumentTag = -35;
constexpr common::Opcode FolderKeyringTag = -37;
constexpr common::Opcode OpenFolderTag = -38;
constexpr common::Opcode RedescribeDocumentTag = -45;
constexpr common::Opcode RedescribeFolderTag = -46;
constexpr common::Opcode RenameDocumentTag = -48;
constexpr common::Opcode RenameFolderTag = -49;

// Shared with every other browser: a QIcon made anew for each window would leave its scaled
// pixmaps in Qt's pixmap cache under keys no later window uses again.
inline QIcon icon(const char* name)
{
    return itemicons::icon(QStringLiteral(":icons/32x32/") + QLatin1String(name));
}

// A name from a record as the window shows it (items, boxes, dialogs), cut when it is longer
// than any the client sends.
inline QString shown(const std::string& text)
{
    return utils::ShownText(text);
}

inline std::string nowUtcDbText()
{
    return DbTimestamp(boost::posix_time::second_clock::universal_time()).toDbString();
}

} // namespace documentbrowser
