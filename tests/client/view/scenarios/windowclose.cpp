#include "windowclose.h"

#include "client/component/clockcomponent.h"
#include "client/component/actionprogress.h"
#include "client/view/documents/documentbrowsermanager.h"
#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/messages/messageeditorview.h"
#include "gui/window/abstractmainwindow.h"

#include "support/records/messages.h"
#include "support/server/replygate.h"
#include "support/settle.h"
#include "support/waituntil.h"
#include "support/timeoutfactor.h"

#include "documentkey3.pb.h"
#include "documentwebpage3.pb.h"
#include "folder3.pb.h"
#include "folderkey3.pb.h"
#include "message3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "selectdocumentrequest3.pb.h"

#include <boost/date_time/posix_time/posix_time.hpp>

#include <QApplication>
#include <QAbstractScrollArea>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextCursor>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace talvessa::test {

namespace {

// The writes of the protocol: deletes 6 to 18, inserts 20 to 33, updates 52 to 65.
bool isWrite(int opcode)
{
    return (opcode >= 6 && opcode <= 18) || (opcode >= 20 && opcode <= 33) || (opcode >= 52 && opcode <= 65);
}

QString name(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

WindowCloseFixture::WindowCloseFixture()
{
    m_clock.m_now = boost::posix_time::time_from_string("2026-03-04 10:00:00");
}

qelt::data::SecurityDescriptor WindowCloseFixture::openTerms(int permissions, int sessionSeconds)
{
    return talvessa::test::openDescriptor(permissions, sessionSeconds);
}

int WindowCloseFixture::ownDocument(const std::string& name, const qelt::data::SecurityDescriptor& terms)
{
    qelt::data::Document document;
    document.set_document_folder_id(m_user.user_folder_id());
    document.set_document_name(name);
    document.set_document_body("<p>Figures and forecasts</p>");
    *document.mutable_document_security_descriptor() = terms;
    const int id = store().addDocument(document);
    qelt::data::DocumentWebpage page;
    page.set_document_webpage_document_id(id);
    page.set_document_webpage_url("https://example.com/plan");
    page.set_document_webpage_description("The plan");
    store().addWebpage(page);
    return id;
}

int WindowCloseFixture::lentDocument(const std::string& name, const qelt::data::SecurityDescriptor& terms)
{
    qelt::data::Document document;
    document.set_document_folder_id(m_other.user_folder_id());
    document.set_document_name(name);
    document.set_document_body("<p>Figures and forecasts</p>");
    *document.mutable_document_security_descriptor() = openTerms();
    const int id = store().addDocument(document);
    qelt::data::DocumentKey key;
    *key.mutable_document_key_document() = store().document(id);
    *key.mutable_document_key_user() = m_user;
    *key.mutable_document_key_security_descriptor() = terms;
    store().addDocumentKey(key);
    return id;
}

qelt::data::FolderKey WindowCloseFixture::lentFolder(
    const std::string& name, const qelt::data::SecurityDescriptor& terms)
{
    const int folder = store().addFolder(m_other.user_folder_id(), name);
    const int inside = store().addDocument(folder, "Inside " + name);
    // What the holder sees in a lent folder are the keys he holds to its documents.
    qelt::data::DocumentKey documentKey;
    *documentKey.mutable_document_key_document() = store().document(inside);
    *documentKey.mutable_document_key_user() = m_user;
    *documentKey.mutable_document_key_security_descriptor() = terms;
    store().addDocumentKey(documentKey);
    qelt::data::FolderKey key;
    *key.mutable_folder_key_folder() = store().folder(folder);
    *key.mutable_folder_key_user() = m_user;
    *key.mutable_folder_key_security_descriptor() = terms;
    store().addFolderKey(key);
    return key;
}

DocumentBrowserView* WindowCloseFixture::openBrowser()
{
    const QList<DocumentBrowserView*> opened = request<DocumentBrowserView>(-26, 1, std::string());
    if (opened.size() != 1)
        return nullptr;
    DocumentBrowserView* browser = opened.first();
    QListWidget* side = browser->sidePane();
    clickFirstPlace(side);
    return browser;
}

DocumentBrowserView* WindowCloseFixture::openBrowserThrough(const qelt::data::FolderKey& key)
{
    const QList<DocumentBrowserView*> opened = openedBy<DocumentBrowserView>(
        [this, &key] { DocumentBrowserManager::openFolderKey(m_component->windowBus(), key); });
    settle();
    return opened.size() == 1 ? opened.first() : nullptr;
}

DocumentEditorView* WindowCloseFixture::openEditor(int documentId)
{
    qelt::data::SelectDocumentRequest select;
    select.set_document_id(documentId);
    const QList<DocumentEditorView*> opened
        = openedBy<DocumentEditorView>([&] { openDocumentEditor(select.document_id()); });
    return opened.size() == 1 ? opened.first() : nullptr;
}

DocumentEditorView* WindowCloseFixture::openEditorThroughKey(int documentId)
{
    const QList<DocumentKeysView*> lists = request<DocumentKeysView>(-27, 1, std::string());
    if (lists.size() != 1)
        return nullptr;
    DocumentKeysView* held = lists.first();
    // The list shows its keys, and the key its document, once their answers came.
    talvessa::test::settle();
    auto* keys = held->findChild<QTreeWidget*>();
    const QString wanted = name(store().document(documentId).document_name());
    for (int row = 0; keys && row < keys->topLevelItemCount(); ++row) {
        if (keys->topLevelItem(row)->text(1) == wanted)
            keys->setCurrentItem(keys->topLevelItem(row));
    }
    const QList<DocumentEditorView*> before = windows<DocumentEditorView>();
    action(held, "OpenDocument")->trigger();
    talvessa::test::settle();
    held->close();
    for (DocumentEditorView* editor : windows<DocumentEditorView>()) {
        if (!before.contains(editor)) {
            activate(editor);
            return editor;
        }
    }
    return nullptr;
}

QAction* WindowCloseFixture::findAction(QWidget* window, const char* key)
{
    if (QAction* named = action(window, key))
        return named;
    const QStringList texts = {QCoreApplication::translate("Linguist", key).remove(QLatin1Char('&')),
        QCoreApplication::translate(window->metaObject()->className(), key).remove(QLatin1Char('&'))};
    for (QAction* candidate : window->findChildren<QAction*>()) {
        if (texts.contains(candidate->text().remove(QLatin1Char('&'))))
            return candidate;
    }
    return nullptr;
}

void WindowCloseFixture::triggerAction(QWidget* window, const char* key)
{
    QAction* found = findAction(window, key);
    EXPECT_TRUE(found) << "no action " << key;
    if (!found)
        return;
    EXPECT_TRUE(found->isEnabled()) << key << " is disabled";
    if (found->isEnabled())
        found->trigger();
}

QString WindowCloseFixture::textLongerInHtmlThan(int bytes)
{
    // Each '&' is written as "&amp;".
    const QString line = QString(100, u'&') + QLatin1Char('\n');
    return line.repeated(bytes / 500 + 1);
}

void WindowCloseFixture::rightClick(QWidget* widget, const QPoint& at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &event);
}

void WindowCloseFixture::startDrag(QAbstractScrollArea* list, const QPoint& at)
{
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(list->viewport(), at + QPoint(QApplication::startDragDistance() + 40, 0));
}

void WindowCloseFixture::answerDeletedRecordQuestion(ModalDriver& driver)
{
    driver.next()
        .run(
            [](QWidget* dialog) {
                auto* box = qobject_cast<QMessageBox*>(dialog);
                ASSERT_TRUE(box);
                // Nothing can be saved to a deleted record; Cancel would keep the window with
                // the user's changes.
                EXPECT_EQ(box->standardButtons(), QMessageBox::Discard | QMessageBox::Cancel);
                EXPECT_TRUE(box->defaultButton() == box->button(QMessageBox::Cancel));
                EXPECT_TRUE(box->text().contains(QLatin1String("deleted"))) << box->text().toStdString();
            },
            QStringLiteral("check the buttons"))
        .press(QDialogButtonBox::Discard);
}

void WindowCloseFixture::close(const ModalSite& site, AbstractMainWindow* window)
{
    switch (site.closeBy) {
    case CloseBy::Countdown: {
        m_clock.m_now += boost::posix_time::seconds(SessionSeconds);
        ClockComponent* clock = m_component->findChild<ClockComponent*>();
        if (clock)
            clock->handleTimeout();
        break;
    }
    case CloseBy::Logoff:
        console()->logOff();
        break;
    case CloseBy::Deleted:
        if (site.deleteRecord)
            site.deleteRecord(*this, window);
        break;
    }
}

void WindowCloseFixture::runUntilClosed(
    const std::function<void()>& act, const QPointer<AbstractMainWindow>& window, bool loggingOff)
{
    // The program's own event loop (a logoff ends it): the act runs from it, and it ends once the
    // window is gone (and the logoff over), or at the latest after ten seconds.
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, act);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!window && !(loggingOff && console()->getMode() == console()->getLoggedOnMode()))
            QCoreApplication::exit(0);
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(LoopNotEnded); });
    start.start(0);
    watch.start(10);
    limit.start(talvessa::test::scaledMs(10000));
    QCoreApplication::exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::vector<int> WindowCloseFixture::writesFrom(std::size_t first) const
{
    std::vector<int> writes;
    const std::vector<ServerRequest> requests = m_server.requests();
    for (std::size_t index = first; index < requests.size(); ++index) {
        if (isWrite(requests[index].majorOpcode))
            writes.push_back(requests[index].majorOpcode);
    }
    return writes;
}

std::size_t WindowCloseFixture::requestCount() const
{
    return m_server.requests().size();
}

namespace {

std::vector<ModalSite> allSites()
{
    std::vector<ModalSite> sites;
    for (auto area : {consoleSites, documentSites, keySites, messageSites, userGroupSites}) {
        std::vector<ModalSite> rows = area();
        sites.insert(sites.end(), rows.begin(), rows.end());
    }
    return sites;
}

class WindowClose : public WindowCloseFixture, public ::testing::WithParamInterface<ModalSite>
{
};

TEST_P(WindowClose, WhileItsDialogRunsLeavesNoWindowAndSendsNothingUnconfirmed)
{
    const ModalSite& site = GetParam();
    if (site.drag && QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "the offscreen platform ends every drag at once; run with QT_QPA_PLATFORM=minimal";
    const QPointer<AbstractMainWindow> window = site.openWindow(*this);
    ASSERT_TRUE(window);
    activate(window);

    ModalDriver driver(10000);
    if (site.answerBefore)
        site.answerBefore(driver);
    bool closed = false;
    QString closedIn;
    std::size_t sentBeforeClose = 0;
    const auto closeNow = [&](QWidget* modal) {
        closedIn = QString::fromLatin1(modal->metaObject()->className());
        sentBeforeClose = requestCount();
        closed = true;
        close(site, window);
    };
    QTimer popupWatch;
    if (site.drag) {
        // The list makes its drag a child of itself before it runs it.
        popupWatch.setInterval(5);
        QObject::connect(&popupWatch, &QTimer::timeout, [&] {
            if (window && window->findChild<QDrag*>()) {
                popupWatch.stop();
                closeNow(window);
            }
        });
        popupWatch.start();
    } else if (site.menu) {
        popupWatch.setInterval(5);
        QObject::connect(&popupWatch, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popupWatch.stop();
                closeNow(popup);
            }
        });
        popupWatch.start();
    } else {
        ModalAnswer& answer = driver.next();
        if (site.reach)
            site.reach(answer);
        answer.run(closeNow, QStringLiteral("close the window"));
        if (site.answerAfter)
            site.answerAfter(answer);
    }
    // The logoff asks first, over the console, inside the dialog.
    if (site.closeBy == CloseBy::Logoff)
        driver.next().press(QDialogButtonBox::Yes);
    if (site.answerLast)
        site.answerLast(driver);

    runUntilClosed([&] { site.openModal(*this, window); }, window, site.closeBy == CloseBy::Logoff);

    EXPECT_TRUE(closed) << "no dialog or menu was open to close the window in";
    EXPECT_TRUE(window.isNull()) << "closed in " << closedIn.toStdString();
    EXPECT_TRUE(driver.verify());
    std::vector<int> writes = writesFrom(sentBeforeClose);
    if (site.closeBy == CloseBy::Deleted && !writes.empty())
        writes.erase(writes.begin()); // the delete that closed the window
    EXPECT_EQ(writes, std::vector<int> {}) << "closed in " << closedIn.toStdString();
    if (site.closeBy == CloseBy::Logoff) {
        EXPECT_NE(console()->getMode(), console()->getLoggedOnMode());
    }
}

// A session that runs out while the Find dialog of a modified editor is open: the dialog ends
// first, then the editor asks to save or discard, with no way to stay, and closes after the answer.
TEST_F(WindowCloseFixture, ASessionEndingInADialogOfAModifiedEditorAsksToSaveOnceTheDialogEnded)
{
    for (const auto answer : {QDialogButtonBox::Save, QDialogButtonBox::Discard}) {
        const bool save = answer == QDialogButtonBox::Save;
        SCOPED_TRACE(save ? "save" : "discard");
        const int id = lentDocument(save ? "Saved" : "Discarded", openTerms(0xFFFF, SessionSeconds));
        const QPointer<DocumentEditorView> editor = openEditorThroughKey(id);
        ASSERT_TRUE(editor);
        editor->getEditor()->textCursor().insertText(QStringLiteral("Risks "));
        ASSERT_TRUE(editor->getEditor()->document()->isModified());

        ModalDriver driver;
        ModalSite countdown {"", CloseBy::Countdown, nullptr, nullptr};
        bool findOpenAtQuestion = true;
        driver.next().run([&](QWidget*) { close(countdown, editor); }, QStringLiteral("run the session out"));
        driver.next()
            .run([&](QWidget*) {
                findOpenAtQuestion = false;
                for (QWidget* widget : QApplication::topLevelWidgets())
                    findOpenAtQuestion |= widget->inherits("FindDialog") && widget->isVisible();
            })
            .press(answer);
        runUntilClosed([&] { triggerAction(editor, "Find"); }, editor.data(), false);

        ASSERT_TRUE(driver.verify());
        ASSERT_EQ(driver.seen().size(), 2u);
        EXPECT_EQ(driver.seen()[0].className, QStringLiteral("FindDialog"));
        EXPECT_EQ(driver.seen()[1].className, QStringLiteral("QMessageBox"));
        EXPECT_FALSE(findOpenAtQuestion);
        EXPECT_TRUE(editor.isNull());
        const std::string body = store().document(id).document_body();
        EXPECT_EQ(body.find("Risks") != std::string::npos, save);
    }
}

TEST_F(WindowCloseFixture, TheSaveOrDiscardQuestionOfAnEndedSessionOffersNoCancel)
{
    const int id = lentDocument("Plan", openTerms(0xFFFF, SessionSeconds));
    const QPointer<DocumentEditorView> editor = openEditorThroughKey(id);
    ASSERT_TRUE(editor);
    editor->getEditor()->textCursor().insertText(QStringLiteral("Risks "));
    ModalDriver driver;
    ModalSite countdown {"", CloseBy::Countdown, nullptr, nullptr};
    driver.next().run([&](QWidget*) { close(countdown, editor); }, QStringLiteral("run the session out"));
    driver.next()
        .run([](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            ASSERT_TRUE(box);
            EXPECT_EQ(box->standardButtons(), QMessageBox::Save | QMessageBox::Discard);
        })
        .reject();
    runUntilClosed([&] { triggerAction(editor, "Replace"); }, editor.data(), false);
    EXPECT_TRUE(driver.verify());
    // Escape is no way to stay either.
    EXPECT_TRUE(editor.isNull());
}

// A logoff confirmed while a window's save is on its way, or whose question the user answers
// Save, waits for the save's answer: the save is stored, the window goes, and the logoff goes on
// to the terminate request and ends the program. The editor saves its text; the message browser
// the permission boxes the user switched over, reading the message just before it writes; the
// message editor sends its message (Send closes it once stored) and checks that the recipient
// holds a key to its attachment before it goes; the keyrings save the key whose box the user
// switched over. A change the user made while the save was on its way is asked about once the
// save was answered, and Discard lets the window go.
enum class Saver { DocumentEditor, MessageBrowser, MessageEditor, DocumentKeyring, FolderKeyring };

struct SaveOnItsWay
{
    const char* name;
    Saver saver;
    // The user saves (the message editor: sends) before he logs off; otherwise the window's
    // question is answered Save.
    bool savedFirst;
    // The reply the server holds until every question was answered: the save's when 0, else one
    // the window's close waits for after the save was answered.
    common::Opcode held = 0;
    // The user changes the window again while the save is on its way.
    bool changedAgain = false;
};

void PrintTo(const SaveOnItsWay& round, std::ostream* os)
{
    *os << round.name;
}

class LogoffDuringASave : public WindowCloseFixture, public ::testing::WithParamInterface<SaveOnItsWay>
{
public:
    // A window with a change not saved yet.
    struct Changed
    {
        QPointer<AbstractMainWindow> window;
        // The opcode of the write that saves the change.
        common::Opcode write = 0;
        // Whether the store holds the change.
        std::function<bool()> stored;
        // What the user does to save before he logs off, when not Save.
        std::function<void()> save;
        // A second change, made while the save is on its way.
        std::function<void()> changeAgain;
    };

    Changed openChanged(Saver saver)
    {
        Changed changed;
        if (saver == Saver::MessageEditor) {
            // The message to the other user, with a document attached that he holds a key to.
            const qelt::data::Message plans = store().addMessage(messageOf(m_user, "Plans"));
            const int id = plans.message_id();
            store().addRecipient(id, m_other.user_id(), qelt::data::Message::TO);
            const int agenda = store().addDocument(m_user.user_folder_id(), "Agenda");
            store().addAttachment(id, agenda, "Agenda");
            qelt::data::DocumentKey key;
            *key.mutable_document_key_document() = store().document(agenda);
            *key.mutable_document_key_user() = m_other;
            *key.mutable_document_key_security_descriptor() = openTerms();
            store().addDocumentKey(key);
            const QList<MessageEditorView*> editors = openedBy<MessageEditorView>(
                [&] { openMessage(common::opcode::OpenMessageEditor, *store().message(id)); });
            if (editors.size() != 1)
                return changed;
            typeInto(editors.first(), editors.first()->getEditor());
            changed.window = editors.first();
            changed.write = common::opcode::UpdateMessage;
            changed.stored = [this, id] {
                const std::optional<qelt::data::Message> message = store().message(id);
                return message && message->message_body().find("Risks") != std::string::npos;
            };
            changed.save = [window = changed.window] {
                auto* send = window ? window->findChild<QPushButton*>(QStringLiteral("Send")) : nullptr;
                ASSERT_TRUE(send && send->isEnabled());
                QTest::mouseClick(send, Qt::LeftButton);
            };
            return changed;
        }
        if (saver == Saver::DocumentKeyring || saver == Saver::FolderKeyring) {
            const bool document = saver == Saver::DocumentKeyring;
            changed.window = openKeyring(document, true);
            changed.write = document ? common::opcode::UpdateDocumentKey : common::opcode::UpdateFolderKey;
            const auto key = [this, document] {
                if (document) {
                    const std::vector<qelt::data::DocumentKey> keys = store().documentKeys();
                    return keys.size() == 1 ? keys[0].SerializeAsString() : std::string();
                }
                const std::vector<qelt::data::FolderKey> keys = store().folderKeys();
                return keys.size() == 1 ? keys[0].SerializeAsString() : std::string();
            };
            changed.stored = [key, before = key()] { return key() != before; };
            // The first box of a group below the key (a permission, a day or a month) switched
            // over.
            changed.changeAgain = [window = changed.window] {
                auto* keys = window ? window->findChild<QTreeWidget*>() : nullptr;
                ASSERT_TRUE(keys && keys->topLevelItemCount() > 0);
                QTreeWidgetItem* key = keys->topLevelItem(0);
                ASSERT_TRUE(key->childCount() > 0 && key->child(0)->childCount() > 0);
                QTreeWidgetItem* box = key->child(0)->child(0);
                ASSERT_TRUE(box->data(0, Qt::CheckStateRole).isValid());
                box->setCheckState(0, box->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            };
            return changed;
        }
        if (saver == Saver::DocumentEditor) {
            const int id = ownDocument("Plan");
            DocumentEditorView* editor = openEditor(id);
            if (!editor)
                return changed;
            editor->getEditor()->textCursor().insertText(QStringLiteral("Risks "));
            changed.window = editor;
            changed.write = common::opcode::UpdateDocument;
            changed.stored = [this, id] {
                return store().document(id).document_body().find("Risks") != std::string::npos;
            };
            return changed;
        }
        int id = 0;
        changed.window = openPlansWithAPermissionChanged(&id);
        changed.write = common::opcode::UpdateMessage;
        const auto permissions = [this, id] {
            const std::optional<qelt::data::Message> message = store().message(id);
            return message ? message->message_security_descriptor().permissions() : -1;
        };
        changed.stored = [permissions, before = permissions()] { return permissions() != before; };
        return changed;
    }
};

TEST_P(LogoffDuringASave, WaitsForTheWindowThatClosesOnceItsSaveIsAnswered)
{
    const SaveOnItsWay& round = GetParam();
    // The save's reply is held past the waiting dialog's half second: the dialog is not what
    // this looks at.
    const std::chrono::milliseconds delay = ActionProgress::dialogDelay();
    ActionProgress::setDialogDelay(std::chrono::minutes(1));
    const std::shared_ptr<void> restore(nullptr, [delay](void*) { ActionProgress::setDialogDelay(delay); });
    const Changed changed = openChanged(round.saver);
    ASSERT_TRUE(changed.window);
    const QPointer<AbstractMainWindow> window = changed.window;
    ASSERT_FALSE(window->unsavedChanges().isEmpty());
    ASSERT_FALSE(changed.stored());

    // The server stores the save and holds its reply (or the one the close waits for after it)
    // until every question was answered.
    const auto hold = std::make_shared<HeldReply>();
    const common::Opcode heldReply = round.held != 0 ? round.held : changed.write;
    m_server.setFrameHook([hold, heldReply](ReplyFrame& frame) {
        if (frame.header[5] == heldReply) {
            hold->held = true;
            hold->gate.hold();
        }
    });
    m_server.clearRequests();
    if (round.savedFirst) {
        if (changed.save)
            changed.save();
        else
            triggerAction(window, "Save");
        ASSERT_TRUE(waitUntil([&hold] { return hold->held.load(); }));
        if (round.changedAgain) {
            ASSERT_TRUE(changed.changeAgain);
            changed.changeAgain();
        }
    }

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Yes);
    if (!round.savedFirst)
        driver.next().press(QDialogButtonBox::Save);
    // The questions asked before the save is answered; the one about the second change comes
    // after.
    const std::size_t asked = round.savedFirst ? 1 : 2;
    if (round.changedAgain)
        driver.next().press(QDialogButtonBox::Discard);
    const std::size_t questions = asked + (round.changedAgain ? 1 : 0);
    const int status = logOffReleasing(
        console(), [&hold] { hold->gate.open(); }, [&] { return hold->held && driver.seen().size() == asked; });
    m_server.setFrameHook({});

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().size(), questions) << driver.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_TRUE(changed.stored());
    const std::vector<int> opcodes = receivedOpcodes();
    EXPECT_EQ(std::count(opcodes.begin(), opcodes.end(), int(changed.write)), 1);
    ASSERT_FALSE(opcodes.empty());
    EXPECT_EQ(opcodes.back(), common::opcode::TerminateSession);
    EXPECT_FALSE(loggedOn());
}

INSTANTIATE_TEST_SUITE_P(EditorSaves, LogoffDuringASave,
    ::testing::Values(SaveOnItsWay {"SaveOnItsWay", Saver::DocumentEditor, true},
        SaveOnItsWay {"SaveChosenInTheQuestion", Saver::DocumentEditor, false},
        SaveOnItsWay {"MessageBrowserSaveOnItsWay", Saver::MessageBrowser, true},
        SaveOnItsWay {"MessageBrowserSaveChosenInTheQuestion", Saver::MessageBrowser, false},
        SaveOnItsWay {"MessageEditorSendOnItsWay", Saver::MessageEditor, true},
        SaveOnItsWay {"MessageEditorKeyCheckAfterItsSend", Saver::MessageEditor, true,
            common::opcode::SelectDocumentKey},
        SaveOnItsWay {"MessageEditorSaveChosenInTheQuestion", Saver::MessageEditor, false},
        SaveOnItsWay {"KeyringSaveOnItsWay", Saver::DocumentKeyring, true},
        SaveOnItsWay {"KeyringChangedAgainWhileItsSaveIsOnItsWay", Saver::DocumentKeyring, true, 0, true},
        SaveOnItsWay {"KeyringSaveChosenInTheQuestion", Saver::DocumentKeyring, false},
        SaveOnItsWay {"FolderKeyringSaveOnItsWay", Saver::FolderKeyring, true},
        SaveOnItsWay {"FolderKeyringChangedAgainWhileItsSaveIsOnItsWay", Saver::FolderKeyring, true, 0, true},
        SaveOnItsWay {"FolderKeyringSaveChosenInTheQuestion", Saver::FolderKeyring, false}),
    [](const ::testing::TestParamInfo<SaveOnItsWay>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(EveryModalSite, WindowClose, ::testing::ValuesIn(allSites()),
    [](const ::testing::TestParamInfo<ModalSite>& info) { return info.param.name; });

} // namespace

} // namespace talvessa::test
