/*
 * Builds the rules that stored values are judged by, and the texts that tell the user of a refused
 * one. Each rule is a function object that looks at the stored type first and the value second,
 * and answers with nothing on a breach. read() then calls shown() to put the refused value into a
 * Refusal, and tell() joins the refusals into one text.
 */
#include "network/storedsetting.h"

#include <QCoreApplication>
#include <QMetaType>

#include <climits>

namespace storedsetting {

namespace {

// A stored value is shown on one line of a dialog, whatever length the store gives it.
constexpr int MaximumShownLength = 60;

// The value as a text, when the store holds it as one: an ini file keeps numbers and words as
// texts, a value set in this process keeps its type until the store is read back.
std::optional<QString> asText(const QVariant& stored)
{
    switch (stored.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return stored.toString();
    // Other types, a double among them, have no text here: integer() refuses them and shown()
    // falls back to the type's name.
    default:
        return std::nullopt;
    }
}

} // namespace

QString shown(const QVariant& stored)
{
    QString text;
    switch (stored.metaType().id()) {
    case QMetaType::QSize:
        text = QStringLiteral("%1 x %2").arg(stored.toSize().width()).arg(stored.toSize().height());
        break;
    case QMetaType::QPoint:
        text = QStringLiteral("%1, %2").arg(stored.toPoint().x()).arg(stored.toPoint().y());
        break;
    case QMetaType::QStringList:
        text = stored.toStringList().join(QStringLiteral(", "));
        break;
    default:
        text = asText(stored).value_or(QString::fromLatin1(stored.metaType().name()));
        break;
    }
    // Line breaks and other control characters would break the line the value is shown on.
    for (QChar& c : text) {
        // One character replaces one, so the length tested below is unchanged.
        if (c.category() == QChar::Other_Control)
            c = QChar(0xFFFD);
    }
    // A text of 60 characters stays whole; one of 61 is cut to 59 plus the ellipsis, 60 again.
    if (text.size() > MaximumShownLength)
        text = text.left(MaximumShownLength - 1) + QChar(0x2026);
    return text;
}

// With 1024 to 65535, the text " 8080 " gives 8080, while "80", "80a" and an empty text give
// nothing. Both limits are allowed values.
Rule<int> integer(int minimum, int maximum)
{
    return [minimum, maximum](const QVariant& stored) -> std::optional<int> {
        if (stored.metaType().id() == QMetaType::Bool)
            return std::nullopt;
        const std::optional<QString> text = asText(stored);
        if (!text)
            return std::nullopt;
        bool number = false;
        // Parsed as 64 bits and compared before the cast, so that "4294967297" is refused and not
        // narrowed to 1.
        const qlonglong value = text->trimmed().toLongLong(&number, 10);
        if (!number || value < minimum || value > maximum)
            return std::nullopt;
        return static_cast<int>(value);
    };
}

// The check sees only numbers that fit an int. It is copied into the rule, which may outlive the
// argument, and must not be an empty function, since calling one throws.
Rule<int> integer(const std::function<bool(int)>& valid)
{
    return [valid, whole = integer(INT_MIN, INT_MAX)](const QVariant& stored) -> std::optional<int> {
        const std::optional<int> value = whole(stored);
        if (!value || !valid(*value))
            return std::nullopt;
        return value;
    };
}

// Case is ignored but nothing is trimmed: "TRUE" is taken, while " true", "1" and a stored number
// 1 are refused.
Rule<bool> boolean()
{
    return [](const QVariant& stored) -> std::optional<bool> {
        if (stored.metaType().id() == QMetaType::Bool)
            return stored.toBool();
        const std::optional<QString> text = asText(stored);
        if (text && text->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (text && text->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return false;
        return std::nullopt;
    };
}

Rule<QString> text(const std::function<bool(const QString&)>& valid)
{
    return [valid](const QVariant& stored) -> std::optional<QString> {
        // Stricter than asText(): a number or bool set in this process is refused, not turned into
        // text.
        if (stored.metaType().id() != QMetaType::QString && stored.metaType().id() != QMetaType::QByteArray)
            return std::nullopt;
        const QString text = stored.toString();
        if (!valid(text))
            return std::nullopt;
        return text;
    };
}

Rule<QSize> size()
{
    return [](const QVariant& stored) -> std::optional<QSize> {
        if (stored.metaType().id() != QMetaType::QSize)
            return std::nullopt;
        const QSize size = stored.toSize();
        if (size.width() < 1 || size.height() < 1)
            return std::nullopt;
        return size;
    };
}

// Only the type is judged, so negative coordinates pass.
Rule<QPoint> point()
{
    return [](const QVariant& stored) -> std::optional<QPoint> {
        if (stored.metaType().id() != QMetaType::QPoint)
            return std::nullopt;
        return stored.toPoint();
    };
}

QString tell(const QList<Refusal>& refusals)
{
    QStringList lines;
    // A single arg() call fills all the places in one pass, so a "%2" inside a stored value stays
    // as it is; chained calls would replace it. No refusals give an empty text.
    for (const Refusal& refusal : refusals)
        lines << QCoreApplication::translate("Linguist", "StoredSettingNotUsed")
                     .arg(refusal.name, refusal.stored, refusal.why);
    return lines.join(QLatin1Char('\n'));
}

} // namespace storedsetting
