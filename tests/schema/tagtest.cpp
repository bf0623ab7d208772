// The request tags: the values the windows and their managers tell replies apart by.

#include "tag.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct ExpectedTag
{
    const char* name;
    common::Opcode tag;
    common::Opcode value;
};

const ExpectedTag kTags[] = {
    {"Plain", common::tag::Plain, 1},
    {"Save", common::tag::Save, 0},
    {"CloseSave", common::tag::CloseSave, -1},
    {"RevisionText", common::tag::RevisionText, -4},
    {"KeyList", common::tag::KeyList, -5},
    {"FolderKeyList", common::tag::FolderKeyList, -6},
    {"PasteDocument", common::tag::PasteDocument, -18},
    {"MoveDocument", common::tag::MoveDocument, -22},
    {"MoveFolder", common::tag::MoveFolder, -23},
    {"MoveMessage", common::tag::MoveMessage, -25},
    {"DocumentKeys", common::tag::DocumentKeys, -27},
    {"FolderKeys", common::tag::FolderKeys, -28},
    {"UpdateDocumentKey", common::tag::UpdateDocumentKey, -33},
    {"DocumentKeyring", common::tag::DocumentKeyring, -34},
    {"OpenDocument", common::tag::OpenDocument, -35},
    {"OpenFolderKey", common::tag::OpenFolderKey, -36},
    {"FolderKeyring", common::tag::FolderKeyring, -37},
    {"OpenFolder", common::tag::OpenFolder, -38},
    {"RedescribeDocument", common::tag::RedescribeDocument, -45},
    {"RedescribeFolder", common::tag::RedescribeFolder, -46},
    {"RenameDocument", common::tag::RenameDocument, -48},
    {"RenameFolder", common::tag::RenameFolder, -49},
    {"RestoreDocument", common::tag::RestoreDocument, -51},
    {"RevisionList", common::tag::RevisionList, -52},
};

// Each tag keeps the value the windows have always sent, and no two tags share one: a reply is
// told apart by its tag alone among the replies to one operation.
TEST(RequestTagTest, EachTagKeepsItsOwnValue)
{
    std::set<common::Opcode> seen;
    for (const ExpectedTag& expected : kTags) {
        SCOPED_TRACE(expected.name);
        EXPECT_EQ(expected.tag, expected.value);
        EXPECT_TRUE(seen.insert(expected.tag).second);
    }
}

// The paste reads the copied document under the code of the paste audit request.
TEST(RequestTagTest, PasteTagIsThePasteAuditCode)
{
    EXPECT_EQ(common::tag::PasteDocument, common::opcode::LogEventPasteDocumentFromClipboard);
}

} // namespace
