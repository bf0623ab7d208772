#include "everyplace.h"

#include "client/view/console/consoleview.h"
#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/keys/folderkeysview.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"
#include "client/view/keys/pages/selectfolderkeyuserwizardpage.h"
#include "client/view/keys/wizards/createdocumentkeywizard.h"
#include "client/view/keys/wizards/createfolderkeywizard.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/messages/messagereaderview.h"
#include "client/view/usergroups/usergroupbrowserview.h"
#include "gui/pickers/selectuserswidget.h"

#include "support/records/messages.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "opcode.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWizard>

#include <atomic>
#include <memory>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

using OpenWindow = std::function<QWidget*(PlaceFixture&)>;
using OpenDialog = std::function<void(PlaceFixture&, QWidget*)>;

// A key's passcode verifier: the prompt asks for it before it checks anything.
const std::string SomeVerifier(64, 'a');

QWidget* shown(PlaceFixture& f, QWidget* window)
{
    if (!window)
        return nullptr;
    window->show();
    f.activate(window);
    return window;
}

// The console as the program opens it, nobody logged on.
QWidget* loggedOffConsole(PlaceFixture& f)
{
    return shown(f, f.console());
}

// Logs on as the fixture's user, then opens the window.
OpenWindow loggedOn(const OpenWindow& open)
{
    return [open](PlaceFixture& f) -> QWidget* {
        EXPECT_TRUE(f.logOn());
        return shown(f, open(f));
    };
}

QWidget* console(PlaceFixture& f)
{
    return f.console();
}

// A document "Notes" the user deleted, for the restore wizard to find.
QWidget* consoleWithDeletedNotes(PlaceFixture& f)
{
    qelt::data::Document notes;
    notes.set_document_id(900);
    notes.set_document_user_id(f.m_user.user_id());
    notes.set_document_folder_id(f.m_user.user_folder_id());
    notes.set_document_name("Notes");
    notes.set_document_body("<p>old notes</p>");
    notes.mutable_sys_period()->set_from("2025-01-01 10:00:00");
    notes.mutable_sys_period()->set_to("2025-02-01 10:00:00");
    f.store().addDeletedRevision(notes, f.m_user.user_id());
    return f.console();
}

// The owner's browser, his home folder listed: a folder "Reports" and a document "Plan".
QWidget* ownBrowser(PlaceFixture& f)
{
    f.store().addFolder(f.m_user.user_folder_id(), "Reports");
    f.ownDocument("Plan");
    return f.openBrowser();
}

// A folder lent to the user, opened through its key.
QWidget* lentFolderBrowser(PlaceFixture& f)
{
    return f.openBrowserThrough(f.lentFolder("Shared", WindowCloseFixture::openTerms()));
}

QWidget* ownEditor(PlaceFixture& f)
{
    return f.openEditor(f.ownDocument("Plan"));
}

// The owner's editor with one of its docks shown, as the user opens it from the View menu, once
// the server answered: the web pages (listed), or the revisions (of a new document, none yet).
OpenWindow editorWithDock(const char* dockName)
{
    return [dockName](PlaceFixture& f) -> QWidget* {
        QWidget* editor = shown(f, ownEditor(f));
        if (!editor)
            return nullptr;
        // The docks are offered once the document was read.
        settle();
        auto* dock = editor->findChild<QDockWidget*>(QLatin1String(dockName));
        EXPECT_TRUE(dock) << "no dock " << dockName;
        if (!dock)
            return editor;
        if (!dock->toggleViewAction()->isChecked())
            dock->toggleViewAction()->trigger();
        settle();
        EXPECT_TRUE(dock->isVisibleTo(editor)) << dockName << " is not shown";
        return editor;
    };
}

QWidget* documentKeyring(PlaceFixture& f)
{
    return f.openKeyring(true, false);
}

// The keyring of a document with an earlier revision stored: the revision page lists it once
// Previous Revision is chosen.
QWidget* documentKeyringWithRevision(PlaceFixture& f)
{
    int documentId = 0;
    QWidget* keyring = f.openKeyring(true, false, &documentId);
    qelt::data::Document revision = f.store().document(documentId);
    revision.mutable_sys_period()->set_from("2025-01-01 10:00:00");
    revision.mutable_sys_period()->set_to("2025-02-01 10:00:00");
    f.store().addRevision(revision);
    return keyring;
}

QWidget* folderKeyring(PlaceFixture& f)
{
    return f.openKeyring(false, false);
}

// The list of held document keys with a key whose document asks for a passcode, current.
QWidget* heldDocumentKeys(PlaceFixture& f)
{
    qelt::data::SecurityDescriptor terms = WindowCloseFixture::openTerms();
    terms.set_password(SomeVerifier);
    f.lentDocument("Memo", terms);
    const QList<DocumentKeysView*> opened = f.request<DocumentKeysView>(-27, 1, std::string());
    if (opened.size() != 1)
        return nullptr;
    auto* keys = opened.first()->findChild<QTreeWidget*>();
    if (keys && keys->topLevelItemCount() > 0)
        keys->setCurrentItem(keys->topLevelItem(0));
    return opened.first();
}

QWidget* heldFolderKeys(PlaceFixture& f)
{
    f.lentFolder("Lent", WindowCloseFixture::openTerms());
    const QList<FolderKeysView*> opened = f.request<FolderKeysView>(-28, 1, std::string());
    return opened.size() == 1 ? opened.first() : nullptr;
}

// The message browser with the root listed and the message "Plans" selected; its folder "Trips"
// selected instead when asked.
OpenWindow messageBrowser(bool trips)
{
    return [trips](PlaceFixture& f) -> QWidget* { return f.openPlansAndTrips(trips); };
}

// The message browser with the root listed and the user's draft "Notes", sent to nobody yet,
// selected.
QWidget* messageBrowserOnDraft(PlaceFixture& f)
{
    f.store().addMessage(messageOf(f.m_user, "Notes"));
    AbstractMainWindow* browser = f.openPlansAndTrips(false);
    QTreeWidgetItem* notes = browser ? PlaceFixture::messageRow(browser, QStringLiteral("Notes")) : nullptr;
    EXPECT_TRUE(notes) << "the draft is not listed";
    if (!notes)
        return browser;
    PlaceFixture::click(notes->treeWidget(), notes);
    // The rows' recipients are read after the listing.
    settle();
    return browser;
}

// The editor of the user's message "Plans" to the other user, with a document attached.
QWidget* messageEditor(PlaceFixture& f)
{
    const qelt::data::Message plans = f.store().addMessage(messageOf(f.m_user, "Plans"));
    f.store().addRecipient(plans.message_id(), f.m_other.user_id(), qelt::data::Message::TO);
    const int agenda = f.store().addDocument(f.m_user.user_folder_id(), "Agenda");
    f.store().addAttachment(plans.message_id(), agenda, "Agenda");
    const QList<MessageEditorView*> opened = f.openedBy<MessageEditorView>(
        [&] { f.openMessage(op::OpenMessageEditor, *f.store().message(plans.message_id())); });
    return opened.size() == 1 ? opened.first() : nullptr;
}

// The reader of the message "Lunch" the other user sent to the user.
QWidget* messageReader(PlaceFixture& f)
{
    const qelt::data::Message lunch = f.store().addMessage(messageOf(f.m_other, "Lunch"));
    f.store().addRecipient(lunch.message_id(), f.m_user.user_id(), qelt::data::Message::TO, 1,
        f.m_user.user_message_folder_id());
    const QList<MessageReaderView*> opened = f.openedBy<MessageReaderView>([&] {
        f.openMessage(op::OpenMessageReader, f.store().receivedCopy(lunch.message_id(), f.m_user.user_id()));
    });
    return opened.size() == 1 ? opened.first() : nullptr;
}

// "My Groups" with the group "Club", the other user its member, selected.
QWidget* myGroups(PlaceFixture& f)
{
    const qelt::data::UserGroup club = f.store().addUserGroup(f.m_user.user_id(), "Club");
    f.store().addMember(club.user_group_group_id(), f.m_other.user_id());
    const QList<UserGroupBrowserView*> opened = f.request<UserGroupBrowserView>(-31, 1, std::string());
    return opened.size() == 1 ? opened.first() : nullptr;
}

OpenDialog trigger(const char* name)
{
    return [name](PlaceFixture&, QWidget* window) { WindowCloseFixture::triggerAction(window, name); };
}

OpenDialog logOnDialog()
{
    return [](PlaceFixture& f, QWidget*) { f.console()->logOn(); };
}

// Makes the main pane's item current, as a click does, then triggers the action.
OpenDialog onItem(const char* text, const char* name)
{
    return [text, name](PlaceFixture& f, QWidget* window) {
        if (auto* browser = qobject_cast<DocumentBrowserView*>(window))
            browser->mainPane()->setCurrentItem(
                WindowCloseFixture::item(browser->mainPane(), QLatin1String(text)));
        trigger(name)(f, window);
    };
}

OpenDialog onLentFolder(const char* name)
{
    return [name](PlaceFixture& f, QWidget* window) {
        if (auto* browser = qobject_cast<DocumentBrowserView*>(window))
            browser->sidePane()->setCurrentItem(
                WindowCloseFixture::item(browser->sidePane(), QStringLiteral("Shared")));
        trigger(name)(f, window);
    };
}

void clickNamed(QWidget* window, const char* name)
{
    auto* button = window->findChild<QAbstractButton*>(QLatin1String(name));
    EXPECT_TRUE(button) << "no button " << name;
    if (button)
        button->click();
}

OpenDialog clickButton(const char* name)
{
    return [name](PlaceFixture&, QWidget* window) { clickNamed(window, name); };
}

// The dock of the document's web pages shown, its first page current once the server listed the
// pages, and one of its buttons.
OpenDialog urlButton(const char* name)
{
    return [name](PlaceFixture&, QWidget* window) {
        auto* dock = window->findChild<QDockWidget*>(QStringLiteral("UrlAttachmentsDockWidget"));
        if (dock && !dock->isVisible())
            dock->toggleViewAction()->trigger();
        // The web pages are listed once the listing's answer has come.
        settle();
        auto* list = window->findChild<QListWidget*>(QStringLiteral("urlListWidget"));
        EXPECT_TRUE(list && waitUntil([list] { return list->count() > 0; })) << "the web pages were not listed";
        if (list && list->count() > 0)
            list->setCurrentItem(list->item(0));
        clickNamed(window, name);
    };
}

// The home folder listed anew, its answer held by the server: the waiting dialog shows.
OpenDialog heldListing()
{
    return [](PlaceFixture& f, QWidget* window) {
        auto* browser = qobject_cast<DocumentBrowserView*>(window);
        ASSERT_TRUE(browser);
        f.holdFirstReply(op::SelectFolder);
        clickFirstPlace(browser->sidePane());
    };
}

// The window's own page of the wizard is left as the user finds it, but for what Next needs.
void fillResetPassword(PlaceFixture&, QWizard* wizard)
{
    switch (wizard->currentId()) {
    case 1:
        wizard->setField(QStringLiteral("userName"), QString::fromLatin1("jdoe"));
        wizard->setField(QStringLiteral("currentPassword"), QString::fromLatin1("Secret#1"));
        break;
    case 2:
        wizard->setField(QStringLiteral("enterNewPassword"), QStringLiteral("Fresh#12x"));
        wizard->setField(QStringLiteral("confirmNewPassword"), QStringLiteral("Fresh#12x"));
        break;
    default:
        break;
    }
}

// The search from a day before the document "Notes" was deleted, and the document found chosen
// with its latest revision.
void fillRestoreDocument(PlaceFixture&, QWizard* wizard)
{
    auto* from = wizard->findChild<QDateTimeEdit*>(QStringLiteral("fromDateTimeEdit"));
    if (!from || !from->isVisible())
        return;
    from->setDate(QDate(2025, 1, 1));
    settle();
    if (auto* table = wizard->findChild<QTableWidget*>(QStringLiteral("documentsTableWidget"));
        table && table->rowCount() > 0) {
        table->setCurrentCell(0, 0);
        emit table->itemClicked(table->item(0, 0));
    }
    // The revisions are listed, the latest current, once they came.
    settle();
}

// On the holder page of a new-key wizard, the other user is chosen once the page knows who holds
// a key already.
void fillNewKey(PlaceFixture& f, QWizard* wizard)
{
    QWidget* page = wizard->currentPage();
    auto* picker = page ? page->findChild<SelectUsersWidget*>() : nullptr;
    if (!picker)
        return;
    settle();
    picker->addUser(f.m_other);
}

// A name for what is seen: the tab or page, when the dialog has several.
QString pageName(QWizard* wizard)
{
    QWizardPage* page = wizard->currentPage();
    return QStringLiteral("page %1 (%2)")
        .arg(wizard->currentId())
        .arg(page ? QString::fromLatin1(page->metaObject()->className()) : QString());
}

// The choices a page offers that show or hide controls: its radio buttons and the group boxes
// that are ticked on and off, as the user can reach them now (shown and enabled).
QList<QAbstractButton*> radioChoices(QWidget* page)
{
    QList<QAbstractButton*> choices;
    for (QRadioButton* radio : page->findChildren<QRadioButton*>()) {
        if (radio->isVisibleTo(page) && radio->isEnabled())
            choices << radio;
    }
    return choices;
}

QList<QGroupBox*> groupChoices(QWidget* page)
{
    QList<QGroupBox*> choices;
    for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
        if (box->isCheckable() && box->isVisibleTo(page) && box->isEnabled())
            choices << box;
    }
    return choices;
}

// Takes each choice of the wizard's page in turn, each one on top of those taken before, as far
// as what a choice shows offers new ones, and looks at the page after each; then takes back the
// choices the page had.
void lookAtEveryChoice(QWizard* wizard, const Look& look)
{
    QWidget* page = wizard->currentPage();
    if (!page)
        return;
    QList<QPointer<QAbstractButton>> checkedBefore;
    for (QRadioButton* radio : page->findChildren<QRadioButton*>()) {
        if (radio->isChecked())
            checkedBefore << radio;
    }
    QList<QPair<QPointer<QGroupBox>, bool>> boxesBefore;
    for (QGroupBox* box : page->findChildren<QGroupBox*>()) {
        if (box->isCheckable())
            boxesBefore << qMakePair(QPointer<QGroupBox>(box), box->isChecked());
    }
    QSet<QObject*> taken;
    for (int step = 0; step < 20; ++step) {
        QString choice;
        for (QGroupBox* box : groupChoices(page)) {
            if (!box->isChecked() && !taken.contains(box)) {
                taken.insert(box);
                box->setChecked(true);
                choice = box->title();
                break;
            }
        }
        if (choice.isEmpty()) {
            for (QAbstractButton* radio : radioChoices(page)) {
                if (!radio->isChecked() && !taken.contains(radio)) {
                    taken.insert(radio);
                    radio->click();
                    choice = radio->text();
                    break;
                }
            }
        }
        if (choice.isEmpty())
            break;
        // A choice may ask the server first (Previous Revision lists the stored revisions).
        settle();
        waitForPostedEvents();
        look(wizard, afterChoice(pageName(wizard), choice));
    }
    for (const QPointer<QAbstractButton>& radio : checkedBefore) {
        if (radio && !radio->isChecked())
            radio->click();
    }
    for (const auto& [box, checked] : boxesBefore) {
        if (box)
            box->setChecked(checked);
    }
    waitForPostedEvents();
}

void lookAtDialog(PlaceFixture& fixture, QWidget* dialog, const Place& place, const Look& look)
{
    if (auto* wizard = qobject_cast<QWizard*>(dialog)) {
        // Each page as it opens, then on with what the page needs, until the last.
        for (int pages = 0; pages < 20; ++pages) {
            waitForPostedEvents();
            look(wizard, pageName(wizard));
            lookAtEveryChoice(wizard, look);
            if (place.fill) {
                // What the user fills in may show more (a found document's revisions): the page is
                // looked at again when it grew.
                const QSize before = wizard->size();
                QWidget* page = wizard->currentPage();
                const QSize pageBefore = page ? page->minimumSizeHint() : QSize();
                place.fill(fixture, wizard);
                waitForPostedEvents();
                if (wizard->size() != before || (page && page->minimumSizeHint() != pageBefore))
                    look(wizard, afterChoice(pageName(wizard), QStringLiteral("what Next needs")));
            }
            const int before = wizard->currentId();
            QAbstractButton* next = wizard->button(QWizard::NextButton);
            QAbstractButton* commit = wizard->button(QWizard::CommitButton);
            QAbstractButton* forward = commit && commit->isVisible() ? commit : next;
            if (!forward || !forward->isVisible() || !forward->isEnabled())
                return;
            forward->click();
            // A page that asks the server first (a commit page) goes on once its answer came.
            waitUntil([wizard, before] { return wizard->currentId() != before; });
            waitForPostedEvents();
            if (wizard->currentId() == before) {
                ADD_FAILURE() << "the wizard does not go on from " << pageName(wizard).toStdString();
                return;
            }
        }
        return;
    }
    const QList<QTabWidget*> tabs = dialog->findChildren<QTabWidget*>();
    if (tabs.isEmpty()) {
        look(dialog, QString());
        return;
    }
    QTabWidget* tabWidget = tabs.first();
    for (int tab = 0; tab < tabWidget->count(); ++tab) {
        tabWidget->setCurrentIndex(tab);
        waitForPostedEvents();
        look(dialog, QStringLiteral("tab %1").arg(tab + 1));
    }
}

Place place(std::string name, OpenWindow window, OpenDialog dialog = nullptr,
    std::function<void(PlaceFixture&, QWizard*)> fill = nullptr)
{
    return Place {std::move(name), std::move(window), std::move(dialog), std::move(fill)};
}

} // namespace

std::vector<Place> everyPlace()
{
    const OpenWindow browser = loggedOn(ownBrowser);
    const OpenWindow editor = loggedOn(ownEditor);
    const OpenWindow messages = loggedOn(messageBrowser(false));
    const OpenWindow draft = loggedOn(messageEditor);
    const OpenWindow groups = loggedOn(myGroups);
    return {
        // The console, and what it opens before and after the logon.
        place("ConsoleLoggedOff", loggedOffConsole),
        place("LogonDialog", loggedOffConsole, logOnDialog()),
        place("NetworkSettingsDialog", loggedOffConsole, trigger("NetworkSettings")),
        place("ConsoleLoggedOn", loggedOn(console)),
        place("AboutBox", loggedOn(console), trigger("AboutQELT")),
        place("PictureDirectoriesDialog", loggedOn(console), trigger("PictureDirectories")),
        place("ResetPasswordWizard", loggedOn(console), trigger("ResetPassword"), fillResetPassword),
        place("RestoreDocumentWizard", loggedOn(consoleWithDeletedNotes), trigger("RestoreDocument"),
            fillRestoreDocument),
        place("LogOffQuestion", loggedOn(console), trigger("LogOff")),

        // The document windows.
        place("DocumentBrowser", browser),
        place("NewFolderDialog", browser, trigger("NewFolder")),
        place("NewDocumentDialog", browser, trigger("NewDocument")),
        place("RenameDialog", browser, onItem("Plan", "RenameItem")),
        place("RedescribeDialog", browser, onItem("Plan", "RedescribeItem")),
        place("DeleteQuestion", browser, onItem("Plan", "DeleteItem")),
        // Cancelled, the listing is told on the browser's status line, with no box.
        Place {"WaitingDialog", browser, heldListing()},
        place("FolderSearchDialog", browser, trigger("FolderDocumentSearchItem")),
        place("LentFolderBrowser", loggedOn(lentFolderBrowser)),
        place("FolderKeySearchDialog", loggedOn(lentFolderBrowser), onLentFolder("FolderDocumentSearchItem")),
        place("DocumentEditor", editor),
        place("DocumentEditorWithWebPages", loggedOn(editorWithDock("UrlAttachmentsDockWidget"))),
        place("DocumentEditorWithRevisions", loggedOn(editorWithDock("RevisionHistoryDockWidget"))),
        place("EditorOptionsDialog", editor, trigger("Options")),
        place("FindDialog", editor, trigger("Find")),
        place("ReplaceDialog", editor, trigger("Replace")),
        place("InsertTableDialog", editor, trigger("InsertTable")),
        place("SpellCheckDialog", editor, trigger("CheckSpelling")),
        place("AddUrlDialog", editor, urlButton("addButton")),
        place("EditUrlDescriptionDialog", editor, urlButton("editButton")),
        place("RemoveUrlQuestion", editor, urlButton("removeButton")),

        // The keys.
        place("DocumentKeyring", loggedOn(documentKeyring)),
        place("NewDocumentKeyWizard", loggedOn(documentKeyring), trigger("New"), fillNewKey),
        place("SetRevisionWizard", loggedOn(documentKeyring), trigger("SetRevision")),
        place(
            "SetRevisionWizardWithARevision", loggedOn(documentKeyringWithRevision), trigger("SetRevision")),
        place("SetActiveHoursWizard", loggedOn(documentKeyring), trigger("SetActiveHours")),
        place("SetSessionDurationWizard", loggedOn(documentKeyring), trigger("SetSessionDuration")),
        place("SetExpirationDateWizard", loggedOn(documentKeyring), trigger("SetExpirationDate")),
        place("SetPasscodeWizard", loggedOn(documentKeyring), trigger("SetPasscode")),
        place("FolderKeyring", loggedOn(folderKeyring)),
        place("NewFolderKeyWizard", loggedOn(folderKeyring), trigger("New"), fillNewKey),
        place("HeldDocumentKeys", loggedOn(heldDocumentKeys)),
        place("PasscodePrompt", loggedOn(heldDocumentKeys), trigger("OpenDocument")),
        place("HeldFolderKeys", loggedOn(heldFolderKeys)),

        // The messages.
        place("MessageBrowser", messages),
        place("MessageBrowserFolderSelected", loggedOn(messageBrowser(true))),
        place("MessageBrowserDraftSelected", loggedOn(messageBrowserOnDraft)),
        place("NewMessageFolderDialog", messages, trigger("NewMessageFolder")),
        place("NewMessageDialog", messages, trigger("NewMessage")),
        place("MessageSearchDialog", messages, trigger("SearchMessages")),
        place("MessageBrowserOptionsDialog", messages, trigger("Options")),
        place("MessageEditor", draft),
        place("RecipientPicker", draft, clickButton("To")),
        place("SubjectDialog", draft, clickButton("Subject")),
        place("AttachDocumentDialog", draft, trigger("AttachDocument")),
        place("MessageReader", loggedOn(messageReader)),

        // The user groups.
        place("UserGroupBrowser", groups),
        place("NewUserGroupDialog", groups, trigger("NewUserGroup")),
        place("EditUserGroupDialog", groups, trigger("EditUserGroup")),
        place("NewGroupMemberPicker", groups, trigger("NewUser")),
        place("DeleteUserGroupQuestion", groups, trigger("DeleteUserGroup")),
    };
}

void PlaceFixture::holdFirstReply(int opcode)
{
    letHeldReplyGo();
    // The major opcode's field of a reply's header.
    constexpr std::size_t MajorOpcodeField = 5;
    const auto gate = std::make_shared<ReplyGate>();
    const auto held = std::make_shared<std::atomic<bool>>(false);
    m_held = gate;
    m_server.setFrameHook([opcode, gate, held](ReplyFrame& frame) {
        if (frame.header[MajorOpcodeField] == opcode && !held->exchange(true))
            gate->hold();
    });
}

void PlaceFixture::letHeldReplyGo()
{
    if (!m_held)
        return;
    m_held->open();
    m_server.setFrameHook({});
    m_held.reset();
}

void visit(PlaceFixture& fixture, const Place& place, const Look& look)
{
    QWidget* window = place.window(fixture);
    ASSERT_TRUE(window) << "the window did not open";
    fixture.activate(window);
    waitForPostedEvents();
    if (!place.dialog) {
        look(window, QString());
        return;
    }
    ModalDriver driver(20000);
    bool seen = false;
    driver.next()
        .run(
            [&](QWidget* dialog) {
                seen = true;
                lookAtDialog(fixture, dialog, place, look);
            },
            QStringLiteral("look at every page"))
        .reject();
    if (place.answerAfter)
        place.answerAfter(driver);
    place.dialog(fixture, window);
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(seen) << "no dialog opened";
    EXPECT_TRUE(driver.verify());
}

QString described(const QWidget* widget)
{
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName());
}

bool insideCompositeControl(const QWidget* widget, const QWidget* top)
{
    for (const QWidget* up = widget->parentWidget(); up && up != top; up = up->parentWidget()) {
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractSpinBox*>(up)
            || qobject_cast<const QCalendarWidget*>(up) || qobject_cast<const QTabBar*>(up))
            return true;
    }
    return false;
}

QString afterChoice(const QString& page, const QString& choice)
{
    return QStringLiteral("%1 with \"%2\" chosen").arg(page, choice);
}

bool isAfterChoice(const QString& at)
{
    return at.endsWith(QLatin1String("\" chosen"));
}

QStringList where(const QString& at, const QStringList& faults)
{
    QStringList placed;
    for (const QString& fault : faults)
        placed << (at.isEmpty() ? fault : at + QStringLiteral(": ") + fault);
    return placed;
}

} // namespace talvessa::test
