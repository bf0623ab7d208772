#pragma once

#include "message3.pb.h"
#include "openmessagerequest3.pb.h"
#include "user3.pb.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <string>

namespace talvessa::test {

// A record's date `minutes` after midnight UTC of the day, as the server writes it: a long run of
// minutes goes on into the next months, so that every date is one the calendar has.
inline std::string minutesAfter(const QDate& day, long long minutes)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC)
        .addSecs(60 * minutes)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}

// A new message of the author in his root message folder, with a short body, dated 2026-03-04
// 09:00:00 and every permission; the store gives it its id.
inline qelt::data::Message messageOf(const qelt::data::User& author, const std::string& subject)
{
    qelt::data::Message message;
    message.set_message_user_id(author.user_id());
    message.set_message_folder_id(author.user_message_folder_id());
    message.set_message_parent_id(0);
    message.set_message_parent_relation(0);
    message.set_message_subject(subject);
    message.set_message_body("<p>See you at nine</p>");
    message.set_message_creation_date("2026-03-04 09:00:00");
    message.set_message_modification_date("2026-03-04 09:00:00");
    message.mutable_message_security_descriptor()->set_permissions(0xFFFF);
    return message;
}

// The payload of a request that opens the message in a window (OpenMessageRequest).
inline std::string openRequest(const qelt::data::Message& message)
{
    qelt::data::OpenMessageRequest open;
    *open.mutable_message() = message;
    return open.SerializeAsString();
}

} // namespace talvessa::test
