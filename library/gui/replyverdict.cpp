/*
 * Works out from an error pair and a payload whether a request was done, refused, never sent or
 * left in doubt. Both judge() overloads end in judgeParsed(), which settles the client's own
 * failures first, then refusing pairs, and looks into the message only for the pair (0, 0). The
 * operation table gives the message type for an opcode, and reflection finds its fields by name,
 * so no reply type needs code of its own. parse() can do the parsing beforehand; its result, even
 * null, goes to the second judge().
 */
#include "replyverdict.h"

#include "operation.h"
#include "sqldiagrec3.pb.h"
#include "sqlstate.h"
#include "gui/replyreason.h"

#include <QCoreApplication>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include <cstring>

namespace replyverdict {

namespace {

const google::protobuf::FieldDescriptor* field(const google::protobuf::Message& reply, const char* name)
{
    return reply.GetDescriptor()->FindFieldByName(name);
}

// Affects only the wording of a reason. An operation whose name begins with none of the tested
// words counts as Write here while writes() says false, so neither can stand in for the other.
replyreason::Action actionOf(common::Opcode majorOpcode)
{
    const common::Operation* operation = common::findOperation(majorOpcode);
    if (!operation || majorOpcode <= 0)
        return replyreason::Action::Write;
    if (std::strncmp(operation->name, "Delete", 6) == 0)
        return replyreason::Action::Delete;
    if (std::strncmp(operation->name, "Select", 6) == 0)
        return replyreason::Action::Read;
    return replyreason::Action::Write;
}

} // namespace

bool writes(common::Opcode majorOpcode)
{
    const common::Operation* operation = common::findOperation(majorOpcode);
    if (!operation || majorOpcode <= 0)
        return false;
    // The compared length of 6 fits all three words; a kind of another length would need its own.
    for (const char* kind : {"Insert", "Update", "Delete"}) {
        if (std::strncmp(operation->name, kind, 6) == 0)
            return true;
    }
    return false;
}

namespace {

const google::protobuf::Message* replyPrototype(common::Opcode majorOpcode)
{
    const common::Operation* operation = common::findOperation(majorOpcode);
    if (!operation || !operation->reply)
        return nullptr;
    // The factory owns this shared prototype: it must not be deleted or filled, which is why
    // parseAs() works on a New() copy.
    return google::protobuf::MessageFactory::generated_factory()->GetPrototype(operation->reply);
}

std::shared_ptr<google::protobuf::Message> parseAs(
    const google::protobuf::Message& prototype, const std::string& payload)
{
    std::shared_ptr<google::protobuf::Message> reply(prototype.New());
    if (!reply->ParseFromString(payload))
        return nullptr;
    return reply;
}

// parsed: the reply parsed where it was received, or null to parse it here.
Judged judgeParsed(common::Opcode majorOpcode, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& payload, const std::shared_ptr<google::protobuf::Message>* parsed)
{
    const replyreason::Action action = actionOf(majorOpcode);
    Judged judged;
    if (majorErcode == common::noreply::Major)
        judged.received = minorErcode == common::noreply::TooLarge ? Received::TooLarge : Received::None;
    // Must come before the test of Major alone, which would report a request that may have left as
    // NotSent.
    if (common::noreply::outcomeUnknown(majorErcode, minorErcode)) {
        // Only a write can have changed something nobody knows of; a read that got no usable
        // reply just did not happen.
        judged.verdict = writes(majorOpcode) ? Verdict::Unknown : Verdict::Refused;
        judged.why = replyreason::reason(majorErcode, minorErcode, nullptr, action);
        judged.cancelled
            = judged.verdict == Verdict::Refused && common::noreply::cancelled(majorErcode, minorErcode);
        return judged;
    }
    if (majorErcode == common::noreply::Major) {
        judged.verdict = Verdict::NotSent;
        judged.why = replyreason::reason(majorErcode, minorErcode, nullptr, action);
        judged.cancelled = common::noreply::cancelled(majorErcode, minorErcode);
        return judged;
    }
    if (majorErcode != 0 || minorErcode != 0) {
        judged.verdict = Verdict::Refused;
        judged.why = replyreason::reason(majorErcode, minorErcode, nullptr, action);
        return judged;
    }
    const google::protobuf::Message* prototype = replyPrototype(majorOpcode);
    if (!prototype) {
        judged.verdict = Verdict::Done;
        return judged;
    }
    // There are two kinds of null: a null `parsed` asks for parsing here, while a pointer to a
    // null message means that parsing already failed, which ends as unreadable without a second
    // try.
    std::shared_ptr<google::protobuf::Message> reply = parsed ? *parsed : parseAs(*prototype, payload);
    // A generated type has one descriptor, so comparing the pointers catches a message that was
    // parsed for another operation.
    if (!reply || reply->GetDescriptor() != prototype->GetDescriptor()) {
        judged.verdict = Verdict::Refused;
        judged.why = replyreason::unreadableReply();
        return judged;
    }
    judged.reply = reply;
    const google::protobuf::FieldDescriptor* diagnosticField = field(*reply, "sql_diag_rec");
    const google::protobuf::FieldDescriptor* returnCodeField = field(*reply, "return_code");
    const google::protobuf::Reflection* reflection = reply->GetReflection();
    qelt::data::SQLDiagRec diagnostic;
    // Reflection aborts on a field of the wrong kind, hence the type test. Without the field the
    // diagnostic stays empty and counts as holding no SQLSTATE.
    if (diagnosticField && diagnosticField->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE)
        diagnostic.CopyFrom(reflection->GetMessage(*reply, diagnosticField));
    const bool noState = diagnostic.sqlc() == common::sqlstate::Success;
    // A reply without an int32 return_code is judged by its diagnostic alone. With one, 0 is
    // refused even when there is no SQLSTATE, while 1 or -1 passes.
    const bool returned = !returnCodeField
        || returnCodeField->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_INT32
        || reflection->GetInt32(*reply, returnCodeField) != 0;
    if (noState && returned) {
        judged.verdict = Verdict::Done;
        return judged;
    }
    judged.verdict = Verdict::Refused;
    judged.why = replyreason::reason(0, 0, &diagnostic, action);
    judged.state = diagnostic.sqlc();
    judged.recordGone = replyreason::saysGone(diagnostic);
    return judged;
}

} // namespace

Judged judge(common::Opcode majorOpcode, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    return judgeParsed(majorOpcode, majorErcode, minorErcode, reply, nullptr);
}

Judged judge(common::Opcode majorOpcode, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply, std::shared_ptr<google::protobuf::Message> parsed)
{
    return judgeParsed(majorOpcode, majorErcode, minorErcode, reply, &parsed);
}

std::shared_ptr<google::protobuf::Message> parse(common::Opcode majorOpcode, const std::string& reply)
{
    const google::protobuf::Message* prototype = replyPrototype(majorOpcode);
    return prototype ? parseAs(*prototype, reply) : nullptr;
}

std::optional<common::Ercode> logonOutcome(common::Ercode majorErcode, const Judged& judged)
{
    // A refused logon still passes this test: with the major code 63 the verdict is Refused but
    // received stays Usable, so 63 is returned.
    if (judged.received != Received::Usable)
        return std::nullopt;
    return majorErcode;
}

QString toldAs(Verdict verdict, const QString& text)
{
    return verdict == Verdict::Unknown ? QCoreApplication::translate("Linguist", "OutcomeUnknownWarning")
                                       : text;
}

} // namespace replyverdict
