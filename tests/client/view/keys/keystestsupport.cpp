#include "keystestsupport.h"

#include "network/messagedispatcher.h"
#include "gui/window/accessibility.h"

#include "support/records/keys.h"
#include "support/records/securitydescriptors.h"
#include "support/server/clientsession.h"
#include "support/settle.h"
#include "support/systemzone.h"
#include "support/waituntil.h"
#include "support/timeoutfactor.h"

#include "selectdocumentkeyrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include "opcode.h"
#include "sqlstate.h"
#include "tag.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

namespace keystest {

namespace {

template <typename Message> std::string serialized(const Message& message)
{
    std::string payload;
    message.SerializeToString(&payload);
    return payload;
}

} // namespace

qelt::data::DocumentKey documentKey(int documentId, const qelt::data::User& holder, const std::string& name)
{
    // Bits 0 and 6 give 1 + 64 = 65, the view and search permissions that the create wizard also
    // grants by default.
    qelt::data::DocumentKey key
        = talvessa::test::documentKey(documentId, name, talvessa::test::keyTerms((1 << 0) | (1 << 6)));
    *key.mutable_document_key_user() = holder;
    key.mutable_document_key_owner()->set_user_last_name("Owner");
    key.mutable_document_key_owner()->set_user_first_name("Olga");
    // The empty description and zero properties are set on purpose: protobuf tracks presence here,
    // so a field left unset reads as absent, not as empty.
    key.set_document_key_description("");
    key.set_document_key_properties(0);
    // This is a marker, not a date: it binds the key to whatever revision is current, where the
    // start of an earlier revision would bind it to that one.
    key.set_document_key_document_revision("9999-12-31 00:00:00");
    key.set_document_key_creation_date("2026-01-05 10:00:00");
    return key;
}

// Follows the same recipe as for a document key, except that no revision is set.
qelt::data::FolderKey folderKey(int folderId, const qelt::data::User& holder, const std::string& name)
{
    qelt::data::FolderKey key
        = talvessa::test::folderKey(folderId, name, talvessa::test::keyTerms((1 << 0) | (1 << 6)));
    *key.mutable_folder_key_user() = holder;
    key.mutable_folder_key_owner()->set_user_last_name("Owner");
    key.mutable_folder_key_owner()->set_user_first_name("Olga");
    key.set_folder_key_description("");
    key.set_folder_key_properties(0);
    key.set_folder_key_creation_date("2026-01-05 10:00:00");
    return key;
}

KeysFixture::KeysFixture()
{
    m_owner = m_server.addUser("owner", "Secret#1", user(0, "Owner", "Olga"));
    const talvessa::test::LogonOutcome logon = talvessa::test::logOn(m_server, "owner", "Secret#1");
    // A constructor cannot use a fatal assertion, so a failed logon is recorded and the set-up
    // carries on.
    EXPECT_TRUE(logon.installed);
    // The record from the logon replaces the one from addUser(); its id is what setRevisions()
    // writes as the document's owner.
    m_owner = logon.user;
    // Drops what the logon left in the request record. Tests that inspect requests clear it again
    // just before they act.
    m_server.clearRequests();
    // The console opened at start-up is not under test.
    startClient();
}

void KeysFixture::setDocumentKeys(const std::vector<qelt::data::DocumentKey>& keys)
{
    for (const qelt::data::DocumentKey& key : m_store->documentKeys())
        m_store->removeDocumentKey(
            key.document_key_document().document_id(), key.document_key_user().user_id());
    for (const qelt::data::DocumentKey& key : keys)
        m_store->addDocumentKey(key);
}

void KeysFixture::setFolderKeys(const std::vector<qelt::data::FolderKey>& keys)
{
    for (const qelt::data::FolderKey& key : m_store->folderKeys())
        m_store->removeFolderKey(key.folder_key_folder().folder_id(), key.folder_key_user().user_id());
    for (const qelt::data::FolderKey& key : keys)
        m_store->addFolderKey(key);
}

// With an empty list this only makes sure the document exists, which is how the wizard fixture
// uses it for document 5.
void KeysFixture::setRevisions(int documentId, const std::vector<std::string>& starts)
{
    if (!m_store->hasDocument(documentId)) {
        qelt::data::Document document;
        document.set_document_id(documentId);
        document.set_document_user_id(m_owner.user_id());
        document.set_document_name("Document " + std::to_string(documentId));
        m_store->addDocument(document);
    }
    for (const std::string& start : starts) {
        // Each revision starts as a copy of the current document, so it keeps the id, owner and
        // name and differs only in its period. The end is fixed, so a start has to lie before
        // December 2026 for the period to run forward.
        qelt::data::Document revision = m_store->document(documentId);
        revision.mutable_sys_period()->set_from(start);
        revision.mutable_sys_period()->set_to("2026-12-01 00:00:00");
        m_store->addRevision(revision);
    }
}

// Separators are judged against what has been collected so far, so a hidden action between two of
// them leaves a single bar. For example, separator, Open, separator, hidden action, separator,
// Close, separator gives Open, |, Close.
QStringList visibleTexts(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions) {
        if (!action->isVisible())
            continue;
        if (action->isSeparator()) {
            if (!texts.isEmpty() && texts.last() != QLatin1String("|"))
                texts << QStringLiteral("|");
        } else {
            texts << accessibility::withoutMnemonic(action->text());
        }
    }
    // Whether a separator is trailing is known only after the last action, so it is removed here
    // and not in the loop.
    if (!texts.isEmpty() && texts.last() == QLatin1String("|"))
        texts.removeLast();
    return texts;
}

QDate keyToday(const std::string& region)
{
    const KeyClock& clock = KeyClock::current();
    boost::gregorian::date day = clock.localDay();
    if (!region.empty()) {
        // localTime() is static and is not handed this object, so the region can reach it only
        // through the object's construction. Removing the variable as unused would lose the
        // region. At 12:00 UTC on 14 June 2027, Pacific/Kiritimati is 14 hours ahead, at 02:00 on
        // the 15th, so the result is 15 June.
        const talvessa::test::SystemZone zone(region);
        day = talvessa::test::SystemZone::localTime(clock.universalTime()).date();
    }
    return QDate(day.year(), day.month(), day.day());
}

// Children are not walked, and a row without text still adds an empty string, so the list is as
// long as the number of top-level items.
QStringList topLevelTexts(const QTreeWidget* tree, int column)
{
    QStringList texts;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        texts << tree->topLevelItem(i)->text(column);
    return texts;
}

void expectFittedAndShown(QTreeWidget* tree, QTreeWidgetItem* row)
{
    for (int column = 0; column < tree->columnCount(); ++column) {
        SCOPED_TRACE(column);
        // A column already fitted keeps its width when fitted again, so any change shows that it
        // was too wide or too narrow. The check leaves the columns fitted.
        const int width = tree->columnWidth(column);
        tree->resizeColumnToContents(column);
        EXPECT_EQ(tree->columnWidth(column), width);
    }
    // Stops here on a missing row, which the next line could not measure. A row inside a closed
    // group has an empty rectangle and fails that check.
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(tree->viewport()->rect().contains(tree->visualItemRect(row)));
}

bool passcodePageSettled(const QWidget* page)
{
    const QObject* machine = nullptr;
    for (const QObject* child : page->findChildren<QObject*>()) {
        // The machine is recognised by its class name among all descendants of the page.
        if (child->inherits("QStateMachine"))
            machine = child;
    }
    const auto* prompt = page->findChild<QLabel*>(QStringLiteral("promptLabel"));
    // Without both objects there is nothing to wait for, so this fails at once instead of running
    // into the timeout.
    if (!machine || !prompt) {
        ADD_FAILURE() << "no passcode page";
        return false;
    }
    // Each validating state says so on the prompt until its check moves the machine on.
    return talvessa::test::waitUntil([machine, prompt] {
        return machine->property("running").toBool()
            && !prompt->text().startsWith(QLatin1String("Validating"));
    }) && talvessa::test::waitForPostedEvents();
}

namespace {

// Qt's item models hang children from column 0 of their parent, so the recursion asks for column 0
// whatever column is wanted. The third child of the second top-level item in column 2 is found as
// row 1, column 0, and then row 2, column 2 below it.
QModelIndex indexOf(QTreeWidget* tree, QTreeWidgetItem* item, int column)
{
    if (!item->parent())
        return tree->model()->index(tree->indexOfTopLevelItem(item), column);
    return tree->model()->index(item->parent()->indexOfChild(item), column, indexOf(tree, item->parent(), 0));
}

// The cell of the item in the column, on the tree's viewport, once it can be seen.
QRect cellOf(QTreeWidget* tree, QTreeWidgetItem* item, int column)
{
    if (!tree->isVisible()) {
        tree->resize(800, 600);
        tree->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(tree->window(), talvessa::test::scaledMs(5000)));
    }
    // A row inside a closed group has no rectangle and cannot be reached with the Down key, so
    // every ancestor is opened first.
    for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    const QModelIndex index = indexOf(tree, item, column);
    // Scrolling comes before measuring because the rectangle is in viewport coordinates and moves
    // with the scroll position.
    tree->scrollTo(index);
    return tree->visualRect(index);
}

} // namespace

const char* toggleName(Toggle how)
{
    return how == Toggle::Click ? "a click on the box" : "Space on the row reached with the keys";
}

void toggle(QTreeWidget* tree, QTreeWidgetItem* item, int column, Toggle how)
{
    // Needed for Space too, although that way ignores the rectangle: this call shows the tree and
    // opens the groups that Down has to walk through.
    const QRect cell = cellOf(tree, item, column);
    if (how == Toggle::Space) {
        // As a user without a mouse gets there: Home goes to the first row and Down walks the
        // open rows, each in whatever column the keyboard keeps, until the item's row is current.
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Home);
        while (tree->currentItem() != item) {
            QTreeWidgetItem* before = tree->currentItem();
            QTest::keyClick(tree, Qt::Key_Down);
            // Down leaves the current item unchanged on the last row, so an item that cannot be
            // reached ends the walk instead of looping forever.
            if (tree->currentItem() == before)
                break;
        }
        EXPECT_EQ(tree->currentItem(), item) << "the keys did not reach the row";
        QTest::keyClick(tree, Qt::Key_Space);
        return;
    }
    // Where the item delegate draws the box, and where it takes a click as a toggle.
    QStyleOptionViewItem option;
    option.initFrom(tree->viewport());
    option.rect = cell;
    // The style reserves room for a box only when told there is one, and the text and font take
    // part in the same layout.
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    option.text = item->text(column);
    option.font = item->font(column);
    // Setting the font does not update the metrics, which initFrom() took from the viewport.
    option.fontMetrics = QFontMetrics(option.font);
    const QRect box = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

void clickCell(QTreeWidget* tree, QTreeWidgetItem* item, int column)
{
    // The click lands near the right edge, clear of a box drawn at the left: a cell starting at x
    // 100 and 80 wide has its right edge at 179, so the click is at 177.
    const QRect cell = cellOf(tree, item, column);
    QTest::mouseClick(
        tree->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.right() - 2, cell.center().y()));
}

void meetFate(talvessa::test::TestServer& server, int opcode, Fate fate)
{
    // The field of the reply header that names the operation.
    constexpr std::size_t MajorOpcodeField = 5;
    switch (fate) {
    case Fate::Done:
        break;
    case Fate::Refused:
        // SQLSTATE 42501 means insufficient privilege, which the client words as "You are not
        // allowed to do this."
        server.refuseNext(opcode, *common::sqlstate::pack("42501"));
        break;
    case Fate::Unknown:
        // The hook stays in place after this function returns, so it captures the opcode by value.
        // Cutting after 0 bytes drops the whole reply, while replies to other opcodes pass
        // unchanged.
        server.setFrameHook([opcode](talvessa::test::ReplyFrame& frame) {
            if (frame.header[MajorOpcodeField] == opcode)
                frame.cutAfter = 0;
        });
        break;
    case Fate::NotSent:
        // The opcode plays no part here: the port applies to the client's requests of every kind
        // until endFate() restores it.
        MessageDispatcher::setServerPort(talvessa::test::TestServer::unusedPort());
        break;
    }
}

void endFate(talvessa::test::TestServer& server)
{
    // Both settings are restored whatever the fate was, so the caller need not remember which one
    // it chose.
    server.setFrameHook({});
    MessageDispatcher::setServerPort(server.port());
}

} // namespace keystest
