#pragma once

#include "waitcursor.h"

#include <QDateTime>
#include <QPair>
#include <QString>

#include <string>

class QDate;
class QIODevice;
class QLineEdit;
class QListWidgetItem;
class QTemporaryFile;
class QTreeWidgetItem;
class QVariant;

// Small helpers shared by many windows.
namespace utils {

// Copies a text resource line by line into the temporary file (every line ends in "\n") and
// gives the file's path with native separators; "" when the path is empty or either file cannot
// be opened. The file stays open and is removed when the caller destroys it.
QString CopyResourceToTempororyFile(const QString& resourcePath, QTemporaryFile& file);
// Writes the same text into a device open for writing; false when the path is empty, the
// resource cannot be opened or the device takes less than all of it.
bool CopyResource(const QString& resourcePath, QIODevice& device);

// The variant's text when Qt can convert its value to a QString, else "".
QString GetStringFromVariant(const QVariant& variant);

// "First Middle Last", or "First Last" without a middle name; "" when the first or the last
// name is empty. The names are UTF-8.
QString GetFullName(const std::string& first, const std::string& middle, const std::string& last);

// "Last, First Middle", or "Last, First" without a middle name; "" when the first or the last
// name is empty. The form lists of users show.
QString GetAlphabeticalName(const std::string& first, const std::string& middle, const std::string& last);

// A database date-time text read with the shared "QDateTimeFormat" (a fraction of a second is
// cut off) and given the time spec; the wall-clock fields stay. A null QDateTime for "", an
// invalid one for text that does not fit the format.
QDateTime GetDateTimeFromStringDateTime(const std::string& text, Qt::TimeSpec spec);

// The first and the last millisecond, in UTC, of the date's day on the machine's local clock;
// the end is always 24 hours after the start less one millisecond.
QPair<QDateTime, QDateTime> DateToDurationUTC(const QDate& date);

// A name, a subject, a description or a reason shown as typed where Qt takes a text that looks
// like rich text for markup (a tooltip, a message box's informative text): such a text is escaped
// into rich text of its own that keeps its spaces and lines; any other text is kept as it is.
QString AsTypedText(const QString& text);

// The longest text the client's line edits accept (Qt's own limit for a line edit), and so the
// longest name, subject or description the client ever sends.
constexpr int MaxShownTextLength = 32767;

// A server's name, subject or description as a list item, a caption, a title or a box shows it:
// whole up to MaxShownTextLength characters; a longer one cut there and ended with an ellipsis,
// read from the UTF-8 only as far as the shown part reaches, so that no text, however long, holds
// up the windows. The record keeps the whole text.
QString ShownText(const std::string& utf8);
QString ShownText(const QString& text);

// The whole of a server's text, made fit for a tooltip, for an item or label that shows it cut
// by ShownText: where the user asks for it, the text is there in full. Empty when ShownText
// shows the text whole, so that such an item keeps no copy of it.
QString WholeTextToolTip(const std::string& utf8);
QString WholeTextToolTip(const QString& text);

// Shows a server's text in an item, cut by ShownText, and puts the whole text in the item's
// tooltip when it is cut.
void SetShownText(QListWidgetItem* item, const std::string& utf8);
void SetShownText(QListWidgetItem* item, const QString& text);
void SetShownText(QTreeWidgetItem* item, int column, const std::string& utf8);
void SetShownText(QLineEdit* lineEdit, const QString& text);

} // namespace utils
