// The test server's record store as the client meets it: real exchanges under a logged-on
// session, judged by the error pair, return_code and the diagnostic record.

#include "support/server/clientsession.h"
#include "support/server/testserver.h"

#include "network/messagedispatcher.h"
#include "security/cryptographer.h"

#include "deletefolderreply3.pb.h"
#include "deletedocumentwebpagerequest3.pb.h"
#include "deletefolderrequest3.pb.h"
#include "insertdocumentreply3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "insertfolderreply3.pb.h"
#include "insertfolderrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"
#include "sqlstate.h"
#include "updatefolderreply3.pb.h"
#include "updatefolderrequest3.pb.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using talvessa::test::TestServer;

// Sends protobuf requests by opcode through the client's own exchange to a test server in the same
// process, and checks both the replies and the records the server then holds. sendRequest gives
// back the raw outcome, for requests refused by the error pair; answer builds on it for requests
// that get a parsed reply, including those the store refuses with a return code. The StoreTest
// fixture seeds two users with home folders 7 and 8 and logs the first one on. The restart test
// stands outside it because it needs two servers, one after the other. Session id and key are
// client-wide state, so they are reset around the tests.
struct Exchange
{
    bool done = false;
    int majorErcode = 0;
    std::string reply;
};

// Checks nothing itself: a missing reply shows as done being false, so that callers expecting a
// refusal can judge the error code themselves.
Exchange sendRequest(int opcode, const std::string& payload)
{
    const ExchangeFlight::Outcome outcome = talvessa::test::exchange(opcode, 1, payload);
    Exchange result;
    result.done = outcome.replied;
    result.majorErcode = outcome.majorErcode;
    result.reply = outcome.reply;
    return result;
}

// Expects major code 0, which a write refused by the store also has: that refusal is in the
// reply's return_code and diagnostic. The checks are EXPECT because an ASSERT cannot leave a
// function that returns a value.
template <typename Reply> Reply answer(int opcode, const google::protobuf::MessageLite& request)
{
    const Exchange result = sendRequest(opcode, request.SerializeAsString());
    EXPECT_TRUE(result.done);
    EXPECT_EQ(result.majorErcode, 0);
    Reply reply;
    EXPECT_TRUE(reply.ParseFromString(result.reply));
    return reply;
}

// Sets no owner, so the owner found on the stored folder must come from the server.
qelt::data::InsertFolderRequest newFolder(int parentId, const std::string& name)
{
    qelt::data::InsertFolderRequest insert;
    insert.mutable_folder()->set_folder_parent_id(parentId);
    insert.mutable_folder()->set_folder_name(name);
    return insert;
}

class StoreTest : public ::testing::Test
{
protected:
    // The server member is already built when this body runs. The folder ids 7 and 8 given here
    // are the homes that the tests name by number.
    StoreTest()
    {
        talvessa::test::resetClientSession();
        qelt::data::User record;
        record.set_user_first_name("Jo");
        record.set_user_folder_id(7);
        m_me = m_server.addUser("jdoe", "Secret#1", record);
        qelt::data::User other;
        other.set_user_folder_id(8);
        m_other = m_server.addUser("rsmith", "Secret#2", other);
        EXPECT_TRUE(talvessa::test::logOn(m_server, "jdoe", "Secret#1").installed);
    }
    // This body runs before the members are destroyed, so the client drops its session while the
    // server still exists.
    ~StoreTest() override { talvessa::test::resetClientSession(); }

    TestServer m_server;
    qelt::data::User m_me;
    qelt::data::User m_other;
};

TEST_F(StoreTest, WritesAreRefusedByTheRulesOfTheSchemaAndOfOwnership)
{
    const auto created = answer<qelt::data::InsertFolderReply>(25, newFolder(7, "Reports"));
    ASSERT_EQ(created.return_code(), 1);
    const int reports = created.folder_id();
    EXPECT_EQ(m_server.store().folder(reports).folder_user_id(), m_me.user_id());
    qelt::data::InsertDocumentRequest document;
    document.mutable_document()->set_document_folder_id(reports);
    document.mutable_document()->set_document_name("Plan");
    // Puts a document into the folder, which is what makes the later attempt to delete that folder
    // fail.
    ASSERT_EQ(answer<qelt::data::InsertDocumentReply>(22, document).return_code(), 1);

    qelt::data::InsertDocumentRequest nowhere = document;
    nowhere.mutable_document()->set_document_folder_id(999);
    qelt::data::DeleteFolderRequest removeReports;
    removeReports.set_folder_id(reports);
    qelt::data::UpdateFolderRequest renameOthers;
    // Folder 8 is the other user's home, so this rename breaks ownership and not the schema.
    renameOthers.mutable_folder()->set_folder_id(8);
    renameOthers.mutable_folder()->set_folder_name("Mine now");
    struct Case
    {
        const char* name;
        int opcode;
        // Only a pointer is kept, so each request must be a named object that outlives the table.
        const google::protobuf::MessageLite* request;
        const char* state;
    };
    // A page the document does not have: nothing is deleted, and the server says so.
    qelt::data::InsertDocumentRequest notes = document;
    notes.mutable_document()->set_document_name("Notes");
    qelt::data::DeleteDocumentWebpageRequest removeMissingPage;
    // A real document of this user is created first, so that the missing page is the only thing
    // wrong with the request.
    removeMissingPage.set_document_webpage_document_id(
        answer<qelt::data::InsertDocumentReply>(22, notes).document_id());
    removeMissingPage.set_document_webpage_user_id(m_me.user_id());
    removeMissingPage.set_document_webpage_url_hash(std::string(40, 'a'));
    const auto again = newFolder(7, "Reports");
    const auto inOthers = newFolder(8, "Sneaky");
    const Case cases[] = {
        {"a second name in the folder", 25, &again, "23505"},
        {"a document in a missing folder", 22, &nowhere, "23503"},
        {"a folder that is not empty", 10, &removeReports, "23503"},
        {"a folder in another user's folder", 25, &inOthers, "42501"},
        {"another user's folder renamed", 56, &renameOthers, "42501"},
        {"a web page the document does not have", 8, &removeMissingPage, "02000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every one of these replies has its diagnostic and return code in the same places.
        const auto refused = answer<qelt::data::UpdateFolderReply>(c.opcode, *c.request);
        EXPECT_EQ(refused.return_code(), 0);
        EXPECT_EQ(refused.sql_diag_rec().sqls(), c.state);
        // The diagnostic carries the state twice, as text and as a packed number, and the two must
        // agree.
        EXPECT_EQ(refused.sql_diag_rec().sqlc(), common::sqlstate::pack(c.state).value());
    }
    // Looks at the server's records directly, as a refusal in the reply alone would not show that
    // nothing was written.
    EXPECT_NE(m_server.store().folder(8).folder_name(), "Mine now");
    EXPECT_EQ(m_server.store().folderNamed("Sneaky"), 0);
    EXPECT_TRUE(m_server.store().hasFolder(reports));
}

TEST_F(StoreTest, AMalformedOrUnknownRequestGetsAnErrorPairAndTheServerGoesOn)
{
    // The bytes do not parse as a request, yet the client gets a reply, with major code 9, and not
    // a dropped connection.
    const Exchange garbage = sendRequest(25, std::string("\xff\xff\xff\x01", 4));
    EXPECT_TRUE(garbage.done);
    EXPECT_EQ(garbage.majorErcode, 9);
    const Exchange unknown = sendRequest(43, std::string());
    EXPECT_TRUE(unknown.done);
    EXPECT_NE(unknown.majorErcode, 0);
    // The same session must still work after both bad requests.
    EXPECT_EQ(answer<qelt::data::InsertFolderReply>(25, newFolder(7, "Still here")).return_code(), 1);
}

TEST_F(StoreTest, ARequestUnderASessionNotIssuedOrEndedIsRefused)
{
    const int issued = MessageDispatcher::getSessionId();
    // The bytes are copied out because getEkey points at the client's live key, which may no
    // longer hold them after the log-off.
    const std::string key(
        reinterpret_cast<const char*>(Cryptographer::instance()->getEkey()), Cryptographer::KeyLength);
    struct Case
    {
        const char* name;
        int session;
    };
    ASSERT_TRUE(talvessa::test::logOff());
    // The client still holds the session's key, as one whose session the server ended behind its
    // back does.
    std::memcpy(Cryptographer::instance()->getEkey(), key.data(), Cryptographer::KeyLength);
    for (const Case& c : {Case {"ended", issued}, Case {"never issued", issued + 1000}}) {
        SCOPED_TRACE(c.name);
        MessageDispatcher::setSessionId(c.session);
        const Exchange refused = sendRequest(25, newFolder(7, "Late").SerializeAsString());
        EXPECT_TRUE(refused.done);
        // sendRequest is used here because answer would fail on any major code but 0. The reply is
        // empty, so there is no return code to read.
        EXPECT_EQ(refused.majorErcode, 66);
        EXPECT_TRUE(refused.reply.empty());
        EXPECT_EQ(m_server.store().folderNamed("Late"), 0);
    }
}

// A server restarted on the same port gives no session id that its earlier run gave: from its data
// file, or at random without one. A client still holding a session of the earlier run is refused as
// holding a session the server does not know (66), and the request is never judged under the session
// of the user who logged on since, whose key would not open it (80).
TEST(TestServerRestart, GivesNoSessionIdOfAnEarlierRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int Sessions = 3;
    for (const bool withFile : {true, false}) {
        SCOPED_TRACE(withFile ? "with a data file" : "in memory");
        talvessa::test::resetClientSession();
        TestServer::Options options;
        if (withFile)
            options.dataFile = dir.filePath(QStringLiteral("records.db")).toStdString();
        std::set<int> earlier;
        std::string heldKey;
        {
            TestServer first(options);
            // The first server's port is kept in the options, so that the second one listens where
            // the client already sends.
            options.port = first.port();
            first.addUser("jdoe", "Secret#1");
            // Logging on repeatedly without logging off collects three ids; the client is left
            // holding the last one and its key.
            for (int i = 0; i < Sessions; ++i) {
                ASSERT_TRUE(talvessa::test::logOn(first, "jdoe", "Secret#1").installed);
                earlier.insert(MessageDispatcher::getSessionId());
            }
            heldKey.assign(reinterpret_cast<const char*>(Cryptographer::instance()->getEkey()),
                Cryptographer::KeyLength);
        }
        // The first server is gone by now, which frees its port, but the client was not reset and
        // still has its session id.
        const int held = MessageDispatcher::getSessionId();

        TestServer again(options);
        ASSERT_EQ(again.port(), options.port);
        const qelt::data::User other = again.addUser("rsmith", "Secret#2");
        std::vector<int> later;
        // As many logons as in the first run: a plain counter starting afresh would give the same
        // three ids again and be caught.
        for (int i = 0; i < Sessions; ++i) {
            ASSERT_TRUE(talvessa::test::logOn(again, "rsmith", "Secret#2").installed);
            later.push_back(MessageDispatcher::getSessionId());
        }
        for (const int id : later) {
            EXPECT_GT(id, 0);
            EXPECT_EQ(earlier.count(id), 0u) << id;
        }

        // The client of the earlier run comes back with the session it held.
        std::memcpy(Cryptographer::instance()->getEkey(), heldKey.data(), Cryptographer::KeyLength);
        // The logons to the second server replaced both key and id, so both are put back; the old
        // id with the new key would be a different case.
        MessageDispatcher::setSessionId(held);
        const Exchange refused = sendRequest(40, qelt::data::SelectFolderRequest().SerializeAsString());
        EXPECT_TRUE(refused.done);
        EXPECT_EQ(refused.majorErcode, 66);
        // The newest session still belongs to the second user after the refused request.
        EXPECT_EQ(again.sessionUser(later.back()), other.user_id());
    }
    talvessa::test::resetClientSession();
}

TEST_F(StoreTest, SearchesKeepToTheirFolderAndJoinTheirCriteria)
{
    // Records are added straight to the store and not by requests, so a document can also be put
    // into the other user's folder 8.
    talvessa::test::Store& store = m_server.store();
    const int reports = store.addFolder(7, "Reports");
    const int deep = store.addFolder(reports, "Deep");
    store.addDocument(reports, "Alpha plan", "", "<p>budget</p>");
    store.addDocument(reports, "Beta", "", "<p>holiday</p>");
    store.addDocument(deep, "Alpha deep", "", "<p>budget</p>");
    store.addDocument(8, "Alpha elsewhere", "", "<p>budget</p>");
    struct Case
    {
        const char* name;
        bool anyOf;
        bool subfolders;
        std::vector<std::string> like;
        std::vector<std::string> contains;
        std::vector<std::string> found;
    };
    // In the fourth case B_ta finds Beta, as the underscore stands for one character, and budget
    // finds Alpha plan. Alpha deep also holds budget but lies in a subfolder, which that case does
    // not search. Alpha elsewhere matches too and is never expected, being outside the folder.
    const Case cases[] = {
        {"no criterion", false, false, {}, {}, {"Alpha plan", "Beta"}},
        {"like", false, false, {"Alpha%"}, {}, {"Alpha plan"}},
        {"like and contains, all", false, true, {"Alpha%"}, {"budget"}, {"Alpha plan", "Alpha deep"}},
        {"like or contains", true, false, {"B_ta"}, {"budget"}, {"Alpha plan", "Beta"}},
        {"nothing holds", false, false, {"Gamma%"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qelt::data::SelectDocumentRequest select;
        select.set_document_folder_id(reports);
        select.set_logical_operator(c.anyOf ? qelt::data::SelectDocumentRequest::LOGICAL_OR
                                            : qelt::data::SelectDocumentRequest::LOGICAL_AND);
        select.set_search_subfolders(c.subfolders);
        for (const std::string& pattern : c.like)
            select.add_document_name_like(pattern);
        for (const std::string& text : c.contains)
            select.add_document_body_contains(text);
        const auto reply = answer<qelt::data::SelectDocumentReply>(37, select);
        std::vector<std::string> names;
        for (const qelt::data::Document& document : reply.document())
            names.push_back(document.document_name());
        // Compares whole lists, so the order of the documents counts as well: Alpha plan must come
        // before Alpha deep.
        EXPECT_EQ(names, c.found);
    }
    // Another user's folder is not his to list.
    qelt::data::SelectFolderRequest others;
    others.set_folder_id(8);
    // The request is answered normally with an empty list, not refused with an error code.
    EXPECT_EQ(answer<qelt::data::SelectFolderReply>(40, others).folder_size(), 0);
}

} // namespace
