#include "utils.h"

#include "linguist.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QTextDocument>
#include <QTextStream>
#include <QTime>
#include <QTreeWidgetItem>
#include <QVariant>

#include <algorithm>

namespace utils {

namespace {

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// True when copying the text line by line through text streams would give back the same bytes
// (with a line feed after a last line that lacks one): valid UTF-8 without a byte-order mark
// (which the reading stream drops) and without a carriage return (line ends are already line
// feeds, the resource being read as text).
bool copiesUnchanged(const QByteArray& text)
{
    if (text.startsWith("\xEF\xBB\xBF") || text.contains('\r'))
        return false;
    if (std::all_of(text.cbegin(), text.cend(), [](char c) { return (c & 0x80) == 0; }))
        return true;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(text);
    return !decoder.hasError();
}

} // namespace

QString CopyResourceToTempororyFile(const QString& resourcePath, QTemporaryFile& file)
{
    if (resourcePath.isEmpty())
        return QString();
    if (!file.open())
        return QString();
    if (!CopyResource(resourcePath, file))
        return QString();
    // The caller hands the path to a loader that opens the file anew.
    file.flush();
    return QDir::toNativeSeparators(file.fileName());
}

bool CopyResource(const QString& resourcePath, QIODevice& device)
{
    if (resourcePath.isEmpty())
        return false;
    QFile resource(resourcePath);
    if (!resource.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;

    // The usual resource copies as it stands, in one write.
    QByteArray text = resource.readAll();
    if (copiesUnchanged(text)) {
        if (!text.isEmpty() && !text.endsWith('\n'))
            text.append('\n');
        return device.write(text) == text.size();
    }
    resource.seek(0);
    QTextStream in(&resource);
    QTextStream out(&device);
    QString line;
    while (in.readLineInto(&line))
        out << line << '\n';
    out.flush();
    return out.status() == QTextStream::Ok;
}

QString GetStringFromVariant(const QVariant& variant)
{
    if (variant.isValid() && variant.canConvert<QString>())
        return variant.toString();
    return QString();
}

// Names are filled in one pass, so a name that itself holds "%1" or "%2" stays as typed.
QString GetFullName(const std::string& first, const std::string& middle, const std::string& last)
{
    if (first.empty() || last.empty())
        return QString();
    if (middle.empty())
        return QStringLiteral("%1 %2").arg(fromUtf8(first), fromUtf8(last));
    return QStringLiteral("%1 %2 %3").arg(fromUtf8(first), fromUtf8(middle), fromUtf8(last));
}

QString GetAlphabeticalName(const std::string& first, const std::string& middle, const std::string& last)
{
    if (first.empty() || last.empty())
        return QString();
    if (middle.empty())
        return QStringLiteral("%1, %2").arg(fromUtf8(last), fromUtf8(first));
    return QStringLiteral("%1, %2 %3").arg(fromUtf8(last), fromUtf8(first), fromUtf8(middle));
}

QDateTime GetDateTimeFromStringDateTime(const std::string& text, Qt::TimeSpec spec)
{
    if (text.empty())
        return QDateTime();
    const QString format = Linguist::tr("QDateTimeFormat");
    const std::string head = text.substr(0, static_cast<std::size_t>(format.size()));
    QDateTime result
        = QDateTime::fromString(QString::fromUtf8(head.data(), static_cast<qsizetype>(head.size())), format);
    result.setTimeSpec(spec);
    return result;
}

QPair<QDateTime, QDateTime> DateToDurationUTC(const QDate& date)
{
    const QDateTime start = QDateTime(date, QTime(0, 0), Qt::LocalTime).toUTC();
    const QDateTime end = start.addDays(1).addMSecs(-1);
    return qMakePair(start, end);
}

QString AsTypedText(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">%1</p>").arg(text.toHtmlEscaped());
}

namespace {

// The text whole up to `length` characters; a longer one cut there and ended with an ellipsis.
QString cutAt(const QString& text, qsizetype length)
{
    if (text.size() <= length)
        return text;
    qsizetype cut = length;
    // A character of two UTF-16 units is kept whole or left out whole.
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

} // namespace

QString ShownText(const QString& text)
{
    return cutAt(text, MaxShownTextLength);
}

QString ShownText(const std::string& utf8)
{
    // Each shown unit takes at most three bytes, or four for two units: one unit more than is
    // shown, whole, is enough to know that the text goes on.
    constexpr std::size_t Enough = 3 * (static_cast<std::size_t>(MaxShownTextLength) + 2);
    if (utf8.size() <= Enough)
        return ShownText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    return ShownText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(Enough)));
}

QString WholeTextToolTip(const std::string& utf8)
{
    if (utf8.size() <= static_cast<std::size_t>(MaxShownTextLength))
        return QString();
    return WholeTextToolTip(fromUtf8(utf8));
}

QString WholeTextToolTip(const QString& text)
{
    return text.size() > MaxShownTextLength ? AsTypedText(text) : QString();
}

// An item whose text is shown whole gets no tooltip for it, so that a long listing of short names
// stores nothing more per item; one it had for an earlier, longer text goes.
void SetShownText(QListWidgetItem* item, const std::string& utf8)
{
    item->setText(ShownText(utf8));
    if (const QString whole = WholeTextToolTip(utf8); !whole.isEmpty() || !item->toolTip().isEmpty())
        item->setToolTip(whole);
}

void SetShownText(QListWidgetItem* item, const QString& text)
{
    item->setText(ShownText(text));
    if (const QString whole = WholeTextToolTip(text); !whole.isEmpty() || !item->toolTip().isEmpty())
        item->setToolTip(whole);
}

void SetShownText(QTreeWidgetItem* item, int column, const std::string& utf8)
{
    item->setText(column, ShownText(utf8));
    if (const QString whole = WholeTextToolTip(utf8); !whole.isEmpty() || !item->toolTip(column).isEmpty())
        item->setToolTip(column, whole);
}

void SetShownText(QLineEdit* lineEdit, const QString& text)
{
    // A line edit keeps no more than its maximum length: the ellipsis goes within it.
    const qsizetype room = std::min<qsizetype>(MaxShownTextLength, lineEdit->maxLength());
    lineEdit->setText(text.size() <= room ? text : cutAt(text, room - 1));
    lineEdit->setToolTip(WholeTextToolTip(text));
}

} // namespace utils
