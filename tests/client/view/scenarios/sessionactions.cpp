#include "sessionactions.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"

#include "core/proxy/messageflags.h"
#include "gui/window/abstractmainwindow.h"

#include "support/records/messages.h"

#include "message3.pb.h"
#include "opcode.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <optional>
#include <ostream>
#include <string>

namespace talvessa::test {

namespace {

// The messages of this user's to the other one besides "Plans"'s editor: more rows than the list
// reads the names of at once.
constexpr int SentMessages = 7;

QString sentSubject(int index)
{
    return QStringLiteral("Note %1").arg(index);
}

QString lunch()
{
    return QStringLiteral("Lunch");
}

MessageBrowserMainPaneTreeWidget* messageList(const AbstractMainWindow* browser)
{
    return browser ? browser->findChild<MessageBrowserMainPaneTreeWidget*>() : nullptr;
}

// A click on the root of the message browser's folders, as the user makes it; nothing waits.
void clickMessages(AbstractMainWindow* browser)
{
    auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
    const QRect rect = folders->visualItemRect(folders->getRootItem());
    QTest::mouseClick(folders->viewport(), Qt::LeftButton, {},
        QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
}

} // namespace

AbstractMainWindow* SessionActionFixture::messageBrowser(bool listed)
{
    const qelt::data::Message received = store().addMessage(messageOf(m_other, lunch().toStdString()));
    m_lunchId = received.message_id();
    store().addRecipient(received.message_id(), m_user.user_id(), qelt::data::Message::TO,
        messageflags::UnreadBit, m_user.user_message_folder_id());
    for (int index = 1; index <= SentMessages; ++index) {
        const qelt::data::Message sent = store().addMessage(messageOf(m_user, sentSubject(index).toStdString()));
        store().addRecipient(sent.message_id(), m_other.user_id(), qelt::data::Message::TO);
    }
    const QList<MessageBrowserView*> browsers = request<MessageBrowserView>(-29, 1, std::string());
    if (browsers.size() != 1)
        return nullptr;
    MessageBrowserView* browser = browsers.first();
    if (listed) {
        auto* folders = browser->findChild<MessageBrowserSidePaneTreeWidget*>();
        click(folders, folders->getRootItem());
        if (!messagesListed(browser))
            return nullptr;
    }
    return browser;
}

AbstractMainWindow* SessionActionFixture::documentBrowser()
{
    store().addFolder(m_user.user_folder_id(), "Reports");
    store().addDocument(m_user.user_folder_id(), "Plan");
    const QList<DocumentBrowserView*> browsers = request<DocumentBrowserView>(-26, 1, std::string());
    return browsers.size() == 1 ? browsers.first() : nullptr;
}

AbstractMainWindow* SessionActionFixture::typedDocument()
{
    return openDocument("Plan", "<p>Steps</p>", true);
}

AbstractMainWindow* SessionActionFixture::typedMessage()
{
    return openPlans(true, &m_plansId);
}

bool SessionActionFixture::messagesListed(const AbstractMainWindow* browser) const
{
    const MessageBrowserMainPaneTreeWidget* list = messageList(browser);
    if (!list || list->topLevelItemCount() != SentMessages + 1)
        return false;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (list->topLevelItem(row)->text(MessageBrowserMainPaneTreeWidget::ToColumn).isEmpty())
            return false;
    }
    return true;
}

bool SessionActionFixture::lunchOpenedAndRead() const
{
    const std::optional<Store::Recipient> copy = m_server.store().recipient(m_lunchId, m_user.user_id());
    if (!copy || messageflags::HasUnreadMark(copy->properties))
        return false;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* reader = qobject_cast<MessageReaderView*>(widget);
        if (!reader || !reader->isVisible() || reader->getMessage().message_subject() != "Lunch")
            continue;
        const QTextEdit* shown = reader->findChild<QTextEdit*>();
        if (!shown)
            return false;
        for (const QString& line : shown->toPlainText().split(QLatin1Char('\n'))) {
            if (line.startsWith(QStringLiteral("To: ")))
                return line.size() > 4;
        }
    }
    return false;
}

bool SessionActionFixture::documentSaved() const
{
    return m_server.store().document(m_server.store().documentNamed("Plan")).document_body().find("Risks")
        != std::string::npos;
}

bool SessionActionFixture::messageSent() const
{
    const std::optional<qelt::data::Message> plans = m_server.store().message(m_plansId);
    return plans && plans->message_body().find("Risks") != std::string::npos;
}

void PrintTo(const SessionAction& action, std::ostream* os)
{
    *os << action.name;
}

const std::vector<SessionAction>& sessionActions()
{
    using Fixture = SessionActionFixture;
    static const std::vector<SessionAction> actions = {
        {"SelectMessages", 0, 0, [](Fixture& t) { return t.messageBrowser(false); },
            [](Fixture&, AbstractMainWindow* browser) { clickMessages(browser); },
            [](Fixture& t, AbstractMainWindow* browser) { return t.messagesListed(browser); }, QString()},
        {"Refresh", 0, 0, [](Fixture& t) { return t.messageBrowser(true); },
            [](Fixture&, AbstractMainWindow* browser) {
                MessageBrowserMainPaneTreeWidget* list = messageList(browser);
                list->setFocus();
                QTest::keyClick(list, Qt::Key_F5);
            },
            [](Fixture& t, AbstractMainWindow* browser) { return t.messagesListed(browser); }, QString()},
        {"OpenReceivedMessage", 0, 0, [](Fixture& t) { return t.messageBrowser(true); },
            [](Fixture&, AbstractMainWindow* browser) {
                MessageBrowserMainPaneTreeWidget* list = messageList(browser);
                list->setFocus();
                for (int row = 0; row < list->topLevelItemCount(); ++row) {
                    if (list->topLevelItem(row)->text(MessageBrowserMainPaneTreeWidget::SubjectColumn) == lunch())
                        list->setCurrentItem(list->topLevelItem(row));
                }
                QTest::keyClick(list, Qt::Key_Return);
            },
            [](Fixture& t, AbstractMainWindow*) { return t.lunchOpenedAndRead(); }, QString()},
        {"ListAFolder", 0, 0, [](Fixture& t) { return t.documentBrowser(); },
            [](Fixture&, AbstractMainWindow* browser) {
                QListWidget* side = static_cast<DocumentBrowserView*>(browser)->sidePane();
                QTest::mouseClick(
                    side->viewport(), Qt::LeftButton, {}, side->visualItemRect(side->item(0)).center());
            },
            [](Fixture&, AbstractMainWindow* browser) {
                QListWidget* main = static_cast<DocumentBrowserView*>(browser)->mainPane();
                return !main->findItems(QStringLiteral("Reports"), Qt::MatchExactly).isEmpty()
                    && !main->findItems(QStringLiteral("Plan"), Qt::MatchExactly).isEmpty();
            },
            QString()},
        // The first names read goes alone; the others go together.
        {"MessageListNames", common::opcode::SelectMessageUser, 1, [](Fixture& t) { return t.messageBrowser(false); },
            [](Fixture&, AbstractMainWindow* browser) { clickMessages(browser); },
            [](Fixture& t, AbstractMainWindow* browser) { return t.messagesListed(browser); }, QString()},
        {"Save", 0, 0, [](Fixture& t) { return t.typedDocument(); },
            [](Fixture&, AbstractMainWindow* editor) {
                QTextEdit* text = static_cast<DocumentEditorView*>(editor)->getEditor();
                QTest::keyClick(text, Qt::Key_S, Qt::ControlModifier);
            },
            [](Fixture& t, AbstractMainWindow* editor) {
                return t.documentSaved() && editor
                    && !static_cast<DocumentEditorView*>(editor)->getEditor()->document()->isModified();
            },
            QStringLiteral("Plan")},
        {"Send", 0, 0, [](Fixture& t) { return t.typedMessage(); },
            [](Fixture&, AbstractMainWindow* editor) {
                auto* send = editor->findChild<QPushButton*>(QStringLiteral("Send"));
                QTest::mouseClick(send, Qt::LeftButton);
            },
            [](Fixture& t, AbstractMainWindow*) { return t.messageSent(); }, QStringLiteral("Plans")},
    };
    return actions;
}

} // namespace talvessa::test
