// What reaches the system log when a record is longer than the log takes: every key, the long
// values shortened with a visible marker, while the record handed back stays whole.

#include "auditfixture.h"

#include "gui/log/cef.h"
#include "gui/log/operations/deletedocumentlogevent.h"
#include "gui/log/operations/insertdocumentkeylogevent.h"
#include "gui/log/operations/selectdocumentlogevent.h"

#include "deletedocumentrequest3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"

#include <ace/Log_Record.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace audit::test;

namespace {

// Ids run from 1 to count, so the length of the list is known: 100 ids take 390 characters, 1000
// take 4891.
std::string selectedDocuments(int count)
{
    return serialized<qelt::data::SelectDocumentReply>([count](auto& reply) {
        for (int id = 1; id <= count; ++id) {
            qelt::data::Document* row = reply.add_document();
            row->set_document_id(id);
            row->set_document_name("row");
        }
    });
}

std::string deletedDocument(const std::string& name)
{
    return serialized<qelt::data::DeleteDocumentRequest>([&name](auto& request) {
        request.set_document_id(42);
        request.set_document_name(name);
    });
}

// text is a std::string so that a NUL inside it is repeated too.
std::string repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

// Whether a cut after length bytes of an escaped value falls between escape sequences ("\" and one
// character, or "\x" and two hex digits).
bool outsideEscapes(const std::string& value, std::size_t length)
{
    // i jumps from one whole character or sequence to the next and meets length exactly only if
    // the cut lies between two. For a\=b, i goes 0, 1, 3: a cut after 3 passes, one after 2 splits
    // \=. length must not exceed the size of value.
    std::size_t i = 0;
    while (i < length)
        i += value[i] != '\\' ? 1 : value.compare(i + 1, 1, "x") == 0 ? 4 : 2;
    return i == length;
}

struct LongRecordCase
{
    const char* name;
    int mask;
    // Called inside the test, after the mask is set; the table itself is built at program start,
    // when no fixture has prepared anything.
    std::function<std::string()> run;
    const char* shortenedKey; // a key whose value must have been shortened
};

const LongRecordCase longRecordCases[] = {
    {"ThousandIds", recordBit(1),
        [] { return SelectDocumentLogEvent(37, 1, "", 0, 0, selectedDocuments(1000))(); }, "cs1"},
    {"ThreeThousandIds", recordBit(1),
        [] { return SelectDocumentLogEvent(37, 1, "", 0, 0, selectedDocuments(3000))(); }, "cs1"},
    {"NameOf5000Characters", recordBit(5) | detailBit(5),
        [] { return DeleteDocumentLogEvent(7, 1, deletedDocument(std::string(5000, 'n')), 0, 0, "")(); },
        "cs1"},
    // Every character escaped: a cut must not split "\=" or "\\".
    {"NameOfEscapedCharacters", recordBit(5) | detailBit(5),
        [] { return DeleteDocumentLogEvent(7, 1, deletedDocument(repeated("=\\", 2500)), 0, 0, "")(); },
        "cs1"},
    // Two bytes a character: a cut must not split one.
    {"NameOfMultibyteCharacters", recordBit(5) | detailBit(5),
        [] { return DeleteDocumentLogEvent(7, 1, deletedDocument(repeated("\xC3\xBC", 2500)), 0, 0, "")(); },
        "cs1"},
    {"NameOfWordsWithControlCharacters", recordBit(5) | detailBit(5),
        [] {
            // Seven characters with a NUL and a tab, each of which grows to four when escaped: 13
            // characters a round, 11700 in all. The length 7 keeps the text after the NUL.
            return DeleteDocumentLogEvent(
                7, 1, deletedDocument(repeated(std::string("word\0\t ", 7), 900)), 0, 0, "")();
        },
        "cs1"},
    // Four long values at once: each is shortened, none is dropped.
    {"KeyHolderWithLongNames", recordBit(4) | detailBit(4),
        [] {
            const std::string request = serialized<qelt::data::InsertDocumentKeyRequest>([](auto& r) {
                qelt::data::DocumentKey* key = r.mutable_document_key();
                key->mutable_document_key_document()->set_document_id(5);
                key->mutable_document_key_document()->set_document_name(std::string(3000, 'd'));
                qelt::data::User* user = key->mutable_document_key_user();
                user->set_user_id(23);
                user->set_user_last_name(std::string(3000, 'l'));
                user->set_user_first_name(std::string(3000, 'f'));
                user->set_user_middle_name(std::string(3000, 'm'));
            });
            return InsertDocumentKeyLogEvent(21, 1, request, 0, 0, "")();
        },
        "cs4"},
};

// AuditTest already is a GoogleTest fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class LongRecordTest : public AuditTest, public ::testing::WithParamInterface<LongRecordCase>
{
};

} // namespace

// Shortening has to happen before ACE's own buffer is full, where a record could lose its end
// without a marker. The lower bound catches a limit so small that records would lose far more than
// needed.
TEST(SystemLogLimit, StaysUnderTheAceMessageBuffer)
{
    EXPECT_LT(cef::systemLogLimit(), static_cast<std::size_t>(ACE_MAXLOGMSGLEN));
    EXPECT_GE(cef::systemLogLimit(), static_cast<std::size_t>(ACE_MAXLOGMSGLEN) / 2);
}

TEST_P(LongRecordTest, KeepsEveryKeyInTheSystemLogAndTheWholeRecordForTheCaller)
{
    const LongRecordCase& c = GetParam();
    setMask(c.mask);
    const std::string line = c.run();
    // A record that fits would have nothing to shorten, and the checks below would say nothing
    // about cutting.
    ASSERT_GT(line.size(), cef::systemLogLimit());
    ASSERT_EQ(aceLines().size(), 1) << warnings().join('\n').toStdString();
    const QString written = aceLines().front();
    const std::string text = written.toStdString();

    // Both sizes count bytes, not characters, so 2500 two-byte letters weigh 5000.
    EXPECT_LE(text.size(), cef::systemLogLimit());
    // QString puts the replacement character in place of bytes that are not valid UTF-8, so half a
    // character left by a cut would show up here.
    EXPECT_FALSE(written.contains(QChar::ReplacementCharacter)) << "a character was cut in two";
    const CefRecord whole = parseCef(line);
    const CefRecord logged = parseCef(text);
    ASSERT_TRUE(whole.wellFormed);
    ASSERT_TRUE(logged.wellFormed);
    EXPECT_EQ(logged.header, whole.header);
    ASSERT_EQ(logged.extension.size(), whole.extension.size());

    const std::string marker = cef::TruncationMarker;
    for (const auto& [key, value] : whole.extension) {
        SCOPED_TRACE(key);
        ASSERT_EQ(logged.extension.count(key), 1u);
        const std::string& kept = logged.extension.at(key);
        if (kept == value)
            continue;
        // A shortened value: a leading part of the whole value and the marker.
        ASSERT_GT(kept.size(), marker.size());
        ASSERT_EQ(kept.compare(kept.size() - marker.size(), marker.size(), marker), 0) << kept;
        const std::string head = kept.substr(0, kept.size() - marker.size());
        EXPECT_EQ(value.compare(0, head.size(), head), 0);
        // The values are compared in escaped form, so even a correct leading part could end
        // between a backslash and the character it belongs to.
        EXPECT_TRUE(outsideEscapes(value, head.size()))
            << head.substr(head.size() - std::min<std::size_t>(head.size(), 8));
    }
    // The loop skips unchanged values, so this makes sure that the expected one really was
    // shortened.
    EXPECT_NE(logged.extension.at(c.shortenedKey), whole.extension.at(c.shortenedKey));
    // The keys that say who did what and how it went are never shortened.
    for (const char* key : {"outcome", "suser", "shost", "spid", "cnt", "dst", "dpt", "externalId"}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(whole.extension.count(key), 1u);
        EXPECT_EQ(logged.extension.at(key), whole.extension.at(key));
    }
}

INSTANTIATE_TEST_SUITE_P(SystemLog, LongRecordTest, ::testing::ValuesIn(longRecordCases),
    [](const ::testing::TestParamInfo<LongRecordCase>& info) { return std::string(info.param.name); });

TEST_F(AuditTest, IdListIsShortenedAfterAWholeId)
{
    setMask(recordBit(1));
    SelectDocumentLogEvent(37, 1, "", 0, 0, selectedDocuments(1000))();
    ASSERT_EQ(aceLines().size(), 1);
    const std::string ids = parseCef(aceLines().front().toStdString()).extension["cs1"];
    const std::string head = ids.substr(0, ids.size() - std::string(cef::TruncationMarker).size());
    // Guards the subtraction on the next line, which would wrap around for a shorter string.
    ASSERT_GE(head.size(), 2u);
    // The cut falls behind a separator, so the last number is a whole id: the list may end in "81,
    // " but not in an 81 that was 812.
    EXPECT_EQ(head.substr(head.size() - 2), ", ");
    EXPECT_EQ(head.rfind("1, 2, 3, ", 0), 0u);
}

TEST_F(AuditTest, RecordThatFitsIsWrittenAsReturned)
{
    setMask(recordBit(1));
    const std::string line = SelectDocumentLogEvent(37, 1, "", 0, 0, selectedDocuments(100))();
    // Checked first, since the two records are expected to be equal only up to the limit.
    ASSERT_LE(line.size(), cef::systemLogLimit());
    EXPECT_EQ(aceLines(), QStringList {QString::fromStdString(line)});
}

TEST_F(AuditTest, NulAndControlCharactersInANameAreEscapedInBothRecords)
{
    setMask(recordBit(5) | detailBit(5));
    // The literal is split before d because a hex escape takes every hex digit that follows, and
    // \x1bd would be one number. The length 8 counts the NUL and what comes after it.
    const std::string line = DeleteDocumentLogEvent(7, 1,
        deletedDocument(std::string("a\0b\tc\x1b"
                                    "d\x7f",
            8)),
        0, 0, "")();
    EXPECT_EQ(parseCef(line).extension["cs1"], "a\\x00b\\x09c\\x1Bd\\x7F");
    // Nothing after the name was lost: the keys that sort after it are there.
    EXPECT_EQ(parseCef(line).extension["outcome"], "success");
    // The record fits, so the log line must be the returned one, escapes included.
    EXPECT_EQ(aceLines(), QStringList {QString::fromStdString(line)});
}
