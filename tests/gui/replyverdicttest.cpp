// The one judge of a reply: its operation's reply message says what "done" means, the client's
// own pairs say that no usable reply came, and nothing is decided from the text a window shows.

#include "gui/replyverdict.h"

#include "shippedtranslation.h"

#include "deletedocumentreply3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "sqldiagrec3.pb.h"
#include "sqlstate.h"
#include "updatedocumentreply3.pb.h"

#include "opcode.h"

#include <google/protobuf/message.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

using replyverdict::Verdict;
namespace op = common::opcode;

std::string updated(int returnCode, const char* state = "00000")
{
    qelt::data::UpdateDocumentReply reply;
    reply.set_return_code(returnCode);
    reply.mutable_sql_diag_rec()->set_sqlc(common::sqlstate::pack(state).value_or(0));
    return reply.SerializeAsString();
}

std::string listed(const char* state)
{
    qelt::data::SelectDocumentReply reply;
    reply.mutable_sql_diag_rec()->set_sqlc(common::sqlstate::pack(state).value_or(0));
    return reply.SerializeAsString();
}

std::string deleted(int returnCode, const char* state = "00000")
{
    qelt::data::DeleteDocumentReply reply;
    reply.set_return_code(returnCode);
    reply.mutable_sql_diag_rec()->set_sqlc(common::sqlstate::pack(state).value_or(0));
    return reply.SerializeAsString();
}

TEST(ReplyVerdict, JudgesEveryReplyByItsPairItsParseAndItsDiagnostic)
{
    talvessa::test::ShippedTranslation translation;
    const QString unknownWrite = QStringLiteral(
        "Your request went out, but no reply came: the change may or may not have been made. The window "
        "reads it back when the server next answers.");
    const struct
    {
        const char* name;
        int opcode;
        int major;
        int minor;
        std::string reply;
        Verdict verdict;
        QString why;
        bool recordGone;
        // The refusal's SQLSTATE, which a window that says more of one refusal decides on.
        const char* state = "00000";
        replyverdict::Received received = replyverdict::Received::Usable;
    } cases[] = {
        {"write carried out", op::UpdateDocument, 0, 0, updated(1), Verdict::Done, QString(), false},
        {"write with return code 0", op::UpdateDocument, 0, 0, updated(0), Verdict::Refused,
            "The server did not carry it out.", false},
        {"write refused by its diagnostic", op::UpdateDocument, 0, 0, updated(0, "42501"), Verdict::Refused,
            "You are not allowed to do this.", false, "42501"},
        // A refusal is a refusal whatever the return code says.
        {"write with a return code and a state", op::UpdateDocument, 0, 0, updated(1, "42501"),
            Verdict::Refused, "You are not allowed to do this.", false, "42501"},
        {"write of a record that is gone", op::UpdateDocument, 0, 0, updated(0, "02000"), Verdict::Refused,
            "It no longer exists.", true, "02000"},
        {"delete of a record that is gone", op::DeleteDocument, 0, 0, deleted(0, "02000"), Verdict::Refused,
            "It no longer exists.", true, "02000"},
        {"server's error pair", op::UpdateDocument, 9, 2, std::string(), Verdict::Refused,
            "The server refused the request: proto parse from string error (error 9, 2).", false},
        {"write that left without a reply", op::UpdateDocument, -1, 2, std::string(), Verdict::Unknown,
            unknownWrite, false, "00000", replyverdict::Received::None},
        {"write whose reply was too large", op::UpdateDocument, -1, 3, std::string(), Verdict::Unknown,
            "The server's reply was too large: the change may or may not have been made. The window reads "
            "it back when the server next answers.",
            false, "00000", replyverdict::Received::TooLarge},
        {"write that never left", op::UpdateDocument, -1, 1, std::string(), Verdict::NotSent,
            "No reply was received from the server.", false, "00000", replyverdict::Received::None},
        {"reply that does not parse", op::UpdateDocument, 0, 0, std::string("\xff\xff\xff", 3),
            Verdict::Refused, "The server's reply could not be read.", false},
        {"listing", op::SelectDocument, 0, 0, listed("00000"), Verdict::Done, QString(), false},
        {"listing refused", op::SelectDocument, 0, 0, listed("42501"), Verdict::Refused,
            "You are not allowed to do this.", false, "42501"},
        // A read that got no usable reply changed nothing: it just did not happen.
        {"read that left without a reply", op::SelectDocument, -1, 2, std::string(), Verdict::Refused,
            "No reply was received from the server.", false, "00000", replyverdict::Received::None},
        {"read whose reply was too large", op::SelectDocument, -1, 3, std::string(), Verdict::Refused,
            "The server's reply was too large.", false, "00000", replyverdict::Received::TooLarge},
        // The user's Cancel gave the request up: said so, not blamed on the server; a write that
        // had left may still have been carried out.
        {"read cancelled before it left", op::SelectDocument, -1, 4, std::string(), Verdict::NotSent,
            "Cancelled before the server answered.", false, "00000", replyverdict::Received::None},
        {"read cancelled after it left", op::SelectDocument, -1, 5, std::string(), Verdict::Refused,
            "Cancelled before the server answered.", false, "00000", replyverdict::Received::None},
        {"write cancelled before it left", op::UpdateDocument, -1, 4, std::string(), Verdict::NotSent,
            "Cancelled before the server answered.", false, "00000", replyverdict::Received::None},
        {"write given up after it left", op::UpdateDocument, -1, 5, std::string(), Verdict::Unknown,
            unknownWrite, false, "00000", replyverdict::Received::None},
        // An operation without a reply message is done by its pair alone.
        {"delete without a reply message", op::DeleteFolderKey, 0, 0, std::string(), Verdict::Done, QString(),
            false},
        {"delete without a reply message refused", op::DeleteFolderKey, 9, 2, std::string(), Verdict::Refused,
            "The server refused the request: proto parse from string error (error 9, 2).", false},
    };
    // Parsed by the judge, or where it was received (parse(), off the GUI thread): one verdict.
    const struct
    {
        const char* name;
        std::function<replyverdict::Judged(int, int, int, const std::string&)> judge;
    } ways[] = {
        {"parsed by the judge",
            [](int opcode, int major, int minor, const std::string& reply) {
                return replyverdict::judge(opcode, major, minor, reply);
            }},
        {"parsed where it was received",
            [](int opcode, int major, int minor, const std::string& reply) {
                return replyverdict::judge(opcode, major, minor, reply, replyverdict::parse(opcode, reply));
            }},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(way.name);
            SCOPED_TRACE(c.name);
            const replyverdict::Judged judged = way.judge(c.opcode, c.major, c.minor, c.reply);
            EXPECT_EQ(judged.verdict, c.verdict);
            EXPECT_EQ(judged.why, c.why);
            EXPECT_EQ(judged.recordGone, c.recordGone);
            EXPECT_EQ(judged.state, common::sqlstate::pack(c.state).value_or(-1));
            EXPECT_EQ(judged.received, c.received);
            // A reply that parsed is handed on as its operation's message.
            const bool parses = c.major == 0 && c.minor == 0 && c.opcode != op::DeleteFolderKey
                && std::string(c.name) != "reply that does not parse";
            EXPECT_EQ(judged.reply != nullptr, parses);
        }
    }
}

// A logon tells its outcomes by its own codes, which travel in its pair; a pair of the client's
// own is no outcome of the logon but the judge's "no usable reply", whatever a header said.
TEST(ReplyVerdict, ALogonOutcomeIsReadOnlyFromAReplyThatCame)
{
    const struct
    {
        const char* name;
        int major;
        int minor;
        std::optional<common::Ercode> outcome;
    } cases[] = {
        {"granted", 0, 0, 0},
        {"wrong password", 63, 1, 63},
        {"session not installed", 80, 1, 80},
        {"no reply", -1, 2, std::nullopt},
        {"never left", -1, 1, std::nullopt},
        {"reply too large", -1, 3, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const replyverdict::Judged judged
            = replyverdict::judge(op::AuthenticateUser, c.major, c.minor, std::string());
        EXPECT_EQ(replyverdict::logonOutcome(c.major, judged), c.outcome);
    }
}

// A reply parsed where it was received is kept only as its own operation's reply message: the
// answer of a request sent by its type reads it as that message, so one parsed as another is a
// reply that could not be read, and none is handed on.
TEST(ReplyVerdict, AReplyParsedAsAnotherMessageIsUnreadable)
{
    talvessa::test::ShippedTranslation translation;
    const std::string payload = listed("00000");
    const std::shared_ptr<google::protobuf::Message> asAnother
        = replyverdict::parse(op::UpdateDocument, payload);
    ASSERT_NE(asAnother, nullptr);
    const replyverdict::Judged judged = replyverdict::judge(op::SelectDocument, 0, 0, payload, asAnother);
    EXPECT_EQ(judged.verdict, Verdict::Refused);
    EXPECT_EQ(judged.why, QStringLiteral("The server's reply could not be read."));
    EXPECT_EQ(judged.reply, nullptr);
}

TEST(ReplyVerdict, AnUnknownOutcomeIsToldAsSuchWhateverTheWindowWouldSay)
{
    talvessa::test::ShippedTranslation translation;
    const QString text = QStringLiteral("The document 'Plan' was not saved.");
    EXPECT_EQ(replyverdict::toldAs(Verdict::Unknown, text),
        QStringLiteral("The server may or may not have done what you asked."));
    for (const Verdict verdict : {Verdict::Done, Verdict::Refused, Verdict::NotSent})
        EXPECT_EQ(replyverdict::toldAs(verdict, text), text);
}

} // namespace
