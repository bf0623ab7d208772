#include "utils.h"

#include "linguist.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QTextStream>
#include <QTime>
#include <QVariant>

namespace utils {

namespace {

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

QString CopyResourceToTempororyFile(const QString& resourcePath, QTemporaryFile& file)
{
    if (resourcePath.isEmpty())
        return QString();
    if (!file.open())
        return QString();
    QFile resource(resourcePath);
    if (!resource.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();

    const QString result = QDir::toNativeSeparators(file.fileName());
    QTextStream in(&resource);
    QTextStream out(&file);
    QString line;
    while (in.readLineInto(&line))
        out << line << '\n';
    out.flush();
    // The caller hands the path to a loader that opens the file anew.
    file.flush();
    return result;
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

} // namespace utils
