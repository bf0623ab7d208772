// The modal sites of the message windows: the browser's dialogs, questions and context menus,
// the editor's pickers, questions and its two context menus, and the reader's menu, its export
// and print dialogs and the boxes and prompts of its attachments.
//
// Every message window closes at logoff; an editor, and the reader of a message the user sent to
// himself, also close when the message is deleted.

#include "windowclose.h"

#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"
#include "gui/pickers/selectuserswidget.h"

#include "network/exchangeflight.h"

#include "support/requestonbus.h"
#include "support/records/messages.h"

#include "deletemessagerequest3.pb.h"
#include "documentkey3.pb.h"
#include "message3.pb.h"
#include "opcode.h"
#include "sqlstate.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

#include <cstdint>
#include <string>
#include <vector>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

using OpenWindow = std::function<AbstractMainWindow*(WindowCloseFixture&)>;
using OpenModal = std::function<void(WindowCloseFixture&, AbstractMainWindow*)>;

constexpr std::int32_t NotPermitted = *common::sqlstate::pack("42501");
// A stored passcode verifier has 64 characters; the prompt comes before any is compared.
const std::string SomeVerifier(64, 'a');

// The message "Plans" of the logged-on user, to the other user; its id.
int ownMessage(WindowCloseFixture& f)
{
    const qelt::data::Message plans = f.store().addMessage(messageOf(f.m_user, "Plans"));
    f.store().addRecipient(plans.message_id(), f.m_other.user_id(), qelt::data::Message::TO);
    return plans.message_id();
}

void click(QTreeWidget* tree, QTreeWidgetItem* item)
{
    if (!tree || !item)
        return;
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
        QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
    // What the click asked the server lands before the test goes on.
    settle();
}

MessageBrowserMainPaneTreeWidget* mainPane(AbstractMainWindow* window)
{
    return window->findChild<MessageBrowserMainPaneTreeWidget*>();
}

MessageBrowserSidePaneTreeWidget* sidePane(AbstractMainWindow* window)
{
    return window->findChild<MessageBrowserSidePaneTreeWidget*>();
}

QTreeWidgetItem* messageRow(AbstractMainWindow* window, const QString& subject)
{
    QTreeWidget* list = mainPane(window);
    for (int row = 0; list && row < list->topLevelItemCount(); ++row) {
        if (list->topLevelItem(row)->text(MessageBrowserMainPaneTreeWidget::SubjectColumn) == subject)
            return list->topLevelItem(row);
    }
    return nullptr;
}

// What the browser has selected when the user acts.
enum class Selected {
    Root,
    Folder,
    Message,
    ModifiedMessage,
};

// The message browser, opened from the console, with the folder "Trips" and the message "Plans"
// of its user; his root folder listed, then the folder or the message clicked.
OpenWindow browser(Selected selected)
{
    return [selected](WindowCloseFixture& f) -> AbstractMainWindow* {
        f.store().addMessageFolder(0, f.m_user.user_id(), f.m_user.user_message_folder_id(), "Trips");
        ownMessage(f);
        const QList<MessageBrowserView*> opened = f.request<MessageBrowserView>(-29, 1, std::string());
        if (opened.size() != 1)
            return nullptr;
        MessageBrowserView* window = opened.first();
        MessageBrowserSidePaneTreeWidget* folders = sidePane(window);
        click(folders, folders->getRootItem());
        QTreeWidgetItem* plans = messageRow(window, QStringLiteral("Plans"));
        switch (selected) {
        case Selected::Root:
            break;
        case Selected::Folder:
            for (int index = 0; index < folders->getRootItem()->childCount(); ++index) {
                if (folders->getRootItem()->child(index)->text(0) == QLatin1String("Trips"))
                    click(folders, folders->getRootItem()->child(index));
            }
            break;
        case Selected::Message:
            click(mainPane(window), plans);
            break;
        case Selected::ModifiedMessage:
            // A permission of the message switched over in the list and not saved.
            WindowCloseFixture::triggerAction(window, "ViewPermissions");
            if (plans && plans->childCount() > 0 && plans->child(0)->childCount() > 1) {
                QTreeWidgetItem* permission = plans->child(0)->child(1);
                permission->setCheckState(
                    0, permission->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                click(mainPane(window), permission);
            }
            break;
        }
        return window;
    };
}

// The editor of the logged-on user's message "Plans", opened as his browser opens it; with its
// body changed and not saved, or with his document "Agenda" attached that the other user holds
// no key to, or one he holds a key to.
enum class Draft {
    Saved,
    Modified,
    WithAttachment,
    WithKeyedAttachment,
};

OpenWindow editor(Draft draft)
{
    return [draft](WindowCloseFixture& f) -> AbstractMainWindow* {
        const int id = ownMessage(f);
        if (draft == Draft::WithAttachment || draft == Draft::WithKeyedAttachment) {
            const int agenda = f.store().addDocument(f.m_user.user_folder_id(), "Agenda");
            f.store().addAttachment(id, agenda, "Agenda");
            if (draft == Draft::WithKeyedAttachment) {
                qelt::data::DocumentKey key;
                *key.mutable_document_key_document() = f.store().document(agenda);
                *key.mutable_document_key_user() = f.m_other;
                *key.mutable_document_key_security_descriptor() = WindowCloseFixture::openTerms();
                f.store().addDocumentKey(key);
            }
        }
        const QList<MessageEditorView*> opened = f.openedBy<MessageEditorView>(
            [&] { f.openMessage(op::OpenMessageEditor, *f.store().message(id)); });
        if (opened.size() != 1)
            return nullptr;
        if (draft == Draft::Modified)
            opened.first()->getEditor()->textCursor().insertText(QStringLiteral("Risks "));
        return opened.first();
    };
}

// What the reader's attachment is: none, a document of the sender the reader holds no key to,
// one he holds a key with a passcode to, one whose key has expired.
enum class Attachment {
    None,
    WithoutKey,
    PasscodeKey,
    ExpiredKey,
};

// The reader of the message "Lunch" the other user sent to the logged-on user; or, from himself,
// of the message he sent to himself, which his delete of it closes.
OpenWindow reader(Attachment attachment, bool fromHimself = false)
{
    return [attachment, fromHimself](WindowCloseFixture& f) -> AbstractMainWindow* {
        const qelt::data::User& author = fromHimself ? f.m_user : f.m_other;
        const qelt::data::Message lunch = f.store().addMessage(messageOf(author, "Lunch"));
        f.store().addRecipient(lunch.message_id(), f.m_user.user_id(), qelt::data::Message::TO, 1,
            f.m_user.user_message_folder_id());
        if (attachment != Attachment::None) {
            const int menu = f.store().addDocument(f.m_other.user_folder_id(), "Menu");
            f.store().addAttachment(lunch.message_id(), menu, "Menu");
            if (attachment != Attachment::WithoutKey) {
                qelt::data::SecurityDescriptor terms = WindowCloseFixture::openTerms();
                if (attachment == Attachment::PasscodeKey)
                    terms.set_password(SomeVerifier);
                else
                    terms.set_expiration_date("2020-01-01 00:00:00");
                qelt::data::DocumentKey key;
                *key.mutable_document_key_document() = f.store().document(menu);
                *key.mutable_document_key_user() = f.m_user;
                *key.mutable_document_key_security_descriptor() = terms;
                f.store().addDocumentKey(key);
            }
        }
        const QList<MessageReaderView*> opened = f.openedBy<MessageReaderView>([&] {
            f.openMessage(
                op::OpenMessageReader, f.store().receivedCopy(lunch.message_id(), f.m_user.user_id()));
        });
        return opened.size() == 1 ? opened.first() : nullptr;
    };
}

// What the user does.

OpenModal trigger(const char* name)
{
    return [name](WindowCloseFixture&, AbstractMainWindow* window) {
        WindowCloseFixture::triggerAction(window, name);
    };
}

OpenModal clickButton(const char* name)
{
    return [name](WindowCloseFixture&, AbstractMainWindow* window) {
        auto* button = window->findChild<QPushButton*>(QLatin1String(name));
        EXPECT_TRUE(button) << "no button " << name;
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
    };
}

// Right-clicks the widget of that name; a text pane takes the click on its viewport.
OpenModal rightClickOn(const char* name)
{
    return [name](WindowCloseFixture&, AbstractMainWindow* window) {
        auto* widget = window->findChild<QWidget*>(QLatin1String(name));
        EXPECT_TRUE(widget) << "no widget " << name;
        if (auto* text = qobject_cast<QTextEdit*>(widget))
            widget = text->viewport();
        if (widget)
            WindowCloseFixture::rightClick(widget);
    };
}

// Right-clicks the browser's row of the message, or its side pane's root folder.
void rightClickMessage(WindowCloseFixture&, AbstractMainWindow* window)
{
    QTreeWidget* list = mainPane(window);
    QTreeWidgetItem* plans = messageRow(window, QStringLiteral("Plans"));
    if (list && plans)
        WindowCloseFixture::rightClick(list->viewport(), list->visualItemRect(plans).center());
}

void rightClickFolders(WindowCloseFixture&, AbstractMainWindow* window)
{
    QTreeWidget* folders = sidePane(window);
    if (folders)
        WindowCloseFixture::rightClick(
            folders->viewport(), folders->visualItemRect(sidePane(window)->getRootItem()).center());
}

// Switches the reader's filter of that kind on, as the user does, and triggers the action.
OpenModal filterOnAndTrigger(const char* filter, const char* name)
{
    return [filter, name](WindowCloseFixture& f, AbstractMainWindow* window) {
        if (auto* box = window->findChild<QCheckBox*>(QLatin1String(filter)); box && !box->isChecked())
            box->click();
        trigger(name)(f, window);
    };
}

// Opens the reader's attachment, as a double click on it does.
void openAttachment(WindowCloseFixture&, AbstractMainWindow* window)
{
    auto* list = window->findChild<QListWidget*>(QStringLiteral("DocumentsListWidget"));
    EXPECT_TRUE(list && list->count() > 0) << "no attachment listed";
    if (!list || list->count() == 0)
        return;
    list->setCurrentRow(0);
    emit list->itemDoubleClicked(list->item(0));
}

// The server refuses the next write of that kind, then the user acts.
OpenModal refusing(int opcode, OpenModal act)
{
    return [opcode, act](WindowCloseFixture& f, AbstractMainWindow* window) {
        f.m_server.refuseNext(opcode, NotPermitted);
        act(f, window);
    };
}

// The window's message deleted by its author, as his browser deletes it.
void deleteMessage(WindowCloseFixture& f, AbstractMainWindow* window)
{
    int id = 0;
    if (auto* editor = qobject_cast<MessageEditorView*>(window))
        id = editor->getMessage().message_id();
    else if (auto* reader = qobject_cast<MessageReaderView*>(window))
        id = reader->getMessage().message_id();
    const std::optional<qelt::data::Message> message = f.store().message(id);
    if (!message)
        return;
    qelt::data::DeleteMessageRequest remove;
    remove.set_message_id(id);
    remove.set_message_subject(message->message_subject());
    // The owner's delete, which no action of this client waits for.
    const ExchangeFlight::FollowUpScope elsewhere;
    talvessa::test::RequestOnBus(f.console(), op::DeleteMessage, 1, remove.SerializeAsString());
}

ModalSite deleted(const std::string& name, OpenWindow open, OpenModal modal)
{
    ModalSite site {name, CloseBy::Deleted, std::move(open), std::move(modal)};
    site.deleteRecord = deleteMessage;
    return site;
}

ModalSite menuSite(const std::string& name, CloseBy closeBy, OpenWindow open, OpenModal modal)
{
    ModalSite site {name, closeBy, std::move(open), std::move(modal)};
    site.menu = true;
    if (closeBy == CloseBy::Deleted)
        site.deleteRecord = deleteMessage;
    return site;
}

} // namespace

std::vector<ModalSite> messageSites()
{
    const auto logoff = [](const char* name, OpenWindow open, OpenModal modal) {
        return ModalSite {name, CloseBy::Logoff, std::move(open), std::move(modal)};
    };
    std::vector<ModalSite> sites = {
        // The browser.
        logoff("MessageBrowserOptions", browser(Selected::Root), trigger("Options")),
        logoff("MessageBrowserNewFolderName", browser(Selected::Root), trigger("NewMessageFolder")),
        logoff("MessageBrowserFolderName", browser(Selected::Folder), trigger("EditMessageFolder")),
        logoff(
            "MessageBrowserDeleteFolderQuestion", browser(Selected::Folder), trigger("DeleteMessageFolder")),
        logoff("MessageBrowserNewMessage", browser(Selected::Root), trigger("NewMessage")),
        logoff("MessageBrowserDeleteMessageQuestion", browser(Selected::Message), trigger("DeleteMessage")),
        logoff("MessageBrowserSearch", browser(Selected::Folder), trigger("SearchMessages")),
        menuSite("MessageBrowserMessageContextMenu", CloseBy::Logoff, browser(Selected::Message),
            rightClickMessage),
        menuSite(
            "MessageBrowserFolderContextMenu", CloseBy::Logoff, browser(Selected::Root), rightClickFolders),
        logoff("MessageBrowserAbout", browser(Selected::Root), trigger("About")),

        // The editor of one's own message, which the message's delete closes.
        deleted("MessageEditorSubject", editor(Draft::Saved), clickButton("Subject")),
        deleted("MessageEditorToPicker", editor(Draft::Saved), clickButton("To")),
        deleted("MessageEditorAttachDocument", editor(Draft::Saved), trigger("AttachDocument")),
        deleted("MessageEditorDiscardQuestion", editor(Draft::Saved), clickButton("Discard")),
        deleted("MessageEditorDocumentKeysQuestion", editor(Draft::WithAttachment),
            trigger("VerifyDocumentKeys")),
        deleted("MessageEditorFind", editor(Draft::Saved), trigger("Find")),
        deleted("MessageEditorReplace", editor(Draft::Saved), trigger("Replace")),
        deleted(
            "MessageEditorPrint", editor(Draft::Saved), filterOnAndTrigger("FilterContentsPrinted", "Print")),
        deleted("MessageEditorExportToTextFile", editor(Draft::Saved),
            filterOnAndTrigger("FilterContentsExportedToTextFile", "ExportToTextFile")),
        menuSite("MessageEditorTextContextMenu", CloseBy::Deleted, editor(Draft::Saved),
            rightClickOn("MessageEditor")),
        menuSite("MessageEditorChainContextMenu", CloseBy::Deleted, editor(Draft::Saved),
            rightClickOn("MessageReaderPane")),
        logoff("MessageEditorToPickerLogoff", editor(Draft::Saved), clickButton("To")),

        // The reader.
        menuSite("MessageReaderContextMenu", CloseBy::Logoff, reader(Attachment::None),
            rightClickOn("MessageReaderPane")),
        logoff("MessageReaderFind", reader(Attachment::None), trigger("Find")),
        logoff("MessageReaderExportToTextFile", reader(Attachment::None),
            filterOnAndTrigger("FilterContentsExportedToTextFile", "ExportToTextFile")),
        logoff("MessageReaderExportToPdfFile", reader(Attachment::None),
            filterOnAndTrigger("FilterContentsExportedToPdfFile", "ExportToPdfFile")),
        logoff("MessageReaderPrint", reader(Attachment::None),
            filterOnAndTrigger("FilterContentsPrinted", "Print")),
        logoff("MessageReaderPrintPreview", reader(Attachment::None),
            filterOnAndTrigger("FilterContentsPrinted", "PrintPreview")),
        logoff("MessageReaderNoKeyBox", reader(Attachment::WithoutKey), openAttachment),
        logoff("MessageReaderPasscodePrompt", reader(Attachment::PasscodeKey), openAttachment),
        logoff("MessageReaderAccessDeniedBox", reader(Attachment::ExpiredKey), openAttachment),
        logoff("MessageReaderAnswerNotSentBox", reader(Attachment::None),
            refusing(op::InsertMessage, clickButton("ReplyTo"))),
        logoff("MessageReaderAbout", reader(Attachment::None), trigger("About")),
        deleted("MessageReaderOfOwnMessageFind", reader(Attachment::None, true), trigger("Find")),
        menuSite("MessageReaderOfOwnMessageContextMenu", CloseBy::Deleted, reader(Attachment::None, true),
            rightClickOn("MessageReaderPane")),
        deleted("MessageReaderOfOwnMessagePrint", reader(Attachment::None, true),
            filterOnAndTrigger("FilterContentsPrinted", "Print")),
        deleted("MessageReaderOfOwnMessageNoKeyBox", reader(Attachment::WithoutKey, true), openAttachment),
        deleted(
            "MessageReaderOfOwnMessagePasscodePrompt", reader(Attachment::PasscodeKey, true), openAttachment),
        deleted(
            "MessageReaderOfOwnMessageAccessDeniedBox", reader(Attachment::ExpiredKey, true), openAttachment),
    };

    // A message dragged out of the browser's list, the user logging off while the drag runs.
    ModalSite drag = logoff("MessageBrowserMessageDrag", browser(Selected::Root),
        [](WindowCloseFixture&, AbstractMainWindow* window) {
            QTreeWidget* list = mainPane(window);
            QTreeWidgetItem* plans = messageRow(window, QStringLiteral("Plans"));
            if (!list || !plans)
                return;
            const QRect rect = list->visualItemRect(plans);
            WindowCloseFixture::startDrag(
                list, QPoint(qMin(rect.left() + 50, rect.center().x()), rect.center().y()));
        });
    drag.drag = true;
    sites.push_back(drag);

    // A search the server could not carry out.
    ModalSite searchFailed = logoff("MessageBrowserSearchFailedBox", browser(Selected::Folder),
        [](WindowCloseFixture& f, AbstractMainWindow* window) {
            f.m_server.scriptNext(op::SelectMessage, ServerReply::error(5, 2));
            trigger("SearchMessages")(f, window);
        });
    searchFailed.answerBefore
        = [](ModalDriver& driver) {
              driver.next()
                  .press(QDialogButtonBox::Apply)
                  .run(talvessa::test::settleStep, QStringLiteral("searched"))
                  .reject();
          };
    sites.push_back(searchFailed);

    // The browser asks again, as it closes, about the permissions changed and not saved, as every
    // window asks about its unsaved changes (Save, Discard, Cancel). The user takes his time over
    // that question: the logoff, which looks again every few milliseconds whether its windows
    // have closed, waits for the answer rather than give up. Discard sends nothing.
    ModalSite permissions = logoff(
        "MessageBrowserSavePermissionsQuestion", browser(Selected::ModifiedMessage), trigger("SaveAll"));
    permissions.answerLast = [](ModalDriver& driver) {
        driver.next()
            .run([](QWidget*) { QTest::qWait(200); }, QStringLiteral("think it over"))
            .press(QDialogButtonBox::Discard);
    };
    sites.push_back(permissions);

    // The editor whose save the server refused asks, as it closes, whether to save its body.
    ModalSite notSaved = deleted(
        "MessageEditorNotSavedBox", editor(Draft::Modified), refusing(op::UpdateMessage, trigger("Save")));
    notSaved.answerLast = [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Discard); };
    sites.push_back(notSaved);

    // The refusal box of a rename the server does not carry out, after the name was typed.
    ModalSite refused = logoff("MessageBrowserFolderNotRenamedBox", browser(Selected::Folder),
        refusing(op::UpdateMessageFolder, trigger("EditMessageFolder")));
    refused.answerBefore = [](ModalDriver& driver) {
        driver.next().fill(QString(), QStringLiteral("Travel")).press(QDialogButtonBox::Ok);
    };
    sites.push_back(refused);

    // The editor whose body is too long to be saved says so; closing, it asks what to do with the
    // change.
    ModalSite excess = deleted("MessageEditorExcessCharactersBox", editor(Draft::Saved),
        [](WindowCloseFixture& f, AbstractMainWindow* window) {
            if (auto* opened = qobject_cast<MessageEditorView*>(window))
                opened->getEditor()->textCursor().insertText(
                    WindowCloseFixture::textLongerInHtmlThan(MessageEditorView::MaximumBodySize));
            trigger("Save")(f, window);
        });
    excess.answerLast = [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Discard); };
    sites.push_back(excess);

    // Every recipient holds a key to the attachment: the editor says so.
    sites.push_back(deleted("MessageEditorAllKeysVerifiedBox", editor(Draft::WithKeyedAttachment),
        trigger("VerifyDocumentKeys")));

    // The recipient the user removed stays, as the server refused it: the editor says so.
    ModalSite notSavedRecipients = deleted("MessageEditorRecipientsNotSavedBox", editor(Draft::Saved),
        refusing(op::DeleteMessageUser, clickButton("To")));
    notSavedRecipients.answerBefore = [](ModalDriver& driver) {
        driver.next()
            .run(
                [](QWidget* dialog) {
                    if (auto* picker = dialog->findChild<SelectUsersWidget*>())
                        qDeleteAll(picker->selectedItems());
                },
                QStringLiteral("remove the recipient"))
            .press(QDialogButtonBox::Ok);
    };
    sites.push_back(notSavedRecipients);

    // A modified editor whose message is deleted while its Find dialog is open: once the dialog
    // ended it may only discard the change.
    ModalSite modified
        = deleted("ModifiedMessageEditorFindDeleted", editor(Draft::Modified), trigger("Find"));
    modified.answerLast = WindowCloseFixture::answerDeletedRecordQuestion;
    sites.push_back(modified);

    // The editor's own question when it closes with its body not saved: the delete's close comes
    // while it asks and waits; the answer to the user's close decides.
    ModalSite closing
        = deleted("MessageEditorSaveOrDiscardQuestion", editor(Draft::Modified), trigger("Close"));
    closing.answerAfter = [](ModalAnswer& answer) { answer.press(QDialogButtonBox::Discard); };
    sites.push_back(closing);

    // The same, the user's close cancelled: the message is gone, so the editor closes all the
    // same, once it has said that the change cannot be saved.
    ModalSite cancelled = deleted(
        "MessageEditorSaveOrDiscardQuestionCancelledDeleted", editor(Draft::Modified), trigger("Close"));
    cancelled.answerAfter = [](ModalAnswer& answer) { answer.press(QDialogButtonBox::Cancel); };
    cancelled.answerLast = WindowCloseFixture::answerDeletedRecordQuestion;
    sites.push_back(cancelled);

    // The wizard that lends the attachment to the recipients, after the question.
    ModalSite lend = deleted(
        "MessageEditorDocumentKeyWizard", editor(Draft::WithAttachment), trigger("VerifyDocumentKeys"));
    lend.answerBefore = [](ModalDriver& driver) { driver.next().press(QDialogButtonBox::Yes); };
    sites.push_back(lend);
    return sites;
}

} // namespace talvessa::test
