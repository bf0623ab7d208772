#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <google/protobuf/repeated_ptr_field.h>

#include <cstddef>
#include <optional>
#include <string>

class QStandardItemModel;

// Turns the rows of a criteria table into the values of a search request.
namespace searchcriteria {

// One row of a criteria table as its roles hold it; a missing role reads as 0, an empty text or
// an invalid date.
struct Criterion
{
    int subject = 0;
    int predicate = 0;
    QString text;
    QDate date;
};

// The rows of column 0, in row order.
QList<Criterion> readCriteria(const QStandardItemModel& model);

// The text's UTF-8 form cut to at most limit bytes, without splitting a character; nothing for
// an empty text.
std::optional<std::string> textValue(const QString& text, std::size_t limit);

// The start of the date's day on the machine's local clock (00:00, or the first moment after a
// daylight-saving gap over midnight) in UTC, in the database text form; nothing for an invalid
// date or one the database cannot hold.
std::optional<std::string> dateValue(const QDate& date);

// A database date-time text on the machine's local clock as "yyyy-MM-dd HH:mm:ss", for the
// result tables; empty when the text is empty or no valid timestamp.
QString localDateText(const std::string& text);

// Byte limits of the text criteria.
constexpr std::size_t NameByteLimit = 64;
constexpr std::size_t SubjectByteLimit = 256;
constexpr std::size_t ContentByteLimit = 2000;

using Field = google::protobuf::RepeatedPtrField<std::string>;

// The criterion value for a text or a date subject, added to the field that its predicate names;
// a null field (a predicate that does not suit the subject) or no value adds nothing.
void addText(Field* field, const Criterion& criterion, std::size_t limit);
void addDate(Field* field, const Criterion& criterion);

// The criteria of the two document selects, whose criteria fields have the same names.
// Subjects: 0 name, 1 content, 2 creation date, 3 modification date.
template <typename Request> void addDocumentCriteria(Request& request, const QList<Criterion>& criteria)
{
    for (const Criterion& criterion : criteria) {
        const int p = criterion.predicate;
        switch (criterion.subject) {
        case 0: {
            Field* const fields[]
                = {request.mutable_document_name_equal(), request.mutable_document_name_not_equal(),
                    request.mutable_document_name_like(), request.mutable_document_name_not_like()};
            addText(p >= 0 && p < 4 ? fields[p] : nullptr, criterion, NameByteLimit);
            break;
        }
        case 1:
            addText(p == 0 ? request.mutable_document_body_contains() : nullptr, criterion, ContentByteLimit);
            break;
        case 2: {
            Field* const fields[] = {request.mutable_document_creation_date_equal(),
                request.mutable_document_creation_date_not_equal(),
                request.mutable_document_creation_date_less_than(),
                request.mutable_document_creation_date_greater_than(),
                request.mutable_document_creation_date_less_than_or_equal(),
                request.mutable_document_creation_date_greater_than_or_equal()};
            addDate(p >= 0 && p < 6 ? fields[p] : nullptr, criterion);
            break;
        }
        case 3: {
            Field* const fields[] = {request.mutable_document_modification_date_equal(),
                request.mutable_document_modification_date_not_equal(),
                request.mutable_document_modification_date_less_than(),
                request.mutable_document_modification_date_greater_than(),
                request.mutable_document_modification_date_less_than_or_equal(),
                request.mutable_document_modification_date_greater_than_or_equal()};
            addDate(p >= 0 && p < 6 ? fields[p] : nullptr, criterion);
            break;
        }
        default:
            break;
        }
    }
}

// The criteria of the two message selects, whose criteria fields have the same names.
// Subjects: 0 sender, 1 subject, 2 content, 3 creation date, 4 modification date.
template <typename Request> void addMessageCriteria(Request& request, const QList<Criterion>& criteria)
{
    for (const Criterion& criterion : criteria) {
        const int p = criterion.predicate;
        switch (criterion.subject) {
        case 0: {
            Field* const fields[]
                = {request.mutable_message_from_equal(), request.mutable_message_from_not_equal(),
                    request.mutable_message_from_like(), request.mutable_message_from_not_like()};
            addText(p >= 0 && p < 4 ? fields[p] : nullptr, criterion, NameByteLimit);
            break;
        }
        case 1: {
            Field* const fields[]
                = {request.mutable_message_subject_equal(), request.mutable_message_subject_not_equal(),
                    request.mutable_message_subject_like(), request.mutable_message_subject_not_like()};
            addText(p >= 0 && p < 4 ? fields[p] : nullptr, criterion, SubjectByteLimit);
            break;
        }
        case 2:
            addText(p == 0 ? request.mutable_message_body_contains() : nullptr, criterion, ContentByteLimit);
            break;
        case 3: {
            Field* const fields[] = {request.mutable_message_creation_date_equal(),
                request.mutable_message_creation_date_not_equal(),
                request.mutable_message_creation_date_less_than(),
                request.mutable_message_creation_date_greater_than(),
                request.mutable_message_creation_date_less_than_or_equal(),
                request.mutable_message_creation_date_greater_than_or_equal()};
            addDate(p >= 0 && p < 6 ? fields[p] : nullptr, criterion);
            break;
        }
        case 4: {
            Field* const fields[] = {request.mutable_message_modification_date_equal(),
                request.mutable_message_modification_date_not_equal(),
                request.mutable_message_modification_date_less_than(),
                request.mutable_message_modification_date_greater_than(),
                request.mutable_message_modification_date_less_than_or_equal(),
                request.mutable_message_modification_date_greater_than_or_equal()};
            addDate(p >= 0 && p < 6 ? fields[p] : nullptr, criterion);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace searchcriteria
