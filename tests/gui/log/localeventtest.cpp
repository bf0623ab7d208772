/*
 * Checks the events for actions done on the local machine: copying, exporting, pasting and
 * printing documents and messages. A table describes how the ten actions differ, and one loop
 * turns each row into the same set of cases for the parameterized EventKeysTest, with labels,
 * warnings and mask bits taken from the row. The two remaining tests use the events directly to
 * check which severity records which action and that an event is counted even when the mask keeps
 * it out of the log.
 */
#include "auditfixture.h"

#include "gui/log/local/copydocumenttoclipboardlogevent.h"
#include "gui/log/local/copymessagetoclipboardlogevent.h"
#include "gui/log/local/exportdocumenttopdffilelogevent.h"
#include "gui/log/local/exportdocumenttotextfilelogevent.h"
#include "gui/log/local/exportmessagetopdffilelogevent.h"
#include "gui/log/local/exportmessagetotextfilelogevent.h"
#include "gui/log/local/pastedocumentfromclipboardlogevent.h"
#include "gui/log/local/pastemessagefromclipboardlogevent.h"
#include "gui/log/local/printdocumentlogevent.h"
#include "gui/log/local/printmessagelogevent.h"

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

#include <gtest/gtest.h>

#include <climits>

using namespace audit::test;

namespace {

// The document or message a local request carries; an unset optional leaves its field out.
struct ActionObject
{
    // When false, id and name are dropped even if they hold values. The size belongs to the
    // request itself and is still sent.
    bool present = true;
    std::optional<int> id;
    std::optional<std::string> name;
    std::optional<int> size;
};

using BuildRequest = std::function<std::string(const ActionObject&)>;

// Returns a function that hides the concrete request type, so that rows with different protobuf
// classes fit into one table. The Request type needs a document field and a size field.
template <class Request> BuildRequest documentRequest()
{
    return [](const ActionObject& object) {
        Request request;
        if (object.present) {
            qelt::data::Document* document = request.mutable_document();
            if (object.id)
                document->set_document_id(*object.id);
            if (object.name)
                document->set_document_name(*object.name);
        }
        if (object.size)
            request.set_size(*object.size);
        return request.SerializeAsString();
    };
}

// The counterpart for requests that carry a message. The object's name is stored as the message
// subject, which is why the expected label and warning change with it.
template <class Request> BuildRequest messageRequest()
{
    return [](const ActionObject& object) {
        Request request;
        if (object.present) {
            qelt::data::Message* message = request.mutable_message();
            if (object.id)
                message->set_message_id(*object.id);
            if (object.name)
                message->set_message_subject(*object.name);
        }
        if (object.size)
            request.set_size(*object.size);
        return request.SerializeAsString();
    };
}

// One row per action. The severity selects the mask bits under which the event is recorded, and
// the message flag selects the labels and warnings. The direction and sizeKey describe the data
// flow expected with details: "1" with "out" or "0" with "in".
struct LocalAction
{
    std::string name;
    RunEvent run;
    BuildRequest build;
    bool message;
    int severity;
    // True if a missing name refuses the event. When false, the record is written without the name
    // keys.
    bool nameRequired;
    std::string direction;
    std::string sizeKey;
};

// Two groups stand out. The pastes have severity 2 and count incoming data, while the other
// actions have severity 7 and count outgoing data. The two copy actions are the ones that tolerate
// a missing name.
std::vector<LocalAction> localActions()
{
    return {
        {"CopyDocument", requestEvent<CopyDocumentToClipboardLogEvent>(-12),
            documentRequest<qelt::data::LogEventCopyDocumentToClipboardRequest>(), false, 7, false, "1",
            "out"},
        {"CopyMessage", requestEvent<CopyMessageToClipboardLogEvent>(-13),
            messageRequest<qelt::data::LogEventCopyMessageToClipboardRequest>(), true, 7, false, "1", "out"},
        {"ExportDocumentToPdf", requestEvent<ExportDocumentToPdfFileLogEvent>(-14),
            documentRequest<qelt::data::LogEventExportDocumentToPdfFileRequest>(), false, 7, true, "1",
            "out"},
        {"ExportDocumentToText", requestEvent<ExportDocumentToTextFileLogEvent>(-15),
            documentRequest<qelt::data::LogEventExportDocumentToTextFileRequest>(), false, 7, true, "1",
            "out"},
        {"ExportMessageToPdf", requestEvent<ExportMessageToPdfFileLogEvent>(-16),
            messageRequest<qelt::data::LogEventExportMessageToPdfFileRequest>(), true, 7, true, "1", "out"},
        {"ExportMessageToText", requestEvent<ExportMessageToTextFileLogEvent>(-17),
            messageRequest<qelt::data::LogEventExportMessageToTextFileRequest>(), true, 7, true, "1", "out"},
        {"PasteDocument", requestEvent<PasteDocumentFromClipboardLogEvent>(-18),
            documentRequest<qelt::data::LogEventPasteDocumentFromClipboardRequest>(), false, 2, true, "0",
            "in"},
        {"PasteMessage", requestEvent<PasteMessageFromClipboardLogEvent>(-19),
            messageRequest<qelt::data::LogEventPasteMessageFromClipboardRequest>(), true, 2, true, "0", "in"},
        {"PrintDocument", requestEvent<PrintDocumentLogEvent>(-20),
            documentRequest<qelt::data::LogEventPrintDocumentRequest>(), false, 7, true, "1", "out"},
        {"PrintMessage", requestEvent<PrintMessageLogEvent>(-21),
            messageRequest<qelt::data::LogEventPrintMessageRequest>(), true, 7, true, "1", "out"},
    };
}

std::vector<KeysCase> localCases()
{
    std::vector<KeysCase> cases;
    for (const LocalAction& a : localActions()) {
        const int all = recordBit(a.severity) | detailBit(a.severity);
        const int plain = recordBit(a.severity);
        const std::string object = a.message ? "message" : "document";
        const std::string idLabel = a.message ? "messageId" : "documentId";
        const std::string nameLabel = a.message ? "messageSubject" : "documentName";
        const std::string badName = a.message ? "Bad message subject!" : "Bad document name!";
        // An empty size stands for a record without details and leaves out both the direction and
        // the size key. For CopyDocument, keys("42", "Q3 plan", "12") gives cn1 = 42,
        // deviceDirection = 1, out = 12 and cs1 = Q3 plan, plus the two labels.
        const auto keys
            = [&](const std::string& id, std::optional<std::string> name, const std::string& size) {
                  std::map<std::string, std::string> k = {{"cn1", id}, {"cn1Label", idLabel}};
                  if (!size.empty()) {
                      k["deviceDirection"] = a.direction;
                      k[a.sizeKey] = size;
                  }
                  if (name) {
                      k["cs1"] = *name;
                      k["cs1Label"] = nameLabel;
                  }
                  return k;
              };
        // The presence of expected keys decides the kind of case. With a value the warning is
        // ignored, and with nullopt the event must be refused with that warning.
        const auto add = [&](const std::string& suffix, int mask, const ActionObject& o,
                             std::optional<std::map<std::string, std::string>> expected,
                             const std::string& warning) {
            if (expected)
                cases.push_back(recorded(a.name + "_" + suffix, a.run, mask, a.build(o), "", *expected));
            else
                cases.push_back(refused(a.name + "_" + suffix, a.run, mask, a.build(o), "", warning));
        };

        add("WithDetails", all, {true, 42, "Q3 plan", 12}, keys("42", "Q3 plan", "12"), "");
        add("WithoutDetails", plain, {true, 42, "Q3 plan", 12}, keys("42", std::nullopt, ""), "");
        // An empty name is accepted but not logged, so just the cs1 pair goes missing while the
        // size stays.
        add("EmptyName", all, {true, 42, "", 12}, keys("42", std::nullopt, "12"), "");
        // The equals sign is expected with a backslash before it, since it separates keys from
        // values in the log line. Negative ids and sizes pass through unchanged, so INT_MIN is not
        // refused merely for being below zero.
        add("EscapedNameNegativeSize", all, {true, -5, "a=b", -3}, keys("-5", "a\\=b", "-3"), "");
        // A size that was not set is still logged, as 0.
        add("SizeUnset", all, {true, 42, "x", std::nullopt}, keys("42", "x", "0"), "");
        add("IdZero", plain, {true, 0, "x", 1}, keys("0", std::nullopt, ""), "");
        // The required name is tested under the plain mask to show that it is checked even when it
        // would not be logged. For copies the full mask is used, because only there would the name
        // keys have been expected.
        if (a.nameRequired)
            add("NameAbsent", plain, {true, 42, std::nullopt, 12}, std::nullopt, badName);
        else
            add("NameAbsent", all, {true, 42, std::nullopt, 12}, keys("42", std::nullopt, "12"), "");
        add("ObjectAbsent", all, {false, 42, "x", 1}, std::nullopt,
            a.message ? "Bad message!" : "Bad document!");
        add("IdAbsent", all, {true, std::nullopt, "x", 1}, std::nullopt,
            a.message ? "Bad message id!" : "Bad document id!");
        add("NullId", all, {true, INT_MIN, "x", 1}, std::nullopt,
            a.message ? "Invalid message id!" : "Invalid document id!");
        // Bypasses the helper, which would build a proper request from an ActionObject, because
        // this case needs bytes that do not parse.
        cases.push_back(
            refused(a.name + "_Unparsable", a.run, all, Unparsable, "", "ParseFromString failed!"));
    }
    return cases;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(LocalAction, EventKeysTest, ::testing::ValuesIn(localCases()), keysCaseName);

// Runs every action under two masks with one bit set in each: 4 is bit 2 and 128 is bit 7. An
// action must write a line under the mask of its own severity and stay silent under the other.
TEST_F(AuditTest, SeverityTwoRecordsOnlyPastesAndSevenTheRest)
{
    for (const LocalAction& a : localActions()) {
        SCOPED_TRACE(a.name);
        const std::string request = a.build({true, 42, "x", 1});
        setMask(4);
        EXPECT_EQ(a.run(0, request, "").empty(), a.severity != 2);
        setMask(128);
        EXPECT_EQ(a.run(0, request, "").empty(), a.severity != 7);
    }
}

TEST_F(AuditTest, LocalActionsAreCountedWhetherOrNotWritten)
{
    // The request holds just an id, which is enough here because a copy does not require a name.
    const std::string request = serialized<qelt::data::LogEventCopyDocumentToClipboardRequest>(
        [](auto& r) { r.mutable_document()->set_document_id(3); });
    // The count is static and may already have been raised by other tests, so the expectations are
    // relative to it.
    const unsigned int before = CopyDocumentToClipboardLogEvent::getCnt();
    setMask(0);
    EXPECT_EQ(CopyDocumentToClipboardLogEvent(-12, 1, request)(), "");
    setMask(recordBit(7));
    const CefRecord record = parseCef(CopyDocumentToClipboardLogEvent(-12, 1, request)());
    // The silent first call has used up one number, so the first line written carries before + 2.
    // If before is 5, the log shows 7, and the gap reveals an event that was not recorded.
    EXPECT_EQ(record.extension.at("cnt"), std::to_string(before + 2));
    EXPECT_EQ(record.extension.count("outcome"), 0u);
    EXPECT_EQ(CopyDocumentToClipboardLogEvent::getCnt(), before + 2);
}
