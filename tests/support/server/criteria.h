#pragma once

#include <google/protobuf/repeated_field.h>

#include <string>

namespace talvessa::test {

// The search criteria of one request against one record: each element of a criteria field is one
// criterion, and all of them are joined by the request's operator. Text patterns of the like
// predicates use % for any run of characters and _ for one character; dates compare as the
// database texts of instants; texts compare byte for byte. Without criteria every record matches.
class Criteria
{
public:
    using Values = google::protobuf::RepeatedPtrField<std::string>;

    explicit Criteria(bool anyOf);

    void text(const Values& equal, const Values& notEqual, const Values& like, const Values& notLike,
        const std::string& value);
    void date(const Values& equal, const Values& notEqual, const Values& lessThan, const Values& greaterThan,
        const Values& lessThanOrEqual, const Values& greaterThanOrEqual, const std::string& value);
    void contains(const Values& parts, const std::string& value);

    bool holds() const;

    static bool like(const std::string& value, const std::string& pattern);

private:
    template <typename Test> void add(const Values& criteria, Test test);

    bool m_anyOf;
    int m_count = 0;
    int m_held = 0;
};

// The document criteria of a SelectDocumentRequest or SelectDocumentKeyRequest.
template <typename Request, typename Document>
bool documentMatches(const Request& request, const Document& document)
{
    Criteria criteria(request.logical_operator() == 1);
    criteria.text(request.document_name_equal(), request.document_name_not_equal(),
        request.document_name_like(), request.document_name_not_like(), document.document_name());
    criteria.date(request.document_creation_date_equal(), request.document_creation_date_not_equal(),
        request.document_creation_date_less_than(), request.document_creation_date_greater_than(),
        request.document_creation_date_less_than_or_equal(),
        request.document_creation_date_greater_than_or_equal(), document.document_creation_date());
    criteria.date(request.document_modification_date_equal(), request.document_modification_date_not_equal(),
        request.document_modification_date_less_than(), request.document_modification_date_greater_than(),
        request.document_modification_date_less_than_or_equal(),
        request.document_modification_date_greater_than_or_equal(), document.document_modification_date());
    criteria.contains(request.document_body_contains(), document.document_body());
    return criteria.holds();
}

// The message criteria of a SelectMessageRequest or SelectMessageUserRequest; from is the
// sender's name as the store compares it.
template <typename Request, typename Message>
bool messageMatches(const Request& request, const Message& message, const std::string& from)
{
    Criteria criteria(request.logical_operator() == 1);
    criteria.text(request.message_from_equal(), request.message_from_not_equal(), request.message_from_like(),
        request.message_from_not_like(), from);
    criteria.text(request.message_subject_equal(), request.message_subject_not_equal(),
        request.message_subject_like(), request.message_subject_not_like(), message.message_subject());
    criteria.date(request.message_creation_date_equal(), request.message_creation_date_not_equal(),
        request.message_creation_date_less_than(), request.message_creation_date_greater_than(),
        request.message_creation_date_less_than_or_equal(),
        request.message_creation_date_greater_than_or_equal(), message.message_creation_date());
    criteria.date(request.message_modification_date_equal(), request.message_modification_date_not_equal(),
        request.message_modification_date_less_than(), request.message_modification_date_greater_than(),
        request.message_modification_date_less_than_or_equal(),
        request.message_modification_date_greater_than_or_equal(), message.message_modification_date());
    criteria.contains(request.message_body_contains(), message.message_body());
    return criteria.holds();
}

} // namespace talvessa::test
