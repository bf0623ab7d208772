// The restore-document wizard run from the console against the loopback server: finding a
// deleted document, choosing a revision and a folder, and the insert the console sends.

#include "browserfixture.h"

#include "client/view/documents/restoredocumentselectfolderwizardpage.h"
#include "client/view/documents/restoredocumentwizard.h"

#include "database/lib/dbtimestamp.h"
#include "gui/itemdata.h"
#include "gui/utils.h"
#include "gui/window/panenotice.h"

#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/settle.h"

#include "insertdocumentrequest3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"
#include "sqlstate.h"
#include "sysperiod3.pb.h"
#include "tag.h"

#include <QAction>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QWizard>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

using talvessa::test::BrowserFixture;
using talvessa::test::ModalAnswer;
using talvessa::test::ModalDriver;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;

namespace {

// Builds one past state of a document. The two times are the UTC ends of its period: from is when
// the revision was made, to is when the next one replaced it or the document was deleted. The
// default body differs from the "<p>latest</p>" a test can pass, so the text shows which revision
// came back.
qelt::data::Document revision(int id, int folderId, const std::string& name, const std::string& from,
    const std::string& to, const std::string& body = "<p>old</p>")
{
    qelt::data::Document document;
    document.set_document_id(id);
    // The owner is deliberately not the signed-in user; the restore test expects the insert to
    // carry the user's own id instead of this one.
    document.set_document_user_id(55);
    document.set_document_folder_id(folderId);
    document.set_document_name(name);
    document.set_document_body(body);
    document.mutable_sys_period()->set_from(from);
    document.mutable_sys_period()->set_to(to);
    return document;
}

// Expected times go through a conversion from UTC instead of being written out, so the comparisons
// do not depend on the time zone of the machine that runs the tests.
QString local(const std::string& utc)
{
    return QString::fromStdString(
        DbTimestamp(utc).toLocalStringOrEmpty(DbTimestamp::DbForm, DbTimestamp::TimeZonePtr()));
}

// A step of the modal driver that lets the wizard's reads land.
void settled(QWidget*)
{
    // The extra parameter is there so that the function can be handed to run() as it is; the
    // dialog itself is not needed.
    talvessa::test::settle();
}

// Reads a column of the documents table from top to bottom, so that one comparison checks the
// order, the number of rows and the texts. Every cell of the column must hold an item, since
// item() gives null for an empty cell.
QStringList tableColumn(QWidget* wizard, int column)
{
    auto* table = wizard->findChild<QTableWidget*>(QStringLiteral("documentsTableWidget"));
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, column)->text();
    return texts;
}

// Clicks the name cell of a row of the documents table.
void clickDocument(QWidget* wizard, int row, int column = 0)
{
    auto* table = wizard->findChild<QTableWidget*>(QStringLiteral("documentsTableWidget"));
    // The current cell is moved first and the click signal is then emitted by hand, as no mouse
    // event is sent. The row must exist, or the signal would carry a null item. The settle at the
    // end lets the revisions arrive before the caller looks at them.
    table->setCurrentCell(row, column);
    emit table->itemClicked(table->item(row, column));
    talvessa::test::settle();
}

// Collects the rows of a list in the order shown. The name must be that of a list inside the
// wizard, because the result of the lookup is used without a null check.
QStringList listTexts(QWidget* wizard, const char* name)
{
    QStringList texts;
    auto* list = wizard->findChild<QListWidget*>(QLatin1String(name));
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

bool nextEnabled(QWidget* wizard)
{
    // The cast is unchecked, so the widget must be the wizard itself and not one of its pages or
    // the preview dialog.
    return static_cast<QWizard*>(wizard)->button(QWizard::NextButton)->isEnabled();
}

} // namespace

// Fills the store so that the documents table has three rows, which the tests address by number:
// row 0 is Memo (301), whose folder 999 does not exist; row 1 is the Plan deleted from the home
// folder (302); row 2 is the Plan deleted from Reports (300), which has two revisions. Changing a
// name or a date in SetUp can reorder the rows and break those numbers.
class RestoreWizard : public BrowserFixture
{
protected:
    // The documents were deleted long ago: the search reaches back to then.
    const QDateTime SearchFrom {QDate(2024, 1, 1), QTime(0, 0)};

    void SetUp() override
    {
        // The base fixture goes first: the store and the user it provides are used in the lines
        // below.
        BrowserFixture::SetUp();
        m_reports = m_store->addFolder(HomeFolderId, "Reports");
        // The deleted revisions are the user's, whatever their records name.
        const int me = m_user.user_id();
        // The two revisions of document 300 meet at 2024-02-01 10:00:00, where the first ends and
        // the second begins. They must appear as one table row, dated by the later end,
        // 2024-03-01.
        m_store->addDeletedRevision(
            revision(300, m_reports, "Plan", "2024-01-01 10:00:00", "2024-02-01 10:00:00"), me);
        m_store->addDeletedRevision(
            revision(300, m_reports, "Plan", "2024-02-01 10:00:00", "2024-03-01 10:00:00", "<p>latest</p>"),
            me);
        // No folder 999 is ever added to the store, so Memo cannot go back to where it was and the
        // wizard has to ask for a folder.
        m_store->addDeletedRevision(
            revision(301, 999, "Memo", "2024-01-05 08:00:00", "2024-01-06 08:00:00"), me);
        // Shares its name with document 300 but not its id, so the table must show two Plan rows;
        // merging by name would lose one.
        m_store->addDeletedRevision(
            revision(302, HomeFolderId, "Plan", "2024-01-01 09:00:00", "2024-04-01 09:00:00"), me);
    }

    // Queues the answer that picks Memo, the first row, and walks on to the confirmation page
    // without choosing a folder; the caller goes on from there.
    ModalAnswer& walkMemoToConfirmation(ModalDriver& driver) const
    {
        // The first Next leaves the opening page, the second takes Memo to the folder page because
        // its own folder is gone, and the third accepts that page with nothing chosen. The steps
        // are only queued here and run once the caller triggers the action. The answer is returned
        // by reference so that the caller's further steps join the same dialog.
        return driver.next()
            .setField(QStringLiteral("fromDateTimeEdit"), SearchFrom)
            .press(QWizard::NextButton)
            .run(settled)
            .run([](QWidget* wizard) { clickDocument(wizard, 0); })
            .press(QWizard::NextButton)
            .run(settled)
            .press(QWizard::NextButton)
            .run(settled);
    }

    // The insert the console sent, if any.
    std::vector<qelt::data::Document> inserted() const
    {
        // Decodes the recorded insert requests, checking on the way that each carries the restore
        // tag. The record grows until clearRequests() is called, so a test that restores in a loop
        // must clear it in every round or it counts earlier inserts too.
        std::vector<qelt::data::Document> documents;
        for (const auto& [tag, payload] : received(22)) {
            EXPECT_EQ(tag, common::tag::RestoreDocument);
            qelt::data::InsertDocumentRequest request;
            EXPECT_TRUE(request.ParseFromString(payload));
            documents.push_back(request.document());
        }
        return documents;
    }

    // The id of the Reports folder, known once SetUp has added it to the store.
    int m_reports = 0;
};

// Three dialogs are answered in order: the wizard, the preview that the double-click opens while
// the wizard is still up, and the closing message. The indexes into driver.seen() follow that
// order, so the preview is 1 and the message is 2.
TEST_F(RestoreWizard, ListsEachDeletedDocumentOnceAndRestoresARevisionInItsOwnFolder)
{
    QString confirmation;
    ModalDriver driver;
    driver.next()
        .setField(QStringLiteral("fromDateTimeEdit"), SearchFrom)
        .press(QWizard::NextButton)
            .run(settled)
        .run([&](QWidget* wizard) {
            // Four revisions give three rows, since the two of document 300 share one.
            EXPECT_EQ(tableColumn(wizard, 0), (QStringList {"Memo", "Plan", "Plan"}));
            // The second column holds the end of a document's last revision. Of the two Plans the
            // one deleted later, 302 in April, stands above 300 in March, which is why the rows
            // with equal names can be told apart.
            EXPECT_EQ(tableColumn(wizard, 1),
                (QStringList {local("2024-01-06 08:00:00"), local("2024-04-01 09:00:00"),
                    local("2024-03-01 10:00:00")}));
            // With no document picked there is no revision to restore, so the wizard must not go
            // on yet.
            EXPECT_FALSE(nextEnabled(wizard));
            // A click on the date cell selects the row, and lists its revisions as a click on its
            // name does.
            clickDocument(wizard, 2, 1);
            // The newest revision comes first, and the times are the starts of the periods:
            // February, then January. The end dates would have read March and February.
            EXPECT_EQ(listTexts(wizard, "revisionsListWidget"),
                (QStringList {local("2024-02-01 10:00:00"), local("2024-01-01 10:00:00")}));
            clickDocument(wizard, 2);
            // Each revision is named by the time it was made, as the confirmation names it.
            EXPECT_EQ(listTexts(wizard, "revisionsListWidget"),
                (QStringList {local("2024-02-01 10:00:00"), local("2024-01-01 10:00:00")}));
            EXPECT_TRUE(nextEnabled(wizard));
            // The older revision is the one restored; a double-click on it shows its own text.
            auto* revisions = wizard->findChild<QListWidget*>(QStringLiteral("revisionsListWidget"));
            EXPECT_EQ(revisions->item(1)->toolTip(), revisions->item(1)->text());
            // Row 1 is the January revision. Choosing it moves away from the newest one, so the
            // later checks fail if the wizard ignores the choice and restores the top row.
            revisions->setCurrentRow(1);
            // The position comes from visualItemRect(), which is in viewport coordinates, so the
            // event has to go to the viewport and not to the list.
            talvessa::test::doubleClick(
                revisions->viewport(), revisions->visualItemRect(revisions->item(1)).center());
        })
        .press(QWizard::NextButton)
            .run(settled)
        .run([&](QWidget* wizard) {
            // The folder page is skipped: Reports still exists and holds no document named Plan,
            // so the wizard can go straight to the confirmation.
            EXPECT_EQ(static_cast<QWizard*>(wizard)->currentId(), RestoreDocumentWizard::ConfirmationPage);
            confirmation
                = wizard->findChild<QTextEdit*>(QStringLiteral("confirmationTextEdit"))->toPlainText();
        })
        .press(QWizard::FinishButton);
    QString preview;
    // This step runs while the wizard is waiting inside its own double-click step. Rejecting the
    // preview returns control there, after which the wizard's queued Next is pressed.
    driver.next()
        .run([&](QWidget* dialog) { preview = dialog->findChild<QTextEdit*>()->toPlainText(); })
        .reject();
    driver.next().press(QDialogButtonBox::Ok);
    // Nothing queued above has run so far. The trigger opens the wizard, and the driver then works
    // through the answers.
    console()->findChild<QAction*>(QStringLiteral("RestoreDocument"))->trigger();
    talvessa::test::settle();
    EXPECT_TRUE(driver.verify());

    const QString made = local("2024-01-01 10:00:00");
    EXPECT_EQ(confirmation,
        QStringLiteral("Click Finish to restore 'Plan' (revision %1) in the 'Reports' folder.").arg(made));
    // An assertion that stops the test, because the indexes used below would otherwise run past
    // the end.
    ASSERT_EQ(driver.seen().size(), 3u);
    // The preview's title names the revision by the same time, to the second.
    EXPECT_TRUE(driver.seen()[1].title.contains(made.left(19))) << driver.seen()[1].title.toStdString();
    // The plain text of "<p>old</p>"; the newer revision would have given "latest".
    EXPECT_EQ(preview, QStringLiteral("old"));
    // Once the document is back, the console says so.
    EXPECT_EQ(driver.seen()[2].text, QStringLiteral("The document 'Plan' was restored."));
    EXPECT_EQ(driver.seen()[2].window, console());
    const auto documents = inserted();
    ASSERT_EQ(documents.size(), 1u);
    // The restore is sent as an insert of a new document: the request carries INT_MIN and not the
    // old id 300.
    EXPECT_EQ(documents[0].document_id(), INT_MIN);
    // The owner is the user who restores, not the 55 written into the revision's record.
    EXPECT_EQ(documents[0].document_user_id(), m_user.user_id());
    EXPECT_EQ(documents[0].document_folder_id(), m_reports);
    EXPECT_EQ(documents[0].document_body(), "<p>old</p>");
    // The store gives 0 for a name it does not hold, so anything else means that the document is
    // back.
    EXPECT_NE(m_store->documentNamed("Plan"), 0);
}

// By the keys alone: the arrow keys choose a deleted document as a click does, which lists its
// revisions, and Enter on a revision shows it, as a double-click does, without going on to the
// next page.
TEST_F(RestoreWizard, TheKeysChooseADocumentAndShowARevisionAsTheMouseDoes)
{
    QStringList listed;
    // The two page numbers start out different, so the comparison at the end fails if the step
    // that fills them never runs.
    int pageBefore = -1;
    int pageAfter = -2;
    QString previewTitle;
    ModalDriver driver;
    driver.next()
        .setField(QStringLiteral("fromDateTimeEdit"), SearchFrom)
        .press(QWizard::NextButton)
        .run(settled)
        .run([&](QWidget* wizard) {
            auto* table = wizard->findChild<QTableWidget*>(QStringLiteral("documentsTableWidget"));
            table->setFocus(Qt::TabFocusReason);
            // The keys start from row 0, and two steps down reach row 2, the Plan with two
            // revisions. Its list of two times cannot be confused with that of the other Plan,
            // which has a single revision.
            QTest::keyClick(table, Qt::Key_Home);
            QTest::keyClick(table, Qt::Key_Down);
            QTest::keyClick(table, Qt::Key_Down);
            talvessa::test::settle();
            listed = listTexts(wizard, "revisionsListWidget");
            auto* revisions = wizard->findChild<QListWidget*>(QStringLiteral("revisionsListWidget"));
            revisions->setFocus(Qt::TabFocusReason);
            // The last entry is the oldest revision, so the preview's title must name January.
            QTest::keyClick(revisions, Qt::Key_End);
            pageBefore = static_cast<QWizard*>(wizard)->currentId();
            // Next is usually the default button of a wizard page, and a Return that the list
            // leaves unhandled would press it. Reading the page number on both sides of the key
            // shows that the preview opened instead of the next page.
            QTest::keyClick(revisions, Qt::Key_Return);
            pageAfter = static_cast<QWizard*>(wizard)->currentId();
        })
        .reject();
    driver.next().run([&](QWidget* dialog) { previewTitle = dialog->windowTitle(); }).reject();
    console()->findChild<QAction*>(QStringLiteral("RestoreDocument"))->trigger();
    talvessa::test::settle();
    EXPECT_TRUE(driver.verify());

    EXPECT_EQ(listed, (QStringList {local("2024-02-01 10:00:00"), local("2024-01-01 10:00:00")}));
    EXPECT_TRUE(previewTitle.contains(local("2024-01-01 10:00:00").left(19))) << previewTitle.toStdString();
    EXPECT_EQ(pageAfter, pageBefore);
}

// Memo's folder is gone, so the wizard itself must switch to choosing a folder, and the folder
// picked there must reach both the confirmation text and the insert.
TEST_F(RestoreWizard, GoneFolderSwitchesToAFolderChosenByHand)
{
    const int target = m_store->addFolder(HomeFolderId, "Target");
    QString confirmation;
    ModalDriver driver;
    driver.next()
        .setField(QStringLiteral("fromDateTimeEdit"), SearchFrom)
        .press(QWizard::NextButton)
            .run(settled)
        .run([&](QWidget* wizard) {
            clickDocument(wizard, 0); // Memo, whose folder 999 is gone
            auto* original = wizard->findChild<QRadioButton*>(QStringLiteral("originalFolderRadioButton"));
            auto* selected = wizard->findChild<QRadioButton*>(QStringLiteral("selectedFolderRadioButton"));
            // The original folder is disabled and the other choice already checked, so Next works
            // without another click from the user.
            EXPECT_FALSE(original->isEnabled());
            EXPECT_TRUE(selected->isChecked());
            EXPECT_TRUE(nextEnabled(wizard));
        })
        .press(QWizard::NextButton)
            .run(settled)
        .run([&](QWidget* wizard) {
            EXPECT_EQ(static_cast<QWizard*>(wizard)->currentId(), RestoreDocumentWizard::SelectFolderPage);
            // On arrival no folder has been taken over from the document: the property is 0 and
            // not the lost 999.
            EXPECT_EQ(wizard->property("documentFolderId").toInt(), 0);
            EXPECT_EQ(listTexts(wizard, "folderListWidget"), (QStringList {"Reports", "Target"}));
            // Next is already offered before a row is chosen, because the home folder itself is
            // then the target.
            EXPECT_TRUE(nextEnabled(wizard));
            // Selecting the row is enough to make Target the destination. A double-click would
            // open the folder instead, as the folder page test shows.
            wizard->findChild<QListWidget*>(QStringLiteral("folderListWidget"))->setCurrentRow(1);
        })
        .press(QWizard::NextButton)
            .run(settled)
        .run([&](QWidget* wizard) {
            confirmation
                = wizard->findChild<QTextEdit*>(QStringLiteral("confirmationTextEdit"))->toPlainText();
        })
        .press(QWizard::FinishButton);
    driver.next().press(QDialogButtonBox::Ok); // restored
    console()->findChild<QAction*>(QStringLiteral("RestoreDocument"))->trigger();
    talvessa::test::settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(confirmation.endsWith(QStringLiteral("in the 'Target' folder.")));
    const auto documents = inserted();
    ASSERT_EQ(documents.size(), 1u);
    // The id of the chosen folder must replace the 999 still recorded in the revision.
    EXPECT_EQ(documents[0].document_folder_id(), target);
    EXPECT_EQ(documents[0].document_name(), "Memo");
}

// Passing the folder page without a choice must end in the home folder, not in an insert that
// still names folder 999 or names no folder.
TEST_F(RestoreWizard, HomeFolderIsTheTargetWhenNothingIsChosen)
{
    QString confirmation;
    ModalDriver driver;
    walkMemoToConfirmation(driver)
        .run([&](QWidget* wizard) {
            confirmation
                = wizard->findChild<QTextEdit*>(QStringLiteral("confirmationTextEdit"))->toPlainText();
        })
        .press(QWizard::FinishButton);
    driver.next().press(QDialogButtonBox::Ok); // restored
    console()->findChild<QAction*>(QStringLiteral("RestoreDocument"))->trigger();
    talvessa::test::settle();
    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(confirmation.endsWith(QStringLiteral("in the 'Home Folder' folder.")));
    const auto documents = inserted();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0].document_folder_id(), HomeFolderId);
}

// A restore the server did not do is told once, over the console that sent it, with the reason;
// a taken name in the words a document browser uses for it.
TEST_F(RestoreWizard, ARestoreTheServerDidNotDoIsTold)
{
    // Each case arranges how the insert fails and gives the message and the reason expected. The
    // order matters: in the last case the server really restores Memo, so any case after it would
    // find the document already there.
    const struct
    {
        const char* name;
        // Called just before the wizard opens. It must affect the insert alone, since the wizard's
        // own reads have to succeed for the walk to reach Finish.
        std::function<void(talvessa::test::TestServer&)> fail;
        QString text;
        QString reason;
    } cases[] = {
        {"taken name",
            [](talvessa::test::TestServer& server) {
                // This code is the one that gets a message of its own: it names the document that
                // is in the way, and no separate reason is shown beside it.
                server.refuseNext(22, common::sqlstate::UniqueViolation);
            },
            "A document named 'Memo' already exists.", QString()},
        {"not permitted",
            [](talvessa::test::TestServer& server) {
                server.refuseNext(22, *common::sqlstate::pack("42501"));
            },
            "The document 'Memo' was not restored.", "You are not allowed to do this."},
        {"return code 0",
            [](talvessa::test::TestServer& server) { server.scriptNext(22, ServerReply::ok()); },
            "The document 'Memo' was not restored.", "The server did not carry it out."},
        {"refused by its error pair",
            [](talvessa::test::TestServer& server) { server.scriptNext(22, ServerReply::error(5, 2)); },
            "The document 'Memo' was not restored.",
            "The server refused the request: unknown error (error 5, 2)."},
        {"no reply",
            [](talvessa::test::TestServer& server) {
                // The hook sees the reply after the store has carried out the insert, so cutting
                // it loses the answer and not the change. It looks for the insert's number in the
                // frame header and leaves the replies to the wizard's reads whole. Unlike a
                // scripted answer it stays in place until it is removed.
                server.setFrameHook([](talvessa::test::ReplyFrame& frame) {
                    if (frame.header[5] == 22)
                        frame.cutAfter = 10;
                });
            },
            // The request went out: the server may have restored it, and did.
            "The server may or may not have done what you asked.",
            "Your request went out, but no reply came: the change may or may not have been made. The "
            "window reads it back when the server next answers."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the count of inserts below would include those of the earlier cases.
        m_server.clearRequests();
        c.fail(m_server);
        ModalDriver driver;
        walkMemoToConfirmation(driver).press(QWizard::FinishButton);
        driver.next().press(QDialogButtonBox::Ok);
        console()->findChild<QAction*>(QStringLiteral("RestoreDocument"))->trigger();
        talvessa::test::settle();
    talvessa::test::settle();
        // Takes the hook away before the next round, as it would otherwise go on cutting insert
        // replies. For the cases that set none this changes nothing.
        m_server.setFrameHook(nullptr);

        EXPECT_TRUE(driver.verify());
        // The wizard and one message, no more: a failure told twice would make this three.
        ASSERT_EQ(driver.seen().size(), 2u);
        EXPECT_EQ(driver.seen()[1].text, c.text);
        EXPECT_EQ(driver.seen()[1].informativeText, c.reason);
        EXPECT_EQ(driver.seen()[1].window, console());
        // One insert and no second attempt. After a lost reply a repeated request could restore
        // the document twice.
        EXPECT_EQ(inserted().size(), 1u);
        // The reply that broke off came from a server that did restore it.
        if (!c.reason.startsWith(QStringLiteral("Your request went out"))) {
            EXPECT_EQ(m_store->documentNamed("Memo"), 0);
        }
    }
}

// The console tells a restore the server refused in a plain warning with one Ok button, the
// reason beside it.
TEST_F(RestoreWizard, ARefusedRestoreIsAPlainWarningWithOneButton)
{
    // The refusal is set up first but is not used up by the wizard's reads, since it waits for an
    // insert.
    m_server.refuseNext(22, *common::sqlstate::pack("42501"));
    talvessa::test::MessageBoxLook box;
    ModalDriver driver;
    walkMemoToConfirmation(driver).press(QWizard::FinishButton);
    // The look of the box is copied while it is open, because the dialog is not there to be asked
    // once it has been answered.
    driver.next()
        .run([&](QWidget* dialog) { box = talvessa::test::lookOf(dialog); })
        .press(QDialogButtonBox::Ok);
    console()->findChild<QAction*>(QStringLiteral("RestoreDocument"))->trigger();
    talvessa::test::settle();
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 2u);
    talvessa::test::expectPlainWarning(box);
    EXPECT_EQ(driver.seen()[1].text, QStringLiteral("The document 'Memo' was not restored."));
    EXPECT_EQ(driver.seen()[1].informativeText, QStringLiteral("You are not allowed to do this."));
}

// The name is checked when Next is pressed on the document page. The warning therefore opens while
// the wizard is still up, and the second answer runs before the wizard's own next step, which
// finds the page unchanged.
TEST_F(RestoreWizard, ANameAlreadyInTheOriginalFolderIsRefused)
{
    // A living Plan in Reports, the very folder that row 2 would go back to.
    m_store->addDocument(m_reports, "Plan");
    ModalDriver driver;
    driver.next()
        .setField(QStringLiteral("fromDateTimeEdit"), SearchFrom)
        .press(QWizard::NextButton)
            .run(settled)
        .run([&](QWidget* wizard) { clickDocument(wizard, 2); })
        .press(QWizard::NextButton)
            .run(settled)
        .run([&](QWidget* wizard) {
            EXPECT_EQ(static_cast<QWizard*>(wizard)->currentId(), RestoreDocumentWizard::SelectDocumentPage);
        })
        .press(QWizard::CancelButton);
    driver.next().press(QDialogButtonBox::Ok);
    console()->findChild<QAction*>(QStringLiteral("RestoreDocument"))->trigger();
    talvessa::test::settle();
    EXPECT_TRUE(driver.verify());
    // The wizard is entry 0 and the warning entry 1 in both lists.
    ASSERT_EQ(driver.texts().size(), 2);
    EXPECT_EQ(driver.titles().at(1), QStringLiteral("Restore Document"));
    EXPECT_EQ(driver.texts().at(1),
        QStringLiteral(
            "The selected folder already contains a document with the same name as the name of the "
            "document to be restored."));
    EXPECT_TRUE(inserted().empty());
}

// Exercises the page's history like a browser's: opening a folder goes deeper, undo goes back and
// redo forward again. The path is home, A, B.
TEST_F(RestoreWizard, FolderPageWalksBackHomeAndForward)
{
    const int a = m_store->addFolder(HomeFolderId, "A");
    const int b = m_store->addFolder(a, "B");
    // The wizard is built but never shown, so no modal driver is needed and the page's methods are
    // called directly.
    RestoreDocumentWizard wizard(console());
    auto* page = static_cast<RestoreDocumentSelectFolderWizardPage*>(
        wizard.page(RestoreDocumentWizard::SelectFolderPage));
    auto* list = wizard.findChild<QListWidget*>(QStringLiteral("folderListWidget"));
    auto texts = [list] {
        QStringList result;
        for (int row = 0; row < list->count(); ++row)
            result << list->item(row)->text();
        return result;
    };

    // The wizard would normally call this on reaching the page. Here it has to be called by hand
    // to load the home folder's contents.
    page->initializePage();
    talvessa::test::settle();
    EXPECT_EQ(texts(), (QStringList {"Reports", "A"}));
    // At home with no history, going on without a choice is allowed and means the home folder.
    EXPECT_TRUE(page->isComplete());
    page->folderItemDoubleClicked(list->item(1));
    talvessa::test::settle();
    EXPECT_EQ(texts(), QStringList {"B"});
    // Inside A with nothing selected there is no clear target, so the page is not complete.
    EXPECT_FALSE(page->isComplete());
    page->folderItemDoubleClicked(list->item(0));
    talvessa::test::settle();
    EXPECT_TRUE(texts().isEmpty());
    EXPECT_EQ(list->count(), 0);
    // Two steps back, from B to A and from A to home. Each waits for its listing to arrive before
    // the next step.
    page->undoSelectFolder();
    talvessa::test::settle();
    page->undoSelectFolder();
    talvessa::test::settle();
    EXPECT_EQ(texts(), (QStringList {"Reports", "A"}));
    // Back at home with a forward history: a folder must be chosen.
    EXPECT_FALSE(page->isComplete());
    // There is nothing before home, so another step back must leave the listing as it is.
    page->undoSelectFolder();
    talvessa::test::settle();
    EXPECT_EQ(texts(), (QStringList {"Reports", "A"}));
    // The forward steps have survived the undo that had no effect: the first leads to A, which
    // lists B, and the second to B, which is empty.
    page->redoSelectFolder();
    talvessa::test::settle();
    EXPECT_EQ(texts(), QStringList {"B"});
    page->redoSelectFolder();
    talvessa::test::settle();
    EXPECT_TRUE(texts().isEmpty());
    // A step forward past the end of the history, followed by the jump home.
    page->redoSelectFolder();
    talvessa::test::settle();
    page->selectHomeFolder();
    talvessa::test::settle();
    // Going home by this call counts as choosing the home folder, so the page is complete.
    // Arriving there by undo, as above, did not count.
    EXPECT_TRUE(page->isHomeFolderSelected());
    EXPECT_TRUE(page->isComplete());
    (void)b;
}

TEST_F(RestoreWizard, DocumentDeletedFromTheHomeFolderGoesBackThereWhateverTheServerCallsIt)
{
    // This server lists what the home folder holds but does not hand out the home folder itself.
    m_server.setHandler(40, [this](const ServerRequest& request) {
        qelt::data::SelectFolderRequest select;
        // Only a request for the home folder by its own id gets the empty reply. has_folder_id()
        // keeps listings by parent out of it, and those and all other folders are still answered
        // by the store.
        if (select.ParseFromString(request.payload) && select.has_folder_id()
            && select.folder_id() == HomeFolderId)
            return ServerReply::ok(qelt::data::SelectFolderReply().SerializeAsString());
        return *m_store->answer(m_server.sessionUser(request.sessionId), request);
    });

    const QString taken = QStringLiteral(
        "The selected folder already contains a document with the same name as the name of the document to "
        "be restored.");
    // The cases build on each other: the first puts Plan into the home folder and the second needs
    // it there, so they cannot be swapped or run alone.
    const struct
    {
        const char* name;
        bool nameTaken;
    } cases[] = {
        {"restored", false},
        // The copy restored first now has the name.
        {"restored again", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.clearRequests();
        QString confirmation;
        int pageAfterNext = -1;
        ModalDriver driver;
        // Kept by reference because the last button depends on the case and is added further down.
        ModalAnswer& wizard
            = driver.next()
                  .setField(QStringLiteral("fromDateTimeEdit"), SearchFrom)
                  .press(QWizard::NextButton)
            .run(settled)
                  .run([&](QWidget* dialog) {
                      // Plan 302, deleted from the home folder, is the second row.
                      clickDocument(dialog, 1);
                      // The home folder could not be read, and yet Next must be offered, because
                      // its id alone is enough to know the target.
                      EXPECT_TRUE(nextEnabled(dialog));
                  })
                  .press(QWizard::NextButton)
            .run(settled)
                  .run([&](QWidget* dialog) {
                      pageAfterNext = static_cast<QWizard*>(dialog)->currentId();
                      confirmation = dialog->findChild<QTextEdit*>(QStringLiteral("confirmationTextEdit"))
                                         ->toPlainText();
                  });
        // With the name taken, Next brings up the warning and the wizard stays on its page, so it
        // is cancelled. Otherwise it has reached the confirmation and is finished. Either way a
        // second box is closed with Ok.
        if (c.nameTaken) {
            wizard.press(QWizard::CancelButton);
            driver.next().press(QDialogButtonBox::Ok);
        } else {
            wizard.press(QWizard::FinishButton);
            driver.next().press(QDialogButtonBox::Ok); // restored
        }
        console()->findChild<QAction*>(QStringLiteral("RestoreDocument"))->trigger();
        talvessa::test::settle();
    talvessa::test::settle();
        EXPECT_TRUE(driver.verify());
        if (c.nameTaken) {
            EXPECT_EQ(pageAfterNext, RestoreDocumentWizard::SelectDocumentPage);
            EXPECT_EQ(driver.texts().last(), taken);
            EXPECT_TRUE(inserted().empty());
            // The checks below are for a restore that went through.
            continue;
        }
        EXPECT_EQ(driver.texts().last(), QStringLiteral("The document 'Plan' was restored."));
        EXPECT_EQ(pageAfterNext, RestoreDocumentWizard::ConfirmationPage);
        EXPECT_EQ(confirmation,
            QStringLiteral("Click Finish to restore 'Plan' (revision %1) in the 'Home Folder' folder.")
                .arg(local("2024-01-01 09:00:00")));
        const auto documents = inserted();
        ASSERT_EQ(documents.size(), 1u);
        EXPECT_EQ(documents[0].document_folder_id(), HomeFolderId);
        EXPECT_EQ(documents[0].document_name(), "Plan");
    }
}

// The rule under test is that from stays before to. When one edit reaches or passes the other, the
// other is moved to one day's distance, and neither goes beyond the latest moment allowed.
TEST_F(RestoreWizard, DatesKeepTheSearchPeriodInOrderAndEachChangeSearchesAgain)
{
    RestoreDocumentWizard wizard(console());
    auto* from = wizard.findChild<QDateTimeEdit*>(QStringLiteral("fromDateTimeEdit"));
    auto* to = wizard.findChild<QDateTimeEdit*>(QStringLiteral("toDateTimeEdit"));
    ASSERT_TRUE(from && to);
    // The page opens on the last day, which ends at the moment it was built: the latest allowed.
    const QDateTime latest = to->maximumDateTime();
    EXPECT_EQ(from->maximumDateTime(), latest);
    EXPECT_EQ(to->dateTime(), latest);
    EXPECT_EQ(from->dateTime(), latest.addDays(-1));

    // Thirty days back leaves room for every offset in the table: even base plus nine days is well
    // below the maximum, so only the case that aims at the latest moment meets the limit.
    const QDateTime base = QDateTime(latest.date().addDays(-30), QTime(12, 0));
    struct Case
    {
        const char* name;
        bool movesFrom; // else the to edit moves
        QDateTime value;
        QDateTime wantFrom;
        QDateTime wantTo;
    };
    // Worked through from the period base to base+5: setting from to base+7 passes to, which moves
    // to base+8. Setting to to base-3 passes from, which moves to base-4. Setting from to an hour
    // before the latest leaves no room for a whole day after it, so to stops at the latest and
    // from is drawn back to a day before that.
    const Case cases[] = {
        {"from earlier", true, base.addDays(-2), base.addDays(-2), base.addDays(5)},
        {"from later, still before to", true, base.addDays(2), base.addDays(2), base.addDays(5)},
        {"from onto to", true, base.addDays(5), base.addDays(5), base.addDays(6)},
        {"from past to", true, base.addDays(7), base.addDays(7), base.addDays(8)},
        {"from within a day of the latest", true, latest.addSecs(-3600), latest.addDays(-1), latest},
        {"to later", false, base.addDays(9), base, base.addDays(9)},
        {"to earlier, still after from", false, base.addDays(1), base, base.addDays(1)},
        {"to onto from", false, base, base.addDays(-1), base},
        {"to before from", false, base.addDays(-3), base.addDays(-4), base.addDays(-3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the period base to base plus five days.
        to->setDateTime(latest);
        // Safe to lower only now that to stands at the latest. Bringing to down to base+5 first
        // could pass the from left by the previous case and push it away.
        from->setDateTime(base);
        to->setDateTime(base.addDays(5));
        // If the starting period were wrong, the result of the case would mean nothing, so the
        // test stops here.
        ASSERT_EQ(from->dateTime(), base);
        ASSERT_EQ(to->dateTime(), base.addDays(5));
        // The searches of those changes go together and may reach the server in any order: they
        // are all answered before the case's own change.
        talvessa::test::settle();
        // Drops the searches made by setting up the period, so that only those of the case's own
        // change are counted.
        m_server.clearRequests();

        (c.movesFrom ? from : to)->setDateTime(c.value);
        talvessa::test::settle();
        EXPECT_EQ(from->dateTime(), c.wantFrom);
        EXPECT_EQ(to->dateTime(), c.wantTo);
        // The deleted documents were searched again, once, for the period now shown.
        const auto searches = received(37);
        // Exactly one, even where both edits move, as in "from onto to": the correction of the
        // second edit must not start a search of its own.
        ASSERT_EQ(searches.size(), 1u);
        qelt::data::SelectDocumentRequest last;
        ASSERT_TRUE(last.ParseFromString(searches.back().second));
        EXPECT_TRUE(last.select_deleted_documents());
        // The edits hold local time and the request carries UTC text to the second, so the
        // expected values are converted in the same way.
        const auto utc = [](const QDateTime& local) {
            return local.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        };
        EXPECT_EQ(last.sys_period().from(), utc(c.wantFrom));
        EXPECT_EQ(last.sys_period().to(), utc(c.wantTo));
    }
}

// Deleted documents under an id the server may not send are not offered, and logged once per
// listing; a name
// longer than any the client sends is listed cut, whole in the cell's tooltip.
TEST_F(RestoreWizard, DeletedDocumentsUnderForbiddenIdsAreLeftOutAndLongNamesCut)
{
    const int me = m_user.user_id();
    // Zero and a negative number, the two kinds of id that are left out. Both records fall within
    // the search period, so it is not their dates that keep them from the table.
    m_store->addDeletedRevision(
        revision(0, m_reports, "Ghost", "2024-01-01 10:00:00", "2024-05-01 10:00:00"), me);
    m_store->addDeletedRevision(
        revision(-5, m_reports, "Shade", "2024-01-01 10:00:00", "2024-05-02 10:00:00"), me);
    // Longer than any name the client sends, short enough to come back before the wait shows.
    const std::string longName(100 * 1024, 'n');
    m_store->addDeletedRevision(
        revision(303, m_reports, longName, "2024-01-01 10:00:00", "2024-01-09 10:00:00"), me);
    // The expected cell text: the longest shown length filled with the same letter, followed by a
    // single ellipsis character.
    const QString elided = QString(utils::MaxShownTextLength, QLatin1Char('n')) + QChar(0x2026);

    // Must be in place before the wizard opens, as the warnings are logged while the listings
    // arrive.
    talvessa::test::LogCapture log;
    ModalDriver driver;
    driver.next()
        .setField(QStringLiteral("fromDateTimeEdit"), SearchFrom)
        .press(QWizard::NextButton)
            .run(settled)
        .run([&](QWidget* wizard) {
            const QStringList names = tableColumn(wizard, 0);
            // Three rows from SetUp and the long name; Ghost and Shade are missing. A failed
            // assertion leaves just this step, which keeps at(3) from reading past the end.
            ASSERT_EQ(names.size(), 4);
            EXPECT_EQ(names.mid(0, 3), (QStringList {"Memo", "Plan", "Plan"}));
            EXPECT_TRUE(names.at(3) == elided);
            auto* table = wizard->findChild<QTableWidget*>(QStringLiteral("documentsTableWidget"));
            // The name is plain ASCII, so its length in bytes equals the tooltip's length in
            // characters, 102400.
            EXPECT_EQ(table->item(3, 0)->toolTip().size(), static_cast<qsizetype>(longName.size()));
        })
        .press(QWizard::CancelButton);
    console()->findChild<QAction*>(QStringLiteral("RestoreDocument"))->trigger();
    talvessa::test::settle();
    EXPECT_TRUE(driver.verify());
    // One line for each listing that found them (each change of the dates lists them again),
    // which names both.
    int lines = 0;
    // Counts the lines that report two records. If two listings logged, lines and both must each
    // be 2; a line per record would raise lines and leave both behind.
    int both = 0;
    for (const QString& text : log.qtTexts(QtWarningMsg)) {
        if (!text.contains(QStringLiteral("RestoreDocumentWizard: deleted documents: ")))
            continue;
        ++lines;
        both += text.contains(QStringLiteral("2 record(s) under an id the server may not send")) ? 1 : 0;
    }
    EXPECT_GE(lines, 1);
    EXPECT_EQ(both, lines);
    EXPECT_TRUE(inserted().empty());
}

// Every read of the wizard that the server refuses, or whose reply breaks off, is told where it
// was asked, and never passes for an empty listing or a free name: a search or listing says why
// over its pane, a check of the target folder says why in a warning and the page stays.
TEST_F(RestoreWizard, ReadsThatFailAreToldAndNeverTakenForEmptyOrFree)
{
    using talvessa::test::ReplyFrame;
    // The place where a failure must show: as a notice over one of three panes, or as a warning
    // box raised from one of two pages. It also decides how far the wizard is walked.
    enum class Where { SearchPane, RevisionPane, FolderPane, DocumentPageWarning, FolderPageWarning };
    struct Read
    {
        const char* name;
        // Two reads can share a number, so this only chooses the handler; fails() then picks the
        // one request by its content.
        int opcode;
        // Whether the request is the one that fails.
        std::function<bool(const ServerRequest&)> fails;
        // Memo (row 0, its folder gone) goes on to the folder page; Plan (row 2) to its own folder.
        int row;
        Where told;
    };
    // The result of the parse is not checked; a payload that could not be read would be judged by
    // whatever fields were filled in.
    const auto select = [](const ServerRequest& request) {
        qelt::data::SelectDocumentRequest parsed;
        parsed.ParseFromString(request.payload);
        return parsed;
    };
    const auto selectFolder = [](const ServerRequest& request) {
        qelt::data::SelectFolderRequest parsed;
        parsed.ParseFromString(request.payload);
        return parsed;
    };
    // A copy, so that the predicate can capture the number by value and needs no access to the
    // fixture.
    const int reports = m_reports;
    // The same predicate appears twice for the name check. Row 2 makes it run from the document
    // page, for Plan's own folder, and row 0 from the folder page, for the folder chosen there.
    // The row of -1 is never clicked, as the search fails before there are rows.
    const Read reads[] = {
        {"deleted documents searched", 37,
            [select](const ServerRequest& r) {
                return select(r).select_deleted_documents() && !select(r).has_document_id();
            },
            -1, Where::SearchPane},
        {"revisions listed", 37,
            [select](const ServerRequest& r) {
                return select(r).select_deleted_documents() && select(r).has_document_id();
            },
            2, Where::RevisionPane},
        {"name taken in the original folder?", 37,
            [select](const ServerRequest& r) { return !select(r).select_deleted_documents(); }, 2,
            Where::DocumentPageWarning},
        {"original folder read", 40,
            [selectFolder, reports](const ServerRequest& r) { return selectFolder(r).folder_id() == reports; },
            2, Where::DocumentPageWarning},
        {"subfolders listed", 40,
            [selectFolder](const ServerRequest& r) { return selectFolder(r).has_folder_parent_id(); }, 0,
            Where::FolderPane},
        {"name taken in the chosen folder?", 37,
            [select](const ServerRequest& r) { return !select(r).select_deleted_documents(); }, 0,
            Where::FolderPageWarning},
    };
    const QString notRead = QStringLiteral("This could not be read from the server: ");
    for (const Read& read : reads) {
        // Every read fails in both ways, which makes twelve runs. A refusal has a known reason to
        // compare with, a broken reply only has to give some reason.
        for (const bool lost : {false, true}) {
            SCOPED_TRACE(std::string(read.name) + (lost ? ", reply broken off" : ", refused"));
            m_server.clearRequests();
            // The reply broken off is the failing request's own: the server answers each
            // connection on a thread of its own, and seals its reply on that thread, while
            // requests that went together are answered beside it.
            const auto cut = std::make_shared<std::atomic<std::thread::id>>();
            m_server.setHandler(read.opcode, [this, read, lost, cut](const ServerRequest& request) {
                if (read.fails(request)) {
                    if (!lost)
                        return ServerReply::error(5, 2);
                    // Marks this thread's reply for cutting and then falls through to the store,
                    // so the request is answered in full and just the reply is lost.
                    cut->store(std::this_thread::get_id());
                }
                return *m_store->answer(m_server.sessionUser(request.sessionId), request);
            });
            m_server.setFrameHook([cut](ReplyFrame& frame) {
                std::thread::id mine = std::this_thread::get_id();
                // Succeeds only on the thread that left its id, and clears the mark in the same
                // step, so one marked request cuts one frame. On failure the call overwrites its
                // first argument, which is why the id is read anew into a local for each frame.
                if (cut->compare_exchange_strong(mine, std::thread::id()))
                    frame.cutAfter = 10;
            });

            QString pane;
            int page = -1;
            ModalDriver driver;
            ModalAnswer& wizard = driver.next()
                                      .setField(QStringLiteral("fromDateTimeEdit"), SearchFrom)
                                      .press(QWizard::NextButton)
                                      .run(settled);
            // The search has already failed on arriving at the page, so there is no row to click
            // and the notice is read at once.
            if (read.told == Where::SearchPane) {
                wizard.run([&](QWidget* dialog) {
                    pane = panenotice::text(dialog->findChild<QTableWidget*>(QStringLiteral("documentsTableWidget")));
                    // An empty table alone would look like a search that found nothing; together
                    // with the notice it does not.
                    EXPECT_TRUE(tableColumn(dialog, 0).isEmpty());
                });
            } else {
                wizard.run([&](QWidget* dialog) { clickDocument(dialog, read.row); });
                if (read.told == Where::RevisionPane) {
                    wizard.run([&](QWidget* dialog) {
                        pane = panenotice::text(dialog->findChild<QListWidget*>(QStringLiteral("revisionsListWidget")));
                        // Revisions that could not be read leave nothing to choose, so the wizard
                        // must not go on.
                        EXPECT_FALSE(nextEnabled(dialog));
                    });
                } else {
                    // This Next starts the checks of the original folder for Plan, or opens the
                    // folder page for Memo.
                    wizard.press(QWizard::NextButton).run(settled);
                    if (read.told == Where::FolderPane) {
                        wizard.run([&](QWidget* dialog) {
                            pane = panenotice::text(dialog->findChild<QListWidget*>(QStringLiteral("folderListWidget")));
                        });
                    } else if (read.told == Where::FolderPageWarning) {
                        // Nothing is chosen on the folder page, so this asks whether the home
                        // folder already holds the name, and that is the read that fails.
                        wizard.press(QWizard::NextButton).run(settled);
                    }
                }
            }
            // The page is noted before Cancel, and in the warning cases after the box has been
            // closed, so it shows where the failure left the user.
            wizard.run([&](QWidget* dialog) { page = static_cast<QWizard*>(dialog)->currentId(); })
                .press(QWizard::CancelButton);
            const bool warned = read.told == Where::DocumentPageWarning || read.told == Where::FolderPageWarning;
            // A notice over a pane opens no box, so a second answer is queued for the warnings
            // alone.
            if (warned)
                driver.next().press(QDialogButtonBox::Ok);
            console()->findChild<QAction*>(QStringLiteral("RestoreDocument"))->trigger();
            talvessa::test::settle();
            // The hook and the handler hold state of this run, so both are removed before the next
            // one installs its own.
            m_server.setFrameHook(nullptr);
            m_server.clearHandlers();

            EXPECT_TRUE(driver.verify());
            // If the warning did not come, the text is empty and the checks below fail, instead of
            // at(1) reading past the end.
            const QString told = warned ? (driver.texts().size() == 2 ? driver.texts().at(1) : QString()) : pane;
            EXPECT_TRUE(told.startsWith(notRead)) << told.toStdString();
            // The opening words must be followed by a reason; on their own they would not tell the
            // user why.
            EXPECT_GT(told.size(), notRead.size());
            if (!lost) {
                EXPECT_TRUE(told.endsWith(
                    QStringLiteral("The server refused the request: unknown error (error 5, 2).")))
                    << told.toStdString();
            }
            // A check that failed must not count as passed: the wizard stays on the page where
            // Next was pressed, here and in the case below.
            if (read.told == Where::DocumentPageWarning) {
                EXPECT_EQ(page, RestoreDocumentWizard::SelectDocumentPage);
            }
            if (read.told == Where::FolderPageWarning) {
                EXPECT_EQ(page, RestoreDocumentWizard::SelectFolderPage);
            }
            EXPECT_TRUE(inserted().empty());
        }
    }
}
