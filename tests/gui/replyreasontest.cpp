// The reason a window gives beside what failed: the error pair, then the diagnostic record.

#include "gui/replyreason.h"

#include "shippedtranslation.h"

#include "deletefolderreply3.pb.h"
#include "insertfolderreply3.pb.h"
#include "sqldiagrec3.pb.h"
#include "sqlstate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using replyreason::Action;

// The optional is always filled, so a caller may dereference it unchecked; it is optional to let a
// table row hold std::nullopt for no diagnostic at all.
std::optional<qelt::data::SQLDiagRec> diagnostic(const std::string& state, const std::string& text = {})
{
    qelt::data::SQLDiagRec record;
    // A state that pack() cannot encode becomes 0 here instead of failing the test.
    record.set_sqlc(common::sqlstate::pack(state).value_or(0));
    record.set_sqls(text);
    return record;
}

// The pair outranks the diagnostic: (-1, 1) with 23505 still reads as no reply, and only under (0,
// 0) does a row's state choose the words.
TEST(ReplyReason, NamesTheErrorPairFirstThenTheDiagnostic)
{
    talvessa::test::ShippedTranslation translation;
    const struct
    {
        const char* name;
        int major;
        int minor;
        // Absent and 00000 differ under (0, 0): without a record the reply counts as unreadable,
        // with 00000 as not carried out.
        std::optional<qelt::data::SQLDiagRec> diagnostic;
        // Picks between two readings of one state: 23503 means a missing parent for Write, but
        // something still in use for Delete.
        Action action;
        QString reason;
    } cases[] = {
        {"gateway without reply", -1, 1, diagnostic("23505"), Action::Write,
            "No reply was received from the server."},
        {"direct exchange without reply", 1, 1, std::nullopt, Action::Read,
            "No reply was received from the server."},
        {"server's error pair, its code without a text of its own", 42, 7, diagnostic("00000"), Action::Write,
            "The server refused the request: unknown error (error 42, 7)."},
        {"server's error pair in its code's own words", 9, 2, std::nullopt, Action::Read,
            "The server refused the request: proto parse from string error (error 9, 2)."},
        {"a key the server does not open the request with", 80, 0, diagnostic("00000"), Action::Write,
            "The server refused the request: service decryption authentication error (error 80, 0)."},
        {"session the server no longer knows", 66, 0, diagnostic("00000"), Action::Write,
            "Your session has ended."},
        {"reply that does not parse", 0, 0, std::nullopt, Action::Write,
            "The server's reply could not be read."},
        {"return code 0 without a diagnostic", 0, 0, diagnostic("00000"), Action::Write,
            "The server did not carry it out."},
        {"taken name", 0, 0, diagnostic("23505"), Action::Write, "One of that name already exists."},
        {"missing folder", 0, 0, diagnostic("23503"), Action::Write,
            "The folder, group or message it belongs to no longer exists."},
        {"folder in use", 0, 0, diagnostic("23503"), Action::Delete, "It is not empty or still in use."},
        {"gone", 0, 0, diagnostic("02000"), Action::Delete, "It no longer exists."},
        {"not the owner", 0, 0, diagnostic("42501"), Action::Write, "You are not allowed to do this."},
        {"another state, as the server wrote it", 0, 0, diagnostic("23514", "23514"), Action::Write,
            "The server's database refused it (SQLSTATE 23514)."},
        {"another state, text not a state", 0, 0, diagnostic("XX000", "<b>boom</b>"), Action::Read,
            "The server's database refused it (SQLSTATE XX000)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty optional is passed as a null pointer; otherwise the pointer refers into the
        // row, which outlives the call.
        EXPECT_EQ(replyreason::reason(c.major, c.minor, c.diagnostic ? &*c.diagnostic : nullptr, c.action)
                      .toStdString(),
            c.reason.toStdString());
    }
}

TEST(ReplyReason, ReadsTheDiagnosticOfTheReplyPayload)
{
    talvessa::test::ShippedTranslation translation;
    qelt::data::InsertFolderReply refused;
    *refused.mutable_sql_diag_rec() = *diagnostic("23503");
    const std::string payload = refused.SerializeAsString();
    EXPECT_EQ(replyreason::ofReply<qelt::data::InsertFolderReply>(0, 0, payload).toStdString(),
        "The folder, group or message it belongs to no longer exists.");
    // Bytes written as an InsertFolderReply are read here as a DeleteFolderReply. Protobuf's wire
    // format carries field numbers, not message names, so this holds only while both messages keep
    // sql_diag_rec under the same number; otherwise the state would not be found.
    EXPECT_EQ(
        replyreason::ofReply<qelt::data::DeleteFolderReply>(0, 0, payload, Action::Delete).toStdString(),
        "It is not empty or still in use.");
    // The byte 0xff announces a further varint byte that never comes, so parsing fails at the
    // first tag although the pair is (0, 0).
    EXPECT_EQ(replyreason::ofReply<qelt::data::InsertFolderReply>(0, 0, "\xff").toStdString(),
        "The server's reply could not be read.");
    // The payload still holds 23503, yet the client's own pair decides before it.
    EXPECT_EQ(replyreason::ofReply<qelt::data::InsertFolderReply>(-1, 1, payload).toStdString(),
        "No reply was received from the server.");
}

} // namespace
