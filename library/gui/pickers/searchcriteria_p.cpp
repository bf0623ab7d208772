/*
 * Reads the criteria a table holds in its item roles and turns their texts and dates into request
 * values, and database times back into local text for display. addText and addDate rely on
 * textValue and dateValue, so an unusable value leaves the request unchanged.
 */
#include "searchcriteria_p.h"

#include "searchtableview.h"

#include "database/lib/dbtimestamp.h"

#include <QDateTime>
#include <QStandardItemModel>
#include <QVariant>

namespace searchcriteria {

QList<Criterion> readCriteria(const QStandardItemModel& model)
{
    QList<Criterion> criteria;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex index = model.index(row, 0);
        Criterion criterion;
        criterion.subject = index.data(SearchTableView::SubjectRole).toInt();
        criterion.predicate = index.data(SearchTableView::PredicateRole).toInt();
        criterion.text = index.data(SearchTableView::TextRole).toString();
        criterion.date = index.data(SearchTableView::DateRole).toDate();
        criteria.append(criterion);
    }
    return criteria;
}

std::optional<std::string> textValue(const QString& text, std::size_t limit)
{
    if (text.isEmpty())
        return std::nullopt;
    std::string bytes = text.toStdString();
    if (bytes.size() > limit) {
        // With limit 4, "abcé" has 5 bytes and bytes[4] is the second byte of "é"; the cut steps
        // back to 3 and "abc" remains.
        std::size_t cut = limit;
        // Step back over continuation bytes (10xxxxxx) to the first byte of the cut character.
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            --cut;
        bytes.resize(cut);
    }
    // Reached with no bytes when the limit is smaller than the first character: "é" with limit 1
    // is cut to 0.
    if (bytes.empty())
        return std::nullopt;
    return bytes;
}

std::optional<std::string> dateValue(const QDate& date)
{
    if (!date.isValid())
        return std::nullopt;
    // The local day start usually differs from midnight UTC: on a clock two hours ahead, the 10th
    // becomes 22:00 on the 9th.
    const QDateTime start = date.startOfDay(Qt::LocalTime).toUTC();
    if (!start.isValid())
        return std::nullopt;
    const DbTimestamp timestamp(start.toString(Qt::ISODate).toStdString());
    if (!timestamp.isValid())
        return std::nullopt;
    return timestamp.toDbString();
}

QString localDateText(const std::string& text)
{
    if (text.empty())
        return QString();
    // Never throws, also for an instant before 1970 on the local clock.
    return QString::fromStdString(DbTimestamp(text).toLocalStringOrEmpty(DbTimestamp::RfcForm, nullptr));
}

void addText(Field* field, const Criterion& criterion, std::size_t limit)
{
    if (!field)
        return;
    if (std::optional<std::string> value = textValue(criterion.text, limit))
        field->Add(std::move(*value));
}

void addDate(Field* field, const Criterion& criterion)
{
    if (!field)
        return;
    if (std::optional<std::string> value = dateValue(criterion.date))
        field->Add(std::move(*value));
}

} // namespace searchcriteria
