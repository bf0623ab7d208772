// A request sent by its type: it travels under its operation's code, and its continuation reads
// the reply as that operation's reply message, through the window's ledger and a direct exchange.

#include "tellingwindow.h"

#include "gui/window/abstractmainwindow.h"
#include "gui/window/directexchange.h"
#include "gui/window/requestledger.h"

#include "client/component/servercomponent.h"
#include "support/server/clientsession.h"
#include "support/server/testserver.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "sqldiagrec3.pb.h"
#include "sqlstate.h"

#include "opcode.h"
#include "tag.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;

namespace {

using Listed = Typed<qelt::data::SelectDocumentReply>;

std::string documentsReply(const char* name, const char* state = "00000")
{
    qelt::data::SelectDocumentReply reply;
    if (name)
        reply.add_document()->set_document_name(name);
    reply.mutable_sql_diag_rec()->set_sqlc(common::sqlstate::pack(state).value_or(0));
    return reply.SerializeAsString();
}

// A window below the real gateway, in a session the loopback server opened for the test; the
// server answers a document select with the payload the case gives.
class TypedAnswerTest : public ::testing::Test
{
protected:
    TypedAnswerTest()
    {
        talvessa::test::resetClientSession();
        m_server.useForDispatcher();
        talvessa::test::openSession(m_server);
        m_server.setHandler(common::opcode::SelectDocument,
            [this](const ServerRequest&) { return ServerReply::ok(m_reply); });
        QObject::connect(
            &m_window, &AbstractMainWindow::deliverRequest, &m_gateway, &ServerComponent::receiveRequest);
    }
    ~TypedAnswerTest() override { talvessa::test::resetClientSession(); }

    static qelt::data::SelectDocumentRequest select()
    {
        qelt::data::SelectDocumentRequest request;
        request.set_document_id(7);
        return request;
    }

    TestServer m_server;
    ServerComponent m_gateway {nullptr};
    TellingWindow m_window;
    std::string m_reply;
};

TEST_F(TypedAnswerTest, ARequestSentByItsTypeIsAnsweredWithItsOperationsReply)
{
    const struct
    {
        const char* name;
        std::function<Pending<Listed>(TellingWindow&, const qelt::data::SelectDocumentRequest&)> send;
    } ways[] = {
        {"by the window's ledger",
            [](TellingWindow& window, const qelt::data::SelectDocumentRequest& request) {
                return window.requests().send(common::tag::OpenDocument, request, QStringLiteral("Plans"));
            }},
        {"by a direct exchange",
            [](TellingWindow&, const qelt::data::SelectDocumentRequest& request) {
                return directexchange::send(request, common::tag::OpenDocument);
            }},
    };
    const struct
    {
        const char* name;
        std::string reply;
        replyverdict::Verdict verdict;
        bool read; // whether the continuation was handed a reply
        std::string listed; // the name of its one document
    } cases[] = {
        {"listed", documentsReply("Plans"), replyverdict::Verdict::Done, true, "Plans"},
        // A refusal's diagnostic is in the reply all the same.
        {"refused", documentsReply(nullptr, "42501"), replyverdict::Verdict::Refused, true, ""},
        {"not readable", std::string("\xff\xff\xff", 3), replyverdict::Verdict::Refused, false, ""},
    };
    for (const auto& way : ways) {
        for (const auto& c : cases) {
            SCOPED_TRACE(way.name);
            SCOPED_TRACE(c.name);
            m_server.clearRequests();
            m_reply = c.reply;
            std::optional<replyverdict::Verdict> verdict;
            bool read = false;
            std::string listed;

            way.send(m_window, select()).then(&m_window, [&](const Listed& answer) {
                verdict = answer.verdict();
                const qelt::data::SelectDocumentReply* reply = answer.reply();
                read = reply != nullptr;
                if (reply && reply->document_size() == 1)
                    listed = reply->document(0).document_name();
                EXPECT_EQ(answer.sharedReply().get(), reply);
            });

            ASSERT_TRUE(talvessa::test::waitUntil([&] { return verdict.has_value(); }));
            EXPECT_EQ(*verdict, c.verdict);
            EXPECT_EQ(read, c.read);
            EXPECT_EQ(listed, c.listed);
            ASSERT_EQ(m_server.requests().size(), 1u);
            EXPECT_EQ(m_server.requests()[0].majorOpcode, common::opcode::SelectDocument);
            EXPECT_EQ(m_server.requests()[0].minorOpcode, common::tag::OpenDocument);
            EXPECT_EQ(m_server.requests()[0].payload, select().SerializeAsString());
        }
    }
    EXPECT_TRUE(m_window.told.isEmpty());
}

// A request sent by its type whose answer nobody takes is told by the window when it was not
// done, as one sent by its code.
TEST_F(TypedAnswerTest, ARequestSentByItsTypeWithoutAContinuationIsToldWhenNotDone)
{
    const struct
    {
        const char* name;
        std::string reply;
        int told;
    } cases[] = {
        {"done", documentsReply("Plans"), 0},
        {"refused", documentsReply(nullptr, "42501"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_window.told.clear();
        m_reply = c.reply;

        m_window.requests().send(common::tag::OpenDocument, select(), QStringLiteral("Plans"));

        ASSERT_TRUE(talvessa::test::waitUntil([this] { return !m_window.requests().waits(); }));
        ASSERT_TRUE(talvessa::test::waitForPostedEvents());
        ASSERT_EQ(m_window.told.size(), c.told) << m_window.told.join(QStringLiteral(" | ")).toStdString();
        if (c.told > 0) {
            EXPECT_TRUE(m_window.told[0].startsWith(QStringLiteral("Plans: ")))
                << m_window.told[0].toStdString();
        }
    }
}

} // namespace
