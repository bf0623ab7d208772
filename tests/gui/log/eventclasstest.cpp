/*
 * Runs the same checks over every audit event class in its tables: header, log priority, mask bits
 * and counters. Each class is one EventClass row, with a function that builds and calls the event,
 * functions that read its counters, and payloads it accepts. Rows come in two kinds: request
 * classes have a single counter and no outcome, reply classes count successes and failures apart.
 * An empty failureCount marks the first kind, and the tests branch on it. The counters outlive a
 * single test, so the tests compare them with a value read beforehand and not with fixed numbers.
 */
#include "auditfixture.h"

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

#include "deletedocumentrequest3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "deletemessagedocumentrequest3.pb.h"
#include "deletemessagerequest3.pb.h"
#include "deletemessageuserrequest3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "insertdocumentreply3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "insertfolderkeyrequest3.pb.h"
#include "insertfolderreply3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "insertmessagedocumentrequest3.pb.h"
#include "insertmessagereply3.pb.h"
#include "insertmessagerequest3.pb.h"
#include "insertmessageuserrequest3.pb.h"
#include "logeventcopydocumenttoclipboardrequest3.pb.h"
#include "logeventcopymessagetoclipboardrequest3.pb.h"
#include "logeventexportdocumenttopdffilerequest3.pb.h"
#include "logeventexportdocumenttotextfilerequest3.pb.h"
#include "logeventexportmessagetopdffilerequest3.pb.h"
#include "logeventexportmessagetotextfilerequest3.pb.h"
#include "logeventpastedocumentfromclipboardrequest3.pb.h"
#include "logeventpastemessagefromclipboardrequest3.pb.h"
#include "logeventprintdocumentrequest3.pb.h"
#include "logeventprintmessagerequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "updatedocumentrequest3.pb.h"
#include "updatefolderrequest3.pb.h"
#include "updatemessagerequest3.pb.h"

#include <ace/Log_Priority.h>

#include <gtest/gtest.h>

using namespace audit::test;

namespace {

// One audit event class with payloads it records, and what its record's header says.
struct EventClass
{
    // Becomes the test name suffix through className, so it must be unique and alphanumeric.
    std::string name;
    // Builds a fresh event on each call, which is why each call moves a counter.
    RunEvent run;
    std::function<unsigned int()> successCount; // the only counter of a request class
    std::function<unsigned int()> failureCount; // empty for a request class
    std::string request;
    std::string reply;
    // The id in the record's header, which is not the opcode the event is built with: DeleteFolder
    // has opcode 10 and class id 9.
    int classId;
    // Picks three things in the tests: the mask bits, the last header field and, through
    // priorityOf, the log priority.
    int severity;
    // The text expected under the English translation that the fixture installs.
    std::string englishName;
};

// The counter is wrapped in a lambda so that it is read when a test asks, not when the table is
// built. The "{}" after it leaves failureCount empty, which tells the tests that no outcome is to
// be expected.
template <class Event>
EventClass requestClass(
    std::string name, int opcode, int classId, int severity, std::string englishName, std::string request)
{
    return {std::move(name), requestEvent<Event>(opcode), [] { return Event::getCnt(); }, {},
        std::move(request), std::string(), classId, severity, std::move(englishName)};
}

// Takes the success and failure counters from the event class, so both functions are filled. The
// reply may be left out for classes that are recorded without reading one; the event then gets an
// empty string.
template <class Event>
EventClass replyClass(std::string name, int opcode, int classId, int severity, std::string englishName,
    std::string request, std::string reply = std::string())
{
    return {std::move(name), replyEvent<Event>(opcode), [] { return Event::getSuccessOutcomeCnt(); },
        [] { return Event::getFailureOutcomeCnt(); }, std::move(request), std::move(reply), classId, severity,
        std::move(englishName)};
}

// Works for any request type with a nested document and a size. The document gets both an id and a
// name, so the row can be run with the detail bit set and still give no warning.
template <class Request> std::string withDocument()
{
    return serialized<Request>([](auto& r) {
        r.mutable_document()->set_document_id(42);
        r.mutable_document()->set_document_name("Plan");
        r.set_size(100);
    });
}

// The counterpart for requests about a message, with the subject in the place of the name.
template <class Request> std::string withMessage()
{
    return serialized<Request>([](auto& r) {
        r.mutable_message()->set_message_id(8);
        r.mutable_message()->set_message_subject("Hello");
        r.set_size(100);
    });
}

// Fills the id and both name parts of the user nested in a document key or folder key request.
void fillUser(qelt::data::User& user)
{
    user.set_user_id(5);
    user.set_user_last_name("Doe");
    user.set_user_first_name("Jane");
}

// Local actions, which have no server reply. Their opcodes are negative and run from -12 down to
// -21, one for each row, while their class ids are positive.
std::vector<EventClass> requestClasses()
{
    namespace d = qelt::data;
    // The two paste events have severity 2 and the rest 7, so the rows need different mask bits
    // although both severities are logged as warnings.
    return {
        requestClass<CopyDocumentToClipboardLogEvent>("CopyDocumentToClipboard", -12, 4, 7,
            "copy document to clipboard", withDocument<d::LogEventCopyDocumentToClipboardRequest>()),
        requestClass<CopyMessageToClipboardLogEvent>("CopyMessageToClipboard", -13, 5, 7,
            "copy message to clipboard", withMessage<d::LogEventCopyMessageToClipboardRequest>()),
        requestClass<ExportDocumentToPdfFileLogEvent>("ExportDocumentToPdfFile", -14, 19, 7,
            "export document to pdf file", withDocument<d::LogEventExportDocumentToPdfFileRequest>()),
        requestClass<ExportDocumentToTextFileLogEvent>("ExportDocumentToTextFile", -15, 20, 7,
            "export document to text file", withDocument<d::LogEventExportDocumentToTextFileRequest>()),
        requestClass<ExportMessageToPdfFileLogEvent>("ExportMessageToPdfFile", -16, 21, 7,
            "export message to pdf file", withMessage<d::LogEventExportMessageToPdfFileRequest>()),
        requestClass<ExportMessageToTextFileLogEvent>("ExportMessageToTextFile", -17, 22, 7,
            "export message to text file", withMessage<d::LogEventExportMessageToTextFileRequest>()),
        requestClass<PasteDocumentFromClipboardLogEvent>("PasteDocumentFromClipboard", -18, 36, 2,
            "paste document from clipboard", withDocument<d::LogEventPasteDocumentFromClipboardRequest>()),
        requestClass<PasteMessageFromClipboardLogEvent>("PasteMessageFromClipboard", -19, 37, 2,
            "paste message from clipboard", withMessage<d::LogEventPasteMessageFromClipboardRequest>()),
        requestClass<PrintDocumentLogEvent>(
            "PrintDocument", -20, 38, 7, "print document", withDocument<d::LogEventPrintDocumentRequest>()),
        requestClass<PrintMessageLogEvent>(
            "PrintMessage", -21, 39, 7, "print message", withMessage<d::LogEventPrintMessageRequest>()),
    };
}

// Kept apart from requestClasses because the failure test can take these rows alone: it calls
// failureCount, which is filled here in every row.
std::vector<EventClass> replyClasses()
{
    namespace d = qelt::data;
    // Each row's payloads must be accepted with details on, since the header test allows no
    // warning. The insert rows for documents, folders and messages have no id in the request; it
    // comes with the reply. UpdateFolder gets by with an id and no name.
    return {
        replyClass<AuthenticateUserLogEvent>("AuthenticateUser", 3, 1, 4, "authenticate user", ""),
        replyClass<TerminateUserSessionLogEvent>(
            "TerminateUserSession", 4, 54, 4, "terminate user session", ""),

        replyClass<DeleteDocumentLogEvent>(
            "DeleteDocument", 7, 7, 5, "delete document", serialized<d::DeleteDocumentRequest>([](auto& r) {
                r.set_document_id(42);
                // Needed even in tests that set no detail bit: a delete request without a name is
                // refused whatever the mask.
                r.set_document_name("Plan");
            })),
        replyClass<DeleteFolderLogEvent>(
            "DeleteFolder", 10, 9, 5, "delete folder", serialized<d::DeleteFolderRequest>([](auto& r) {
                r.set_folder_id(12);
                r.set_folder_name("Reports");
            })),
        replyClass<DeleteMessageLogEvent>(
            "DeleteMessage", 15, 13, 5, "delete message", serialized<d::DeleteMessageRequest>([](auto& r) {
                r.set_message_id(8);
                r.set_message_subject("Hello");
            })),
        replyClass<DeleteMessageDocumentLogEvent>("DeleteMessageDocument", 13, 14, 5,
            "delete message document", serialized<d::DeleteMessageDocumentRequest>([](auto& r) {
                // Both ids are required; the event refuses a request that lacks either one.
                r.set_message_document_message_id(8);
                r.set_message_document_document_id(42);
            })),
        replyClass<DeleteMessageUserLogEvent>("DeleteMessageUser", 16, 16, 5, "delete message user",
            serialized<d::DeleteMessageUserRequest>([](auto& r) {
                r.set_message_user_message_id(8);
                r.set_message_user_user_id(5);
            })),

        replyClass<InsertDocumentLogEvent>("InsertDocument", 22, 24, 4, "insert document",
            serialized<d::InsertDocumentRequest>(
                [](auto& r) { r.mutable_document()->set_document_name("Plan"); }),
            serialized<d::InsertDocumentReply>([](auto& r) { r.set_document_id(42); })),
        replyClass<InsertDocumentKeyLogEvent>("InsertDocumentKey", 21, 25, 4, "insert document key",
            serialized<d::InsertDocumentKeyRequest>([](auto& r) {
                // The pointer refers to a message owned by the request, so filling it changes the
                // request and nothing has to be freed.
                d::DocumentKey* key = r.mutable_document_key();
                key->mutable_document_key_document()->set_document_id(42);
                key->mutable_document_key_document()->set_document_name("Plan");
                // fillUser takes a reference, hence the dereference of the nested user, which the
                // mutable accessor creates on first use.
                fillUser(*key->mutable_document_key_user());
            })),
        replyClass<InsertFolderLogEvent>("InsertFolder", 25, 26, 4, "insert folder",
            serialized<d::InsertFolderRequest>(
                [](auto& r) { r.mutable_folder()->set_folder_name("Reports"); }),
            serialized<d::InsertFolderReply>([](auto& r) { r.set_folder_id(12); })),
        replyClass<InsertFolderKeyLogEvent>("InsertFolderKey", 24, 27, 4, "insert folder key",
            serialized<d::InsertFolderKeyRequest>([](auto& r) {
                // Same shape as the document key above: the folder with id and name, then the user
                // it is for.
                d::FolderKey* key = r.mutable_folder_key();
                key->mutable_folder_key_folder()->set_folder_id(12);
                key->mutable_folder_key_folder()->set_folder_name("Reports");
                fillUser(*key->mutable_folder_key_user());
            })),
        replyClass<InsertMessageDocumentLogEvent>("InsertMessageDocument", 28, 31, 4,
            "insert message document", serialized<d::InsertMessageDocumentRequest>([](auto& r) {
                r.mutable_message_document()->set_message_document_message_id(8);
                r.mutable_message_document()->set_message_document_document_id(42);
            })),
        replyClass<InsertMessageLogEvent>("InsertMessage", 30, 30, 4, "insert message",
            serialized<d::InsertMessageRequest>(
                [](auto& r) { r.mutable_message()->set_message_subject("Hello"); }),
            serialized<d::InsertMessageReply>([](auto& r) { r.set_message_id(8); })),
        replyClass<InsertMessageUserLogEvent>("InsertMessageUser", 31, 33, 4, "insert message user",
            serialized<d::InsertMessageUserRequest>([](auto& r) {
                // The nested field of this request is called message, but what it holds is the
                // pair of message id and user id.
                r.mutable_message()->set_message_user_message_id(8);
                r.mutable_message()->set_message_user_user_id(5);
            })),

        replyClass<SelectDocumentLogEvent>("SelectDocument", 37, 41, 1, "select document", "",
            serialized<d::SelectDocumentReply>([](auto& r) { r.add_document()->set_document_id(42); })),
        replyClass<SelectFolderLogEvent>("SelectFolder", 40, 43, 1, "select folder", ""),
        replyClass<SelectMessageLogEvent>("SelectMessage", 46, 48, 1, "select message", ""),
        replyClass<SelectUserLogEvent>("SelectUser", 50, 52, 1, "select user", ""),

        replyClass<UpdateDocumentLogEvent>(
            "UpdateDocument", 53, 56, 4, "update document", serialized<d::UpdateDocumentRequest>([](auto& r) {
                r.mutable_document()->set_document_id(42);
                r.mutable_document()->set_document_name("Plan");
            })),
        replyClass<UpdateFolderLogEvent>("UpdateFolder", 56, 58, 4, "update folder",
            serialized<d::UpdateFolderRequest>([](auto& r) { r.mutable_folder()->set_folder_id(12); })),
        replyClass<UpdateMessageLogEvent>(
            "UpdateMessage", 61, 62, 4, "update message", serialized<d::UpdateMessageRequest>([](auto& r) {
                r.mutable_message()->set_message_id(8);
                r.mutable_message()->set_message_subject("Hello");
            })),
    };
}

// The mapping does not rise steadily with the number: severity 2 is logged as a warning, while the
// higher 4 is a notice. A class moved to another severity may thus change its log priority in
// either direction.
int priorityOf(int severity)
{
    switch (severity) {
    case 1:
    case 4:
        return LM_NOTICE;
    case 2:
    case 5:
    case 7:
    case 9:
        return LM_WARNING;
    default:
        return LM_ERROR;
    }
}

// Joins both tables for the tests that hold for every class: 10 request rows and 21 reply rows, 31
// in all.
std::vector<EventClass> eventClasses()
{
    std::vector<EventClass> classes = requestClasses();
    // The non-const reference lets each row be moved out of the temporary vector, which lives
    // until the loop ends.
    for (EventClass& c : replyClasses())
        classes.push_back(std::move(c));
    return classes;
}

std::string className(const ::testing::TestParamInfo<EventClass>& info)
{
    return info.param.name;
}

// Lets GoogleTest show the class name for a failing row; a struct without a printer is shown as
// raw bytes.
void PrintTo(const EventClass& c, std::ostream* os)
{
    *os << c.name;
}

// Takes its rows from eventClasses, so its tests must cope with an empty failureCount.
class EventClassTest : public AuditTest, public ::testing::WithParamInterface<EventClass>
{
};

// A suite of its own, so that the failure test gets reply rows alone. Deriving from EventClassTest
// brings the parameter access but does not run that suite's tests a second time.
class ReplyClassTest : public EventClassTest
{
};

} // namespace

TEST_P(EventClassTest, WritesItsHeaderAtThePriorityOfItsSeverity)
{
    const EventClass& c = GetParam();
    // With details on, the event reads its payload to the full, so a row whose payload lacks
    // something shows up as a warning below.
    setMask(recordBit(c.severity) | detailBit(c.severity));
    // Must be read before run, which builds the event and so moves the counter.
    const unsigned int before = c.successCount();
    const std::string line = c.run(0, c.request, c.reply);

    const CefRecord record = parseCef(line);
    EXPECT_TRUE(record.wellFormed) << line;
    // The first field is "CEF:0" because parseCef checks for the prefix but leaves it in place.
    // Comparing whole vectors also catches a missing field.
    const std::vector<std::string> header = {"CEF:0", "Talvessa", "TalvessaClient", "1.0.0",
        std::to_string(c.classId), c.englishName, std::to_string(c.severity)};
    EXPECT_EQ(record.header, header) << line;
    // The log must hold the returned line itself, once, at the expected priority; the count below
    // then rules out a further line at another priority.
    EXPECT_EQ(aceLines(priorityOf(c.severity)), QStringList {QString::fromStdString(line)});
    EXPECT_EQ(aceLines().size(), 1);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join('\n').toStdString();
    EXPECT_EQ(c.successCount(), before + 1);
    // Asserts rather than expects, because at() in the next check would throw if the key were
    // missing.
    ASSERT_EQ(record.extension.count("cnt"), 1u) << line;
    // The record carries the counter with this event included: if 6 were counted before, the line
    // says cnt=7.
    EXPECT_EQ(record.extension.at("cnt"), std::to_string(before + 1));
    // A reply class must state its outcome. A request class has none to state, and there even the
    // key must be absent.
    if (c.failureCount)
        EXPECT_EQ(record.extension.at("outcome"), "success");
    else
        EXPECT_EQ(record.extension.count("outcome"), 0u);
}

TEST_P(EventClassTest, OnlyTheRecordBitOfItsSeverityRecordsIt)
{
    const EventClass& c = GetParam();
    const unsigned int before = c.successCount();
    // Four masks that must all keep the event out: nothing, the record bit of severity 0, which no
    // row has, every bit but its own, and its detail bit alone. For severity 5 the last two are
    // -33 and 32768. The detail bit adds to a record but does not cause one.
    for (const int mask : {0, 1, -1 & ~recordBit(c.severity), detailBit(c.severity)}) {
        SCOPED_TRACE(mask);
        setMask(mask);
        EXPECT_EQ(c.run(0, c.request, c.reply), "");
    }
    EXPECT_TRUE(aceLines().isEmpty());
    // Events count even when the mask keeps them out, one for each of the four runs. The cnt
    // values in a log can therefore have gaps.
    EXPECT_EQ(c.successCount(), before + 4);
}

TEST_P(ReplyClassTest, FailedReplyIsRecordedFromTheFailureCounter)
{
    const EventClass& c = GetParam();
    // The detail bit is left out: outcome, reason and counter must be there without it.
    setMask(recordBit(c.severity));
    // Both counters are read first, so the test can show that a failure moves one and leaves the
    // other alone.
    const unsigned int successes = c.successCount();
    const unsigned int failures = c.failureCount();
    // Error code 44 stands for any nonzero result and must come back as the reason. The record is
    // not const because operator[] below may insert; a missing key then reads as an empty string
    // and fails the comparison instead of throwing.
    CefRecord record = parseCef(c.run(44, c.request, c.reply));
    EXPECT_EQ(record.extension["outcome"], "failure");
    EXPECT_EQ(record.extension["reason"], "44");
    // The number shown is taken from the failure counter. With 20 successes and 2 failures before,
    // the record must say cnt=3, not 21.
    EXPECT_EQ(record.extension["cnt"], std::to_string(failures + 1));
    EXPECT_EQ(c.successCount(), successes);
    EXPECT_EQ(c.failureCount(), failures + 1);
}

// Both instantiations can use the prefix Audit and the same row names, since the suite name tells
// the tests apart.
INSTANTIATE_TEST_SUITE_P(Audit, EventClassTest, ::testing::ValuesIn(eventClasses()), className);
// Request rows must stay out of this list: calling their empty failureCount would throw
// std::bad_function_call.
INSTANTIATE_TEST_SUITE_P(Audit, ReplyClassTest, ::testing::ValuesIn(replyClasses()), className);
