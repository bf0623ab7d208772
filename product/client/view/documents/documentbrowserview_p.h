#pragma once

// What the files of the document browser share: the window (documentbrowserview.cpp), the
// handling of the server's replies (documentbrowserview_replies.cpp) and the commands the user gives
// (documentbrowserview_commands.cpp). Private to those three files.

#include "database/lib/dbtimestamp.h"
#include "gui/itemicons.h"
#include "gui/utils.h"

#include "opcode.h"
#include "tag.h"

#include <QIcon>
#include <QString>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <string>

namespace documentbrowser {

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
