#include "messageviewer.h"

#include "gui/window/directexchange.h"

#include "core/proxy/messagereader.h"
#include "core/proxy/userreader.h"
#include "database/lib/dbtimestamp.h"
#include "gui/editor/textreader.h"
#include "gui/utils.h"
#include "gui/waitcursor.h"

#include "opcode.h"
#include "tag.h"
#include "selectmessagereply3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"

#include <QStringList>

#include <boost/format.hpp>

#include <string>

namespace {

// The local display form of a stored date; empty when it is unset or cannot be shown.
std::string LocalDate(bool present, const std::string& text)
{
    if (!present)
        return std::string();
    return DbTimestamp(text).toLocalStringOrEmpty(DbTimestamp::DisplayForm, DbTimestamp::TimeZonePtr());
}

// A name, a list of names or a subject as the page's header shows it: cut when longer than any
// the client sends (a line of megabytes would hold up the page's layout), then escaped.
std::string Escaped(const std::string& text)
{
    return utils::ShownText(text).toHtmlEscaped().toStdString();
}

std::string Escaped(const QString& text)
{
    return utils::ShownText(text).toHtmlEscaped().toStdString();
}

} // namespace

MessageViewer::MessageViewer()
    : m_textReader(new TextReader(nullptr))
{ }

MessageViewer::~MessageViewer() = default;

bool MessageViewer::canDisplayMessage(
    const qelt::data::Message& message, bool copy, bool text, bool pdf, bool print)
{
    const MessageReader reader(message);
    if (!reader.permission(MessageProxy::PermissionView))
        return false;
    if (copy && !reader.permission(MessageProxy::PermissionCopyToClipboard))
        return false;
    if (text && !reader.permission(MessageProxy::PermissionExportText))
        return false;
    if (pdf && !reader.permission(MessageProxy::PermissionExportPdf))
        return false;
    if (print && !reader.permission(MessageProxy::PermissionPrint))
        return false;
    return true;
}

QPair<QString, QString> MessageViewer::getMessageChain(
    const qelt::data::Message& message, bool copy, bool text, bool pdf, bool print) const
{
    QString page;
    if (canDisplayMessage(message, copy, text, pdf, print))
        page = FormatMessageReplyContent(message);

    // The chain is read even when the message itself is left out: what it answers may still show.
    QString chain;
    qelt::data::SelectMessageRequest request;
    request.set_message_chain_id(message.message_parent_id());
    std::string payload;
    std::string replyPayload;
    qelt::data::SelectMessageReply reply;
    if (request.SerializeToString(&payload)
        && directexchange::exchange(common::opcode::SelectMessage, common::tag::Plain, payload, replyPayload)
        && reply.ParseFromString(replyPayload)) {
        for (const qelt::data::Message& earlier : reply.message()) {
            if (!canDisplayMessage(earlier, copy, text, pdf, print))
                continue;
            if (!chain.isEmpty())
                chain += QStringLiteral("<hr>");
            chain += FormatMessageReplyContent(earlier);
        }
    }

    if (page.isEmpty())
        page = chain;
    else if (!chain.isEmpty())
        page += QStringLiteral("<hr>") + chain;
    // Every part of the page is UTF-8 text already (the wire format allows nothing else), so it is
    // kept as it is whatever character set a body's markup names.
    return qMakePair(page, chain);
}

void MessageViewer::displayMessageChain(
    const qelt::data::Message& message, bool copy, bool text, bool pdf, bool print)
{
    utils::WaitCursor waitCursor(true);
    const QPair<QString, QString> chain = getMessageChain(message, copy, text, pdf, print);
    m_textReader->clear();
    m_textReader->setHtml(chain.first);
    waitCursor.restore();
}

QString FormatMessageReplyContent(const qelt::data::Message& message)
{
    const MessageReader reader(message);
    const std::string from = Escaped(reader.senderDisplayNameAlphabetical());
    const std::string to
        = Escaped(FormatUserNames(SelectMessageUsers(message, qelt::data::Message::TO, ExcludeNoUser)));
    const qelt::data::Users cc = SelectMessageUsers(message, qelt::data::Message::CC, ExcludeNoUser);
    const std::string created
        = LocalDate(message.has_message_creation_date(), message.message_creation_date());
    const std::string modified
        = LocalDate(message.has_message_modification_date(), message.message_modification_date());
    const std::string subject = Escaped(message.message_subject());

    std::string block;
    if (cc.user_size() > 0) {
        block = (boost::format("<b>From</b>: %1%<br><b>Created</b>: %2%<br><b>Modified</b>: %3%<br>"
                               "<b>Subject</b>: %4%<br><b>To</b>: %5%<br><b>Cc</b>: %6%<br>%7%")
            % from % created % modified % subject % to % Escaped(FormatUserNames(cc))
            % message.message_body())
                    .str();
    } else {
        block = (boost::format("<b>From</b>: %1%<br><b>Created</b>: %2%<br><b>Modified</b>: %3%<br>"
                               "<b>Subject</b>: %4%<br><b>To</b>: %5%<br>%6%")
            % from % created % modified % subject % to % message.message_body())
                    .str();
    }
    return QString::fromUtf8(block.data(), static_cast<qsizetype>(block.size()));
}

QString FormatUserNames(const qelt::data::Users& users)
{
    QStringList names;
    for (const qelt::data::User& user : users.user())
        names << utils::ShownText(UserReader(user).displayNameAlphabetical());
    return names.join(QStringLiteral("; "));
}

QString FormatMessageReplySubject(const qelt::data::Message& message)
{
    return QStringLiteral("RE: %1").arg(QString::fromStdString(message.message_subject()));
}

namespace {

// The select of one recipient field: the message and the field, no exclusion.
qelt::data::SelectMessageUserRequest RecipientsRequest(
    const qelt::data::Message& message, qelt::data::Message_ufield field)
{
    qelt::data::SelectMessageUserRequest request;
    request.set_message_user_message_id(message.message_id());
    request.set_message_user_field(field);
    return request;
}

qelt::data::Users RecipientsOf(const qelt::data::SelectMessageUserReply& reply)
{
    qelt::data::Users users;
    for (const qelt::data::Message& row : reply.message())
        *users.add_user() = row.message_recipient();
    return users;
}

} // namespace

qelt::data::Users SelectMessageUsers(
    const qelt::data::Message& message, qelt::data::Message_ufield field, ExcludeUserOption)
{
    std::string payload;
    std::string replyPayload;
    qelt::data::SelectMessageUserReply reply;
    if (!RecipientsRequest(message, field).SerializeToString(&payload)
        || !directexchange::exchange(
            common::opcode::SelectMessageUser, common::tag::Plain, payload, replyPayload)
        || !reply.ParseFromString(replyPayload))
        return qelt::data::Users();
    return RecipientsOf(reply);
}

QString ReadMessageUsers(
    const qelt::data::Message& message, qelt::data::Message_ufield field, qelt::data::Users& users)
{
    qelt::data::SelectMessageUserReply reply;
    const QString why
        = directexchange::select(common::opcode::SelectMessageUser, RecipientsRequest(message, field), reply);
    users = why.isEmpty() ? RecipientsOf(reply) : qelt::data::Users();
    return why;
}
