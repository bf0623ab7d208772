// A draft belongs to its author. The windows a session left open with unsaved text, when the
// server ended it, are offered again only to the same user on the same server. Before another
// user logs on in the program, or the same name on another server, the console asks whether they
// close (naming the records, never their text); the logon goes on only once they closed.

#include "scenariofixture.h"

#include "client/view/documents/documenteditorview.h"
#include "client/view/messages/messageeditorview.h"

#include "core/lib/registry.h"
#include "gui/window/abstractmainwindow.h"
#include "network/messagedispatcher.h"

#include "support/modaldriver.h"
#include "support/records/users.h"
#include "support/waituntil.h"

#include "documentkey3.pb.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>

#include <memory>
#include <ostream>
#include <string>

namespace talvessa::test {

namespace {

// What the first user types and never saves.
const QString DraftText = QStringLiteral("Alice secret draft. ");
// The document's name, with what markup would take: it is shown as typed.
constexpr const char* NotesName = "Notes2 <b>&";

const QString LogonQuestion = QStringLiteral(
    "Windows left open from the session that ended hold changes that were not saved, made by another "
    "user or on another server. They close before this logon goes on, and their changes are lost. "
    "Close them and log on? Cancel keeps them open and does not log on.");

// Every text a window of the program shows: titles, labels, status lines, fields and editors.
QStringList textsOnScreen()
{
    QStringList texts;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible())
            continue;
        texts << widget->windowTitle();
        for (const QLabel* label : widget->findChildren<QLabel*>())
            texts << label->text();
        for (const QStatusBar* bar : widget->findChildren<QStatusBar*>())
            texts << bar->currentMessage();
        for (const QLineEdit* line : widget->findChildren<QLineEdit*>())
            texts << line->text();
        for (const QTextEdit* text : widget->findChildren<QTextEdit*>())
            texts << text->toPlainText();
    }
    return texts;
}

QString secretIn(const QStringList& texts)
{
    for (const QString& text : texts) {
        if (text.contains(DraftText.trimmed()))
            return text;
    }
    return QString();
}

// Everything a dialog the driver answered showed.
QStringList textsOf(const SeenDialog& dialog)
{
    return QStringList {dialog.title, dialog.text, dialog.informativeText} + dialog.shownTexts;
}

// Who logs on after the session ended, and what he answers.
struct NextLogon
{
    const char* name;
    // The other user of the store, or the first one again.
    bool otherUser;
    // To a second server that knows the fixture's user name and password too.
    bool secondServer;
    // Whether the console asks first, and what the answer is.
    bool asked;
    QDialogButtonBox::StandardButton answer;
};

void PrintTo(const NextLogon& logon, std::ostream* os)
{
    *os << logon.name;
}

class DraftOwnerTest : public ScenarioFixture, public ::testing::WithParamInterface<NextLogon>
{
protected:
    // The first user's document, lent to the other user for update, and his own message, each
    // open with the secret typed into it.
    void leaveDrafts()
    {
        m_notesEditor = openDocument(NotesName, "<p>Steps</p>", false, &m_notes);
        ASSERT_TRUE(m_notesEditor);
        store().addDocumentKey(updateKey(m_notes, NotesName, m_other.user_id()));
        typeSecret(m_notesEditor, m_notesEditor->getEditor());
        m_plansEditor = openPlans(false);
        ASSERT_TRUE(m_plansEditor);
        typeSecret(m_plansEditor, m_plansEditor->getEditor());
    }

    static void typeSecret(QWidget* window, QTextEdit* editor)
    {
        activate(window);
        editor->setFocus();
        editor->moveCursor(QTextCursor::Start);
        QTest::keyClicks(editor, DraftText);
    }

    // The server ends the session; the Save of the document meets the end, which the console
    // tells, and its logon dialog opens. The answers are queued first.
    void endSessionAndSave()
    {
        ASSERT_NE(m_server.sessionUser(MessageDispatcher::getSessionId()), 0);
        m_server.endSession(MessageDispatcher::getSessionId());
        clickTool(m_notesEditor, "Save");
    }

    // Queues the answers to the box that says the session ended and to the logon dialog: the
    // user's name and password, and the port of the server.
    static void logOnIn(ModalDriver& driver, const char* user, const char* password, int port)
    {
        driver.next().press(QDialogButtonBox::Ok);
        driver.next()
            .fill(QStringLiteral("userNameLineEdit"), QString::fromLatin1(user))
            .fill(QStringLiteral("userPasswordLineEdit"), QString::fromLatin1(password))
            .fill(QStringLiteral("serverPortLineEdit"), QString::number(port))
            .press(QStringLiteral("okPushButton"));
    }

    static void answerAll(ModalDriver& driver)
    {
        waitUntil([&driver] { return driver.pendingAnswers() == 0; });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A server of its own that knows the fixture's user name and password: another user there.
    TestServer& secondServer()
    {
        if (!m_second) {
            m_second = std::make_unique<TestServer>();
            qelt::data::User record = user(0, "Other", "Jane");
            record.mutable_user_security_descriptor()->set_active(1);
            m_second->addUser(UserName, Password, record);
        }
        return *m_second;
    }

    std::unique_ptr<TestServer> m_second;
    QPointer<DocumentEditorView> m_notesEditor;
    QPointer<MessageEditorView> m_plansEditor;
    int m_notes = 0;
};

std::string logonName(const ::testing::TestParamInfo<NextLogon>& info)
{
    return info.param.name;
}

const NextLogon nextLogons[] = {
    {"SameUserAgain", false, false, false, QDialogButtonBox::NoButton},
    {"OtherUserClosesThem", true, false, true, QDialogButtonBox::Close},
    {"OtherUserCancels", true, false, true, QDialogButtonBox::Cancel},
    {"SameNameOnAnotherServer", false, true, true, QDialogButtonBox::Close},
};

} // namespace

// The same user on the same server logs on as ever: his windows stay and their text is offered
// to his new editor of the record. Anybody else is asked first, in a box that names the records
// as typed and shows nothing of their text: Close lets them go without their own questions and
// logs on, after which his editor of the same document is offered nothing; Cancel keeps them and
// sends no logon.
TEST_P(DraftOwnerTest, WindowsOfTheEndedSessionAreLeftOnlyToTheirOwner)
{
    const NextLogon& next = GetParam();
    ASSERT_NO_FATAL_FAILURE(leaveDrafts());
    const int port = next.secondServer ? secondServer().port() : m_server.port();
    const std::size_t logons = m_server.logons().size();

    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    {
        ModalDriver driver;
        logOnIn(
            driver, next.otherUser ? OtherName : UserName, next.otherUser ? OtherPassword : Password, port);
        if (next.asked) {
            driver.next()
                .run(
                    [&](QWidget* dialog) {
                        const MessageBoxLook look = lookOf(dialog);
                        buttons = look.buttons;
                        format = look.format;
                    },
                    QStringLiteral("read the question"))
                .press(next.answer);
        }
        ASSERT_NO_FATAL_FAILURE(endSessionAndSave());
        answerAll(driver);
        ASSERT_TRUE(driver.verify()) << driver.texts().join(QStringLiteral(" | ")).toStdString();
        ASSERT_EQ(driver.seen().size(), next.asked ? 3u : 2u)
            << driver.texts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(driver.seen()[1].className, QStringLiteral("LogonDialog"));
        for (const SeenDialog& dialog : driver.seen())
            EXPECT_TRUE(secretIn(textsOf(dialog)).isEmpty()) << dialog.text.toStdString();
        if (next.asked) {
            const SeenDialog& question = driver.seen()[2];
            EXPECT_EQ(question.title, QStringLiteral("Log On"));
            EXPECT_EQ(question.text, LogonQuestion);
            EXPECT_EQ(question.window, console());
            EXPECT_EQ(buttons, QMessageBox::Close | QMessageBox::Cancel);
            EXPECT_EQ(format, Qt::PlainText);
            // Both records, the name as typed.
            EXPECT_TRUE(question.shownTexts.contains(QStringLiteral("Notes2 <b>&\nPlans")))
                << question.shownTexts.join(QStringLiteral(" | ")).toStdString();
        }
    }

    const bool kept = !next.asked || next.answer == QDialogButtonBox::Cancel;
    const bool loggedOnNow = !next.asked || next.answer == QDialogButtonBox::Close;
    if (loggedOnNow) {
        ASSERT_TRUE(waitUntil([this] { return loggedOn(); }));
    } else {
        settle();
        ASSERT_FALSE(loggedOn());
    }
    EXPECT_EQ(m_notesEditor && m_notesEditor->isVisible(), kept);
    EXPECT_EQ(m_plansEditor && m_plansEditor->isVisible(), kept);
    if (kept) {
        EXPECT_TRUE(m_notesEditor->getEditor()->toPlainText().startsWith(DraftText));
        EXPECT_TRUE(m_plansEditor->getEditor()->toPlainText().startsWith(DraftText));
    }
    if (!loggedOnNow) {
        // Not even the logon went to the server.
        EXPECT_EQ(m_server.logons().size(), logons);
        return;
    }
    EXPECT_EQ(MessageDispatcher::getServerPort(), port);

    if (next.asked && !next.secondServer) {
        // The other user opens the document through his key: nothing is offered him.
        ASSERT_EQ(Registry::instance()->getUser().user_id(), m_other.user_id());
        ModalDriver driver;
        const QList<DocumentEditorView*> opened = openedBy<DocumentEditorView>(
            [this] { openDocumentEditorThroughKey(m_notes, m_other.user_id()); });
        settle();
        EXPECT_TRUE(driver.verify());
        EXPECT_TRUE(driver.seen().empty()) << driver.texts().join(QStringLiteral(" | ")).toStdString();
        ASSERT_EQ(opened.size(), 1);
        EXPECT_FALSE(opened.first()->getEditor()->document()->isModified());
        EXPECT_TRUE(secretIn(textsOnScreen()).isEmpty()) << secretIn(textsOnScreen()).toStdString();
        return;
    }
    if (!next.asked) {
        // His own new editor of the document is offered the text he left.
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::No);
        openDocumentEditor(m_notes);
        answerAll(driver);
        EXPECT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 1u);
        EXPECT_TRUE(driver.seen()[0].text.contains(QStringLiteral("'Notes2 <b>&'")))
            << driver.seen()[0].text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Logons, DraftOwnerTest, ::testing::ValuesIn(nextLogons), logonName);

// The second user of the program sees nothing of the first one's draft, whatever he answers: no
// window, no dialog, no saved text holds it. Every question is answered the way that goes on (the
// console's Close, an offer's Yes), and what his editor holds is saved.
TEST_F(DraftOwnerTest, TheSecondUserIsNeverShownTheFirstUsersDraft)
{
    ASSERT_NO_FATAL_FAILURE(leaveDrafts());
    ModalDriver driver;
    logOnIn(driver, OtherName, OtherPassword, m_server.port());
    const auto goOn = [](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        ASSERT_TRUE(box);
        QAbstractButton* button = box->button(QMessageBox::Close);
        if (!button)
            button = box->button(QMessageBox::Yes);
        ASSERT_TRUE(button);
        button->click();
    };
    driver.next().run(goOn, QStringLiteral("go on"));
    ASSERT_NO_FATAL_FAILURE(endSessionAndSave());
    waitUntil([this, &driver] { return loggedOn() && driver.pendingAnswers() < 2; });
    ASSERT_TRUE(loggedOn());
    ASSERT_GE(driver.seen().size(), 2u);

    openDocumentEditorThroughKey(m_notes, m_other.user_id());
    answerAll(driver);
    DocumentEditorView* mine = nullptr;
    for (DocumentEditorView* editor : windows<DocumentEditorView>()) {
        if (!editor->sessionEnded() && editor->getDocument().document_id() == m_notes)
            mine = editor;
    }
    ASSERT_TRUE(mine);
    activate(mine);
    QTest::keyClick(mine->getEditor(), Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(driver.verify());

    for (std::size_t at = 0; at < driver.seen().size(); ++at)
        EXPECT_TRUE(secretIn(textsOf(driver.seen()[at])).isEmpty()) << driver.seen()[at].text.toStdString();
    EXPECT_TRUE(secretIn(textsOnScreen()).isEmpty()) << secretIn(textsOnScreen()).toStdString();
    EXPECT_EQ(
        store().document(m_notes).document_body().find(DraftText.trimmed().toStdString()), std::string::npos)
        << store().document(m_notes).document_body();
}

// The console can be closed while it asks: the program ends, and no logon goes to the server.
TEST_F(DraftOwnerTest, ClosingTheConsoleDuringTheQuestionSendsNoLogon)
{
    ASSERT_NO_FATAL_FAILURE(leaveDrafts());
    const std::size_t logons = m_server.logons().size();
    ModalDriver driver;
    logOnIn(driver, OtherName, OtherPassword, m_server.port());
    driver.next().run([this](QWidget*) { console()->close(); }, QStringLiteral("close the console"));
    EXPECT_EQ(runUntilExit([this] { endSessionAndSave(); }), 0);
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 3u) << driver.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(driver.seen()[2].text, LogonQuestion);
    EXPECT_FALSE(loggedOn());
    EXPECT_TRUE(!console() || !console()->isVisible());
    EXPECT_EQ(m_server.logons().size(), logons);
}

} // namespace talvessa::test
