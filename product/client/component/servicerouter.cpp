/*
 * Turns chosen bus traffic into audit texts, sent on as bus::AuditTextEvent, and passes the rest
 * along. Two tables pair an opcode with an audit code and a function that builds the matching log
 * event and returns its text. Replies are audited on the way down and then forwarded in every
 * case. Requests found in the request table exist only to be audited and end here; other requests
 * go on. The router keeps no state of its own between calls.
 */
#include "client/component/servicerouter.h"

#include "client/component/buscodes.h"

#include "gui/log/authenticateuserlogevent.h"
#include "gui/log/local/copydocumenttoclipboardlogevent.h"
#include "gui/log/local/copymessagetoclipboardlogevent.h"
#include "gui/log/operations/deletedocumentlogevent.h"
#include "gui/log/operations/deletefolderlogevent.h"
#include "gui/log/operations/deletemessagedocumentlogevent.h"
#include "gui/log/operations/deletemessagelogevent.h"
#include "gui/log/operations/deletemessageuserlogevent.h"
#include "gui/log/local/exportdocumenttopdffilelogevent.h"
#include "gui/log/local/exportdocumenttotextfilelogevent.h"
#include "gui/log/local/exportmessagetopdffilelogevent.h"
#include "gui/log/local/exportmessagetotextfilelogevent.h"
#include "gui/log/operations/insertdocumentkeylogevent.h"
#include "gui/log/operations/insertdocumentlogevent.h"
#include "gui/log/operations/insertfolderkeylogevent.h"
#include "gui/log/operations/insertfolderlogevent.h"
#include "gui/log/operations/insertmessagedocumentlogevent.h"
#include "gui/log/operations/insertmessagelogevent.h"
#include "gui/log/operations/insertmessageuserlogevent.h"
#include "gui/log/local/pastedocumentfromclipboardlogevent.h"
#include "gui/log/local/pastemessagefromclipboardlogevent.h"
#include "gui/log/local/printdocumentlogevent.h"
#include "gui/log/local/printmessagelogevent.h"
#include "gui/log/operations/selectdocumentlogevent.h"
#include "gui/log/operations/selectfolderlogevent.h"
#include "gui/log/operations/selectmessagelogevent.h"
#include "gui/log/operations/selectuserlogevent.h"
#include "gui/log/terminateusersessionlogevent.h"
#include "gui/log/operations/updatedocumentlogevent.h"
#include "gui/log/operations/updatefolderlogevent.h"
#include "gui/log/operations/updatemessagelogevent.h"

#include "opcode.h"

namespace {

using namespace common::opcode;

// Each audit event lives for one call: built on the stack, asked for its record, destroyed.
template <class Event>
std::string auditRequest(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    Event event(majorOpcode, minorOpcode, request, nullptr);
    return event();
}

// The reply form also hands the event both error codes and the reply, so the text can depend on
// how the operation ended.
template <class Event>
std::string auditReply(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
    common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply)
{
    Event event(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply, nullptr);
    return event();
}

// One row of the request table. The function pointer has the same signature for every event class,
// so a single loop can serve them all.
struct RequestAudit
{
    common::Opcode opcode;
    // Travels as the minor opcode of bus::AuditTextEvent, so it is what tells the listener which
    // kind of audit text it received.
    common::Evcode auditCode;
    std::string (*audit)(common::Opcode, common::Opcode, const std::string&);
};

struct ReplyAudit
{
    common::Opcode opcode;
    common::Evcode auditCode;
    std::string (*audit)(common::Opcode, common::Opcode, const std::string&, common::Ercode, common::Ercode,
        const std::string&);
};

// Local actions, audited from the request alone since no reply is awaited here. An opcode added to
// this table is no longer forwarded by receiveRequest, so an operation the server must carry out
// belongs in replyAudits instead.
const RequestAudit requestAudits[] = {
    {LogEventCopyDocumentToClipboard, -6, &auditRequest<CopyDocumentToClipboardLogEvent>},
    {LogEventCopyMessageToClipboard, -7, &auditRequest<CopyMessageToClipboardLogEvent>},
    {LogEventExportDocumentToPdfFile, -18, &auditRequest<ExportDocumentToPdfFileLogEvent>},
    {LogEventExportDocumentToTextFile, -19, &auditRequest<ExportDocumentToTextFileLogEvent>},
    {LogEventExportMessageToPdfFile, -20, &auditRequest<ExportMessageToPdfFileLogEvent>},
    {LogEventExportMessageToTextFile, -21, &auditRequest<ExportMessageToTextFileLogEvent>},
    {LogEventPasteDocumentFromClipboard, -33, &auditRequest<PasteDocumentFromClipboardLogEvent>},
    {LogEventPasteMessageFromClipboard, -34, &auditRequest<PasteMessageFromClipboardLogEvent>},
    {LogEventPrintDocument, -35, &auditRequest<PrintDocumentLogEvent>},
    {LogEventPrintMessage, -36, &auditRequest<PrintMessageLogEvent>},
};

// Operations audited once their outcome is known. A reply whose opcode has no row is still
// delivered, only without an audit text. Row order has no meaning, but an opcode must appear once,
// because the search stops at the first match.
const ReplyAudit replyAudits[] = {
    {AuthenticateUser, -2, &auditReply<AuthenticateUserLogEvent>},
    {TerminateSession, -45, &auditReply<TerminateUserSessionLogEvent>},
    {DeleteDocument, -8, &auditReply<DeleteDocumentLogEvent>},
    {DeleteFolder, -11, &auditReply<DeleteFolderLogEvent>},
    {DeleteMessageDocument, -14, &auditReply<DeleteMessageDocumentLogEvent>},
    {DeleteMessage, -15, &auditReply<DeleteMessageLogEvent>},
    {DeleteMessageUser, -16, &auditReply<DeleteMessageUserLogEvent>},
    {InsertDocumentKey, -23, &auditReply<InsertDocumentKeyLogEvent>},
    {InsertDocument, -22, &auditReply<InsertDocumentLogEvent>},
    {InsertFolderKey, -25, &auditReply<InsertFolderKeyLogEvent>},
    {InsertFolder, -24, &auditReply<InsertFolderLogEvent>},
    {InsertMessageDocument, -28, &auditReply<InsertMessageDocumentLogEvent>},
    {InsertMessage, -29, &auditReply<InsertMessageLogEvent>},
    {InsertMessageUser, -30, &auditReply<InsertMessageUserLogEvent>},
    {SelectDocument, -37, &auditReply<SelectDocumentLogEvent>},
    {SelectFolder, -39, &auditReply<SelectFolderLogEvent>},
    {SelectMessage, -43, &auditReply<SelectMessageLogEvent>},
    {SelectUser, -44, &auditReply<SelectUserLogEvent>},
    {UpdateDocument, -48, &auditReply<UpdateDocumentLogEvent>},
    {UpdateFolder, -52, &auditReply<UpdateFolderLogEvent>},
    {UpdateMessage, -60, &auditReply<UpdateMessageLogEvent>},
};

} // namespace

ServiceRouter::ServiceRouter(QObject* parent)
    : AbstractServiceRouter(parent)
{ }

ServiceRouter::~ServiceRouter() = default;

// The error codes are not tested here, so failures are audited as well as successes. A logon whose
// session could not be installed, for example, comes from the gateway with the pair 80 and 1, and
// that pair is what the log event gets. For an exchange the gateway started, the request is the
// one it sent: an UpdateMessage carries the new modification date.
void ServiceRouter::receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    for (const ReplyAudit& audit : replyAudits) {
        if (audit.opcode == majorOpcode) {
            const std::string text
                = audit.audit(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
            // For a DeleteFolder reply this emits AuditTextEvent with -11 and the text from
            // DeleteFolderLogEvent.
            emit deliverEvent(bus::AuditTextEvent, audit.auditCode, text);
            // Leaves only the loop: the reply itself must still be delivered below.
            break;
        }
    }
    // Emitted after the audit text, so the record of an operation goes out ahead of the reply that
    // others act on.
    emit deliverReply(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
}

void ServiceRouter::receiveRequest(
    common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request)
{
    for (const RequestAudit& audit : requestAudits) {
        if (audit.opcode == majorOpcode) {
            const std::string text = audit.audit(majorOpcode, minorOpcode, request);
            emit deliverEvent(bus::AuditTextEvent, audit.auditCode, text);
            // Ends the method, unlike the break in receiveReply: LogEventPrintMessage, for
            // example, yields its text under -36 and is never passed on as a request.
            return;
        }
    }
    // Reached only by opcodes without a row in requestAudits; they go on unchanged.
    emit deliverRequest(majorOpcode, minorOpcode, request);
}
