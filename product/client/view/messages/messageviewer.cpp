#include "messageviewer.h"

#include "gui/window/actionjob.h"
#include "gui/window/directexchange.h"

#include "core/proxy/messagereader.h"
#include "core/proxy/userreader.h"
#include "database/lib/dbtimestamp.h"
#include "gui/editor/textreader.h"
#include "gui/recordids.h"
#include "gui/replyreason.h"
#include "gui/utils.h"

#include "opcode.h"
#include "tag.h"
#include "selectmessagereply3.pb.h"
#include "selectmessagerequest3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"

#include <QStringList>

#include <boost/format.hpp>

#include <memory>
#include <string>
#include <utility>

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

// Whether a message may be viewed at all: one that may not never shows, and nobody reads whom
// it went to.
bool Viewable(const qelt::data::Message& message)
{
    return MessageViewer::canDisplayMessage(message, false, false, false, false);
}

// The select of the recipients of a message: of one field, or of every field.
qelt::data::SelectMessageUserRequest RecipientsRequest(int messageId)
{
    qelt::data::SelectMessageUserRequest request;
    request.set_message_user_message_id(messageId);
    return request;
}

Pending<MessageUsers> ReadRecipients(const qelt::data::SelectMessageUserRequest& request)
{
    Promise<MessageUsers> promise;
    auto sent = directexchange::send(request);
    promise.setCancel(sent.canceller());
    std::move(sent).then(
        nullptr, [promise](const Typed<qelt::data::SelectMessageUserReply>& answer) {
            MessageUsers read;
            read.answered = answer.majorErcode != common::noreply::Major;
            read.action = answer.action;
            read.cancelled = answer.cancelled();
            const auto* reply = answer.reply();
            if (!answer.done() || !reply) {
                read.whyNotRead = answer.done() ? replyreason::unreadableReply() : answer.whyNotDone();
            } else {
                for (const qelt::data::Message& row : reply->message())
                    *read.users.add_user() = row.message_recipient();
            }
            promise.resolve(std::move(read));
        });
    return promise.pending();
}

} // namespace

Pending<MessageUsers> ReadMessageUsers(int messageId, qelt::data::Message_ufield field)
{
    qelt::data::SelectMessageUserRequest request = RecipientsRequest(messageId);
    request.set_message_user_field(field);
    return ReadRecipients(request);
}

Pending<MessageUsers> ReadEveryMessageUser(int messageId)
{
    return ReadRecipients(RecipientsRequest(messageId));
}

// The page of one message as the reads of its job land. The job, an action of the window that
// shows the page, joins them: it ends once every read has landed, the chain's follow-ups included,
// and a kill (the window's close, its session's end, the user's Cancel) gives up every read still
// out and runs no continuation of them afterwards.
struct MessagePage::Reading : std::enable_shared_from_this<MessagePage::Reading>
{
    MessagePage page;

    Entry& entry(int index) { return index < 0 ? page.m_message : page.m_earlier[std::size_t(index)]; }

    void failed(const QString& why)
    {
        if (page.m_whyNotRead.isEmpty())
            page.m_whyNotRead = why;
    }

    // Adds a read of the page to the job, applied in the order asked. The page takes the action
    // the read landed in before the job judges it: a read the user's Cancel gave up ends the job
    // unapplied, and the window still learns which action the Cancel ended.
    template <typename Value>
    void add(const std::shared_ptr<ActionJob>& job, Pending<Value> read, std::function<void(const Value&)> apply)
    {
        Promise<Value> noted;
        noted.setCancel(read.canceller());
        std::move(read).then(nullptr, [reading = shared_from_this(), noted](const Value& landed) {
            if (reading->page.m_action.id() == 0)
                reading->page.m_action = landed.action;
            noted.resolve(landed);
        });
        job->addInOrder<Value>(noted.pending(), std::move(apply));
    }

    // Whom the entry (-1: the message itself) went to: its To and Cc recipients, read together.
    void readAddressees(const std::shared_ptr<ActionJob>& job, int index)
    {
        const int messageId = entry(index).message.message_id();
        for (const qelt::data::Message_ufield field : {qelt::data::Message::TO, qelt::data::Message::CC}) {
            add<MessageUsers>(job, ReadMessageUsers(messageId, field),
                [reading = shared_from_this(), index, field](const MessageUsers& read) {
                    if (!read.whyNotRead.isEmpty())
                        reading->failed(read.whyNotRead);
                    MessageAddressees& addressees = reading->entry(index).addressees;
                    (field == qelt::data::Message::TO ? addressees.to : addressees.cc) = read.users;
                });
        }
    }

    // The earlier messages of the chain the message answers, then, as steps of the same job, whom
    // each of them went to.
    void readChain(const std::shared_ptr<ActionJob>& job, int parentId)
    {
        using Chain = Typed<qelt::data::SelectMessageReply>;
        qelt::data::SelectMessageRequest request;
        request.set_message_chain_id(parentId);
        add<Chain>(job, directexchange::send(request),
            [reading = shared_from_this(), weakJob = std::weak_ptr<ActionJob>(job)](const Chain& answer) {
                if (!answer.done())
                    reading->failed(answer.whyNotDone());
                directexchange::forEachListed(
                    answer,
                    [](const qelt::data::SelectMessageReply& reply) -> const auto& { return reply.message(); },
                    [](const qelt::data::Message& message) { return message.message_id(); },
                    "MessagePage: chain", [&reading](const qelt::data::Message& earlier) {
                        if (Viewable(earlier))
                            reading->page.m_earlier.push_back(Entry {earlier, {}});
                    });
                // The step that runs this holds the job.
                const std::shared_ptr<ActionJob> job = weakJob.lock();
                for (std::size_t index = 0; job && index < reading->page.m_earlier.size(); ++index)
                    reading->readAddressees(job, int(index));
            });
    }
};

void MessagePage::read(AbstractMainWindow* window, const qelt::data::Message& message, Parts parts,
    std::function<void(const MessagePage& page)> handOver)
{
    const auto reading = std::make_shared<Reading>();
    reading->page.m_parts = parts;
    reading->page.m_message.message = message;
    ActionJob::run(
        window,
        [reading, parts, parentId = message.message_parent_id()](const std::shared_ptr<ActionJob>& job) {
            if (parts != Parts::Earlier)
                reading->readAddressees(job, -1);
            // A message that answers none has no earlier messages to read.
            if (parts != Parts::Addressees && recordids::Valid(parentId))
                reading->readChain(job, parentId);
        },
        [reading, handOver = std::move(handOver)](const ActionJob::Result& result) {
            reading->page.m_cancelled = result.cancelled;
            if (handOver)
                handOver(reading->page);
        });
}

QPair<QString, QString> MessagePage::render(bool copy, bool text, bool pdf, bool print) const
{
    QString page;
    if (m_parts == Parts::Whole
        && MessageViewer::canDisplayMessage(m_message.message, copy, text, pdf, print))
        page = FormatMessageReplyContent(m_message.message, m_message.addressees);

    // What the message answers may show even when the message itself is left out.
    QString chain;
    for (const Entry& earlier : m_earlier) {
        if (!MessageViewer::canDisplayMessage(earlier.message, copy, text, pdf, print))
            continue;
        if (!chain.isEmpty())
            chain += QStringLiteral("<hr>");
        chain += FormatMessageReplyContent(earlier.message, earlier.addressees);
    }

    if (page.isEmpty())
        page = chain;
    else if (!chain.isEmpty())
        page += QStringLiteral("<hr>") + chain;
    // Every part of the page is UTF-8 text already (the wire format allows nothing else), so it is
    // kept as it is whatever character set a body's markup names.
    return qMakePair(page, chain);
}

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

QString FormatMessageReplyContent(const qelt::data::Message& message, const MessageAddressees& addressees)
{
    const MessageReader reader(message);
    const std::string from = Escaped(reader.senderDisplayNameAlphabetical());
    const std::string to = Escaped(FormatUserNames(addressees.to));
    const std::string created
        = LocalDate(message.has_message_creation_date(), message.message_creation_date());
    const std::string modified
        = LocalDate(message.has_message_modification_date(), message.message_modification_date());
    const std::string subject = Escaped(message.message_subject());

    std::string block;
    if (addressees.cc.user_size() > 0) {
        block = (boost::format("<b>From</b>: %1%<br><b>Created</b>: %2%<br><b>Modified</b>: %3%<br>"
                               "<b>Subject</b>: %4%<br><b>To</b>: %5%<br><b>Cc</b>: %6%<br>%7%")
            % from % created % modified % subject % to % Escaped(FormatUserNames(addressees.cc))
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
