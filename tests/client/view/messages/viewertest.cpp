/*
 * Checks how a message page is read from the scripted server and rendered to HTML, and how the
 * dialog for a new message writes into the message it is given. The page tests share one path: the
 * fixture opens a browser window, a read is started on it, the event loop settles so that the
 * replies land, and the finished page is rendered under a choice of filters. Rendered HTML is
 * mostly compared as plain text. The name formatting and dialog tests need neither window nor
 * server, and build their messages by hand.
 */
#include "messagesfixture.h"

#include "client/view/messages/createmessagedialog.h"
#include "client/view/messages/messageviewer.h"

#include "database/lib/dbid.h"
#include "gui/editor/textdocument.h"
#include "gui/editor/textreader.h"

#include "support/settle.h"

#include "opcode.h"
#include "selectmessagerequest3.pb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

#include <QObject>

#include <functional>
#include <optional>

namespace messagestest {
namespace {

// Passing the HTML through a document decodes entities and drops tags, so the tests compare what a
// reader would see. Tags such as the rule between blocks must be looked for in the HTML itself.
QString plainText(const QString& html)
{
    TextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

class ViewerTest : public MessagesFixture
{
protected:
    // The page is read as an action of a window: a browser's, opened before the test looks.
    void SetUp() override
    {
        m_window = openBrowser();
        // A fatal failure in SetUp makes the framework skip the test body, so no test reads with a
        // null window.
        ASSERT_TRUE(m_window);
        settle();
    }

    // The page of the message, once its reads have landed.
    MessagePage read(const qelt::data::Message& message)
    {
        // Stays empty until the callback runs, which tells a read that never finished from one
        // that gave an empty page. The callback holds a reference to this local, so the read has
        // to finish before the function returns.
        std::optional<MessagePage> page;
        MessagePage::read(
            m_window, message, MessagePage::Parts::Whole, [&page](const MessagePage& read) { page = read; });
        EXPECT_TRUE(talvessa::test::settle());
        EXPECT_TRUE(page.has_value());
        // Falls back to an empty page, so a read that never lands fails the expectation above
        // without the caller touching an empty optional.
        return page.value_or(MessagePage());
    }

    // The first of the pair is the whole chain, the message itself included; the second holds only
    // the messages it answers. With all four flags false nothing is filtered.
    QPair<QString, QString> chainOf(
        const qelt::data::Message& message, bool copy, bool text, bool pdf, bool print)
    {
        return read(message).render(copy, text, pdf, print);
    }

    AbstractMainWindow* m_window = nullptr;
};

TEST_F(ViewerTest, APageHoldsTheMessageAndThenTheMessagesItAnswers)
{
    const QPair<QString, QString> chain
        = chainOf(*m_store->message(Budget), false, false, false, false);
    const QString whole = plainText(chain.first);
    EXPECT_TRUE(whole.startsWith(QStringLiteral("From: Last, First Middle\n")));
    EXPECT_TRUE(whole.contains(QStringLiteral("Subject: Budget\nTo: Archer, Ann Beth\n")));
    EXPECT_TRUE(whole.contains(QStringLiteral("Subject: Lunch\nTo: Last, First Middle\nCc: Cole, Cid\n")));
    EXPECT_LT(whole.indexOf(QStringLiteral("Budget body")), whole.indexOf(QStringLiteral("Lunch body")));
    // The rule that parts two messages leaves no text behind, so it is checked in the markup.
    EXPECT_TRUE(chain.first.contains(QStringLiteral("<hr>")));
    const QString earlier = plainText(chain.second);
    EXPECT_TRUE(earlier.startsWith(QStringLiteral("From: Archer, Ann Beth")));
    EXPECT_FALSE(earlier.contains(QStringLiteral("Budget")));
}

TEST_F(ViewerTest, FiltersLeaveOutMessagesThatDoNotAllowTheirUse)
{
    // Budget allows view, search, reply and reply to all; Lunch view, reply, reply to all, forward.
    struct Case
    {
        const char* name;
        std::function<void(qelt::data::Message&)> change;
        bool copy, print;
        bool budgetShown, lunchShown;
    };
    const Case cases[] = {
        {"no filter", [](qelt::data::Message&) {}, false, false, true, true},
        {"printed", [](qelt::data::Message&) {}, false, true, false, false},
        {"printed, Budget printable",
            [](qelt::data::Message& m) {
                // 0x381 | 0x40 is 0x3C1: Budget's own permissions plus the print bit. Lunch still
                // lacks that bit, so printing shows Budget alone.
                m.mutable_message_security_descriptor()->set_permissions(0x381 | 0x40);
            },
            false, true, true, false},
        {"Budget not viewable",
            [](qelt::data::Message& m) { m.mutable_message_security_descriptor()->set_permissions(0x380); },
            false, false, false, true},
        {"copied, nothing copyable", [](qelt::data::Message&) {}, true, false, false, false},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Works on a copy, so a change of permissions stays within its case and the stored Budget
        // is the same for the next one.
        qelt::data::Message budget = *m_store->message(Budget);
        testCase.change(budget);
        const QString html
            = chainOf(budget, testCase.copy, false, false, testCase.print).first;
        const QString text = plainText(html);
        EXPECT_EQ(text.contains(QStringLiteral("Budget body")), testCase.budgetShown);
        EXPECT_EQ(text.contains(QStringLiteral("Lunch body")), testCase.lunchShown);
        // No rule before the first block shown.
        EXPECT_FALSE(html.startsWith(QStringLiteral("<hr>")));
        // The viewer's own check has to agree with what the page shows of Budget under the same
        // flags.
        EXPECT_EQ(MessageViewer::canDisplayMessage(budget, testCase.copy, false, false, testCase.print),
            testCase.budgetShown);
    }
}

TEST_F(ViewerTest, AMessageThatAnswersNoneAsksForNoChain)
{
    qelt::data::Message alone = *m_store->message(Plans);
    alone.clear_message_parent_id();
    // Forgets the requests made so far, so the count below covers this read alone.
    m_server.clearRequests();
    const MessagePage page = read(alone);
    EXPECT_EQ(receivedCount(common::opcode::SelectMessage), 0);
    // Whom it went to is read all the same.
    EXPECT_EQ(FormatUserNames(page.addressees().to), QStringLiteral("Archer, Ann Beth"));
    EXPECT_EQ(FormatUserNames(page.addressees().cc), QStringLiteral("Baker, Bob"));
    EXPECT_TRUE(page.whyNotRead().isEmpty());
}

TEST_F(ViewerTest, BlindCopiesNeverShowAndPlainTextFieldsShowAsTyped)
{
    m_store->addRecipient(Plans, Cid, qelt::data::Message::BCC);
    qelt::data::Message plans = *m_store->message(Plans);
    // The subject holds characters that mean something in HTML. It comes back unchanged only if
    // the page escapes it; otherwise <Draft> would be parsed as a tag and vanish from the text.
    plans.set_message_subject("<Draft> & co");
    const QString text = plainText(chainOf(plans, false, false, false, false).first);
    EXPECT_TRUE(text.contains(QStringLiteral("Subject: <Draft> & co\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Cc: Baker, Bob\n")));
    // Cole is Cid's last name, so no trace of the blind copy may remain anywhere on the page.
    EXPECT_FALSE(text.contains(QStringLiteral("Cole")));
}

TEST_F(ViewerTest, AReadThatFailsLeavesItsPartOutAndSaysWhy)
{
    // The chain Budget answers cannot be read: the page holds Budget alone.
    m_server.scriptNext(common::opcode::SelectMessage, talvessa::test::ServerReply::error(9, 9));
    const MessagePage page = read(*m_store->message(Budget));
    EXPECT_FALSE(page.whyNotRead().isEmpty());
    const QString text = plainText(page.render(false, false, false, false).first);
    EXPECT_TRUE(text.contains(QStringLiteral("Budget body")));
    EXPECT_FALSE(text.contains(QStringLiteral("Lunch body")));
    // The failed chain does not take the addressees with it: they are still filled in.
    EXPECT_EQ(FormatUserNames(page.addressees().to), QStringLiteral("Archer, Ann Beth"));
}

TEST(MessageViewerFormatting, NamesAndReplySubjects)
{
    qelt::data::Users users;
    qelt::data::User* ann = users.add_user();
    ann->set_user_first_name("Ann");
    ann->set_user_middle_name("Beth");
    ann->set_user_last_name("Archer");
    qelt::data::User* nameless = users.add_user();
    // With a last name alone the user formats as an empty string but keeps its place, hence the
    // two separators in a row below.
    nameless->set_user_last_name("Nobody");
    qelt::data::User* bob = users.add_user();
    bob->set_user_first_name("Bob");
    bob->set_user_last_name("Baker");
    EXPECT_EQ(FormatUserNames(users), QStringLiteral("Archer, Ann Beth; ; Baker, Bob"));
    EXPECT_EQ(FormatUserNames(qelt::data::Users()), QString());

    qelt::data::Message message;
    EXPECT_EQ(FormatMessageReplySubject(message), QStringLiteral("RE: "));
    // The prefix is added without looking for one already there, so replies to replies pile it up.
    message.set_message_subject("RE: Lunch");
    EXPECT_EQ(FormatMessageReplySubject(message), QStringLiteral("RE: RE: Lunch"));
}

TEST(CreateMessageDialogTest, TheSubjectAndTheBoxesWriteTheNewMessage)
{
    using Step = std::function<void(QWidget*)>;
    // Captures the text by value, since the step runs long after this call has returned. Key
    // clicks go through the line edit as typing does, so the dialog reacts as it would to a user.
    const auto type = [](const QString& text) {
        return [text](QWidget* dialog) {
            QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("MessageSubject")), text);
        };
    };
    const auto tick = [](const char* box) {
        return [box](QWidget* dialog) { dialog->findChild<QCheckBox*>(QLatin1String(box))->click(); };
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        int permissions;
        std::string subject;
        bool okEnabled;
        bool boxesEnabled;
    };
    // Read-only cuts the permissions to 0x1 and disables the boxes. Unticking it gives 0x301, not
    // the initial 0x381: bit 0x80 stays off, and so does a forward or PDF permission ticked
    // before. OK follows the subject alone, which is trimmed first, so blanks count as empty.
    const Case cases[] = {
        {"a subject only", {type(QStringLiteral("  Hello  "))}, 0x381, "Hello", true, true},
        {"blanks only", {type(QStringLiteral("   "))}, 0x381, "", false, true},
        {"read-only", {type(QStringLiteral("x")), tick("MessageReadOnly")}, 0x1, "x", true, false},
        {"read-only and back", {tick("MessageReadOnly"), tick("MessageReadOnly")}, 0x301, "", false, true},
        {"PDF then read-only", {tick("PermissionExportMessageContentsToPdfFile"), tick("MessageReadOnly")},
            0x1, "", false, false},
        {"forward then read-only and back",
            {tick("PermissionForward"), tick("MessageReadOnly"), tick("MessageReadOnly")}, 0x301, "", false,
            true},
        {"copy and print",
            {tick("PermissionCopyMessageContentsToClipboard"), tick("PermissionPrintMessageContents")},
            0x381 | 0x8 | 0x40, "", false, true},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        qelt::data::Message message;
        // Starts from no permissions, so the 0x381 expected where no box is ticked must come from
        // the dialog.
        message.mutable_message_security_descriptor()->set_permissions(0);
        CreateMessageDialog dialog(&message, nullptr);
        for (const Step& step : testCase.steps)
            step(&dialog);
        // OK is never pressed: the dialog writes each change into the message as it is made.
        EXPECT_EQ(message.message_security_descriptor().permissions(), testCase.permissions);
        EXPECT_EQ(message.message_subject(), testCase.subject);
        EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("Ok"))->isEnabled(), testCase.okEnabled);
        for (const char* box : {"PermissionViewMessageContents", "PermissionSearchMessageContents",
                 "PermissionReply", "PermissionForward"})
            EXPECT_EQ(dialog.findChild<QCheckBox*>(QLatin1String(box))->isEnabled(), testCase.boxesEnabled)
                << box;
    }
}

} // namespace
} // namespace messagestest
