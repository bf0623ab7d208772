// The key trees: the keyring trees in which an owner ticks a key's permissions, status, days
// and months, and the read-only lists of the keys a user holds.

#include "keystestsupport.h"

#include "client/view/keys/documentkeyringpanetreewidget.h"
#include "client/view/keys/documentkeyspanetreewidget.h"
#include "client/view/keys/folderkeyringpanetreewidget.h"
#include "client/view/keys/folderkeyspanetreewidget.h"
#include "client/view/keys/keytreeitemdata.h"

#include "core/proxy/documentkeyreader.h"
#include "gui/itemicons.h"

#include <QIcon>
#include <QImage>
#include <QTest>
#include <QTreeWidgetItem>

#include <functional>

using keystest::documentKey;
using keystest::folderKey;
using keystest::user;

namespace {

// Renders the item's icon and the named resource at 32 pixels and compares the images, because
// QIcon has no equality operator. Both sides must be drawn at the same size, or equal icons would
// compare unequal.
bool hasIcon(const QTreeWidgetItem* item, const char* name)
{
    const QImage expected = itemicons::icon(QStringLiteral(":icons/32x32/") + QLatin1String(name)).pixmap(32).toImage();
    return item->icon(0).pixmap(32).toImage() == expected;
}

// Strike-out and normal weight must hold together, as bold() asks for the opposite of both. A font
// that is struck out and also bold satisfies neither helper, so a half-applied font change is
// caught.
bool struckOut(const QTreeWidgetItem* item)
{
    return item->font(0).strikeOut() && item->font(0).weight() == QFont::Normal;
}

bool bold(const QTreeWidgetItem* item)
{
    return !item->font(0).strikeOut() && item->font(0).weight() == QFont::Bold;
}

// Ticks or unticks a box as the user does, with a mouse click on it.
void click(QTreeWidget* tree, QTreeWidgetItem* item, int column)
{
    keystest::toggle(tree, item, column, keystest::Toggle::Click);
}

// The mutable accessor creates the descriptor when the key has none, so calling this on a key
// meant to lack one would quietly add it. The reference points into the key and lives no longer
// than it does.
qelt::data::SecurityDescriptor& descriptorOf(qelt::data::DocumentKey& key)
{
    return *key.mutable_document_key_security_descriptor();
}

} // namespace

TEST(KeyringTree, ANewKeyIsOneCollapsedRowWithItsThreeGroups)
{
    DocumentKeyringPaneTreeWidget tree(nullptr);
    tree.addDocumentKey(documentKey(5, user(11, "Doe", "Jane", "Q")));

    EXPECT_EQ(tree.columnCount(), 7);
    EXPECT_EQ(tree.headerItem()->text(2), QStringLiteral("Revision"));
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem* item = tree.topLevelItem(0);
    EXPECT_EQ(item->text(0), QStringLiteral("Doe, Jane Q"));
    EXPECT_TRUE(hasIcon(item, "key.png"));
    EXPECT_TRUE(bold(item));
    EXPECT_FALSE(item->isExpanded());
    EXPECT_EQ(item->checkState(1), Qt::Checked);
    // The kind is stored per column, so one row carries two: 0 under the name and 1 under the
    // Active box. Reading it from the wrong column gives the wrong kind.
    EXPECT_EQ(item->data(0, KeyringItemKindRole).toInt(), 0);
    EXPECT_EQ(item->data(1, KeyringItemKindRole).toInt(), 1);
    EXPECT_TRUE(IsDocumentKeyTreeWidgetItem(item));

    ASSERT_EQ(item->childCount(), 3);
    // Each row gives the column that holds a group's label and kind, then its kind number and its
    // child count. The children of Days are numbered on from their group, so Sunday, the seventh,
    // is 15 + 7 = 22, as checked below.
    const struct
    {
        int column;
        QString text;
        int kind;
        int children;
    } groups[] = {{0, "Permissions", 2, 8}, {0, "Days", 15, 7}, {0, "Months", 23, 12}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(groups[i].text.toStdString());
        QTreeWidgetItem* group = item->child(i);
        EXPECT_EQ(group->text(groups[i].column), groups[i].text);
        EXPECT_EQ(group->data(groups[i].column, KeyringItemKindRole).toInt(), groups[i].kind);
        EXPECT_EQ(group->childCount(), groups[i].children);
        EXPECT_FALSE(group->isExpanded());
        EXPECT_FALSE(IsDocumentKeyTreeWidgetItem(group));
        // Asked about a box two levels down, the lookup climbs to the key's top-level item, while
        // IsDocumentKeyTreeWidgetItem() is true for that item and false for the groups.
        EXPECT_EQ(GetDocumentKeyTreeWidgetItem(group->child(0)), item);
    }
    QTreeWidgetItem* permissions = item->child(0);
    EXPECT_EQ(permissions->child(0)->text(0), QStringLiteral("View"));
    EXPECT_EQ(permissions->child(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(permissions->child(1)->text(0), QStringLiteral("Update"));
    EXPECT_EQ(permissions->child(1)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(permissions->child(2)->text(0), QStringLiteral("Copy from clipboard"));
    EXPECT_EQ(permissions->child(7)->text(0), QStringLiteral("Search"));
    EXPECT_EQ(permissions->child(7)->checkState(0), Qt::Checked);
    EXPECT_TRUE(permissions->child(7)->flags() & Qt::ItemIsUserCheckable);
    // The days and months stand in the first column, below the key's name, as the permissions
    // do: none of them in the key's Active column.
    EXPECT_EQ(item->child(1)->child(0)->text(0), QStringLiteral("Monday"));
    EXPECT_EQ(item->child(1)->child(6)->text(0), QStringLiteral("Sunday"));
    EXPECT_EQ(item->child(1)->child(6)->data(0, KeyringItemKindRole).toInt(), 22);
    EXPECT_EQ(item->child(2)->child(11)->text(0), QStringLiteral("December"));
    EXPECT_EQ(item->child(2)->child(11)->checkState(0), Qt::Checked);
    for (int group = 0; group < 3; ++group) {
        EXPECT_TRUE(item->child(group)->text(1).isEmpty());
        // The check state must be absent, not merely unchecked: an invalid value draws no box,
        // whereas Qt::Unchecked would draw an empty one in the Active column.
        for (int i = 0; i < item->child(group)->childCount(); ++i)
            EXPECT_FALSE(item->child(group)->child(i)->data(1, Qt::CheckStateRole).isValid());
    }
}

// Bold needs the switch, at least one weekday, at least one month and at least one permission that
// the tree shows. An expiration date in the past does not count against the key here.
TEST(KeyringTree, TheNameIsStruckOutWhileTheKeyCannotBeUsed)
{
    // In the active mask, bit 0 is the switch, bits 1 to 12 are January to December, bit 13 is
    // Sunday and bits 14 to 19 are Monday to Saturday; (1 << 20) - 1 sets them all. So (1 << 13) -
    // 1 leaves no weekday, and clearing 0x1FFE leaves no month. The permission 1 << 12 has no box
    // in the tree, so a key with that bit alone counts as having no permission.
    const struct
    {
        const char* name;
        std::function<void(qelt::data::DocumentKey&)> change;
        bool usable;
    } cases[] = {
        {"usable", [](qelt::data::DocumentKey&) {}, true},
        {"switched off",
            [](qelt::data::DocumentKey& key) { descriptorOf(key).set_active(((1 << 20) - 1) & ~1); }, false},
        {"no weekday", [](qelt::data::DocumentKey& key) { descriptorOf(key).set_active((1 << 13) - 1); },
            false},
        {"no month",
            [](qelt::data::DocumentKey& key) { descriptorOf(key).set_active(((1 << 20) - 1) & ~0x1FFE); },
            false},
        {"no permission", [](qelt::data::DocumentKey& key) { descriptorOf(key).set_permissions(1 << 12); },
            false},
        {"no descriptor", [](qelt::data::DocumentKey& key) { key.clear_document_key_security_descriptor(); },
            false},
        {"expired but switched on",
            [](qelt::data::DocumentKey& key) { descriptorOf(key).set_expiration_date("2001-01-01"); }, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each case starts from a fresh key and changes it before it is added, so the font comes
        // from building the row and not from a later edit.
        qelt::data::DocumentKey key = documentKey(5, user(11, "Doe", "Jane"));
        testCase.change(key);
        DocumentKeyringPaneTreeWidget tree(nullptr);
        tree.addDocumentKey(key);
        EXPECT_EQ(bold(tree.topLevelItem(0)), testCase.usable);
        EXPECT_EQ(struckOut(tree.topLevelItem(0)), !testCase.usable);
    }
}

TEST(KeyringTree, ColumnTextsOfAKey)
{
    qelt::data::DocumentKey key = documentKey(5, user(11, "Doe", "Jane"));
    descriptorOf(key).set_active_from("09:00:00");
    descriptorOf(key).set_active_to("17:30:00");
    descriptorOf(key).set_active_region("Europe/Berlin");
    // 5400 seconds are 5400 / 60 = 90 minutes. That is no whole number of hours, so the text stays
    // in minutes, while the 7200 seconds used in a later test read "2 hours".
    descriptorOf(key).set_session_duration(5400);
    DocumentKeyringPaneTreeWidget tree(nullptr);
    tree.addDocumentKey(key);
    QTreeWidgetItem* item = tree.topLevelItem(0);
    EXPECT_EQ(item->text(2), QString()); // the current revision
    EXPECT_EQ(item->text(3), QStringLiteral("09:00 AM - 05:30 PM"));
    EXPECT_EQ(item->text(4), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(item->text(5), QStringLiteral("90 minutes"));
    // The maximum marker is an expiration date like any other.
    EXPECT_FALSE(item->text(6).isEmpty());

    // Text that parses as a date is not enough to be shown: the 1950 value is well formed and
    // still gives an empty text, like the two far-off markers, the empty string and the unreadable
    // one.
    const struct
    {
        const char* revision;
        bool shown;
    } revisions[] = {{"", false}, {"9999-12-31 00:00:00", false}, {"1400-01-01 00:00:00", false},
        {"not a date", false}, {"1950-06-01 12:00:00", false}, {"2026-03-01 08:15:00", true}};
    for (const auto& revision : revisions) {
        SCOPED_TRACE(revision.revision);
        key.set_document_key_document_revision(revision.revision);
        EXPECT_EQ(!GetDocumentRevisionText(key).isEmpty(), revision.shown);
    }
}

// However the owner toggles a box, with the mouse or with Space on a row the keyboard reached, the
// key takes the change: every box, the Active box, each permission, each day and each month.
TEST(KeyringTree, TickingABoxEditsTheKeyAndMarksItModified)
{
    // Group, child and column of a box, and the bit it shows.
    struct Box
    {
        std::string name;
        int group; // -1: the key item's Active box
        int child;
        int column;
        // Chooses the mask that bit counts in: permissions when true, active when false. The same
        // number means different things in each, bit 1 being Update in one and January in the
        // other.
        bool permission;
        int bit;
    };
    std::vector<Box> boxes {{"active", -1, 0, 1, false, 0}};
    // Indexed by the row in the Permissions group, whose order is not the bit order: row 2, "Copy
    // from clipboard", is bit 7, and the last row, "Search", is bit 6.
    const int permissionBits[] = {0, 1, 7, 8, 9, 10, 11, 6};
    for (int i = 0; i < 8; ++i)
        boxes.push_back({"permission " + std::to_string(i), 0, i, 0, true, permissionBits[i]});
    // Sunday comes last in the tree but first in the mask: rows 0 to 5 map to bits 14 to 19, and
    // row 6 maps back to bit 13.
    for (int i = 0; i < 7; ++i) // Monday to Saturday, then Sunday
        boxes.push_back({"day " + std::to_string(i), 1, i, 0, false, i < 6 ? 14 + i : 13});
    for (int i = 0; i < 12; ++i)
        boxes.push_back({"month " + std::to_string(i + 1), 2, i, 0, false, i + 1});
    for (const keystest::Toggle how : {keystest::Toggle::Click, keystest::Toggle::Space}) {
        for (const auto& box : boxes) {
            SCOPED_TRACE(box.name + ", " + keystest::toggleName(how));
            // A new tree for each box and each way of toggling keeps an earlier edit, icon or
            // current row from influencing the next check.
            DocumentKeyringPaneTreeWidget tree(nullptr);
            tree.addDocumentKey(documentKey(5, user(11, "Doe", "Jane")));
            QTreeWidgetItem* keyItem = tree.topLevelItem(0);
            QTreeWidgetItem* item = box.group < 0 ? keyItem : keyItem->child(box.group)->child(box.child);
            // Reads whichever mask the box belongs to, so the checks below serve both kinds. It is
            // applied to the edited key and to the stored one.
            const auto bits = [&](const qelt::data::DocumentKey& key) {
                const auto& descriptor = key.document_key_security_descriptor();
                return box.permission ? descriptor.permissions() : descriptor.active();
            };
            const int before = bits(GetDocumentKey(keyItem));
            const Qt::CheckState mark = item->checkState(box.column);

            // The toggle must really have moved the mark before the key is examined; a click that
            // missed the box would make the later comparisons meaningless.
            keystest::toggle(&tree, item, box.column, how);
            ASSERT_NE(item->checkState(box.column), mark);
            // The exclusive or demands that exactly this bit flipped and no neighbour did. For
            // Update on a key with View and Search, 65 ^ 2 gives 67. The stored copy must keep its
            // old value, since reverting reads from it.
            EXPECT_EQ(bits(GetDocumentKey(keyItem)), before ^ (1 << box.bit));
            EXPECT_EQ(bits(GetDocumentKeyBase(keyItem)), before);
            EXPECT_TRUE(hasIcon(keyItem, "key_edit.png"));

            // Toggling back makes the edited key equal to the stored one again, and the plain icon
            // returns. Being modified therefore follows from the difference between the two
            // copies, not from having been touched once.
            keystest::toggle(&tree, item, box.column, how);
            EXPECT_EQ(item->checkState(box.column), mark);
            EXPECT_EQ(bits(GetDocumentKey(keyItem)), before);
            EXPECT_TRUE(hasIcon(keyItem, "key.png"));
        }
    }
}

TEST(KeyringTree, UntickingTheLastPermissionOrMonthStrikesTheKeyOut)
{
    DocumentKeyringPaneTreeWidget tree(nullptr);
    tree.addDocumentKey(documentKey(5, user(11, "Doe", "Jane")));
    QTreeWidgetItem* keyItem = tree.topLevelItem(0);
    // The test key starts with View and Search alone, so two clicks are enough to empty its
    // permissions, and the name must stay bold after the first.
    click(&tree, keyItem->child(0)->child(0), 0); // view off, search still on
    EXPECT_TRUE(bold(keyItem));
    click(&tree, keyItem->child(0)->child(7), 0); // search off: no permission left
    EXPECT_TRUE(struckOut(keyItem));
    click(&tree, keyItem->child(0)->child(7), 0);
    EXPECT_TRUE(bold(keyItem));

    QTreeWidgetItem* months = keyItem->child(2);
    for (int month = 0; month < 12; ++month)
        click(&tree, months->child(month), 0);
    EXPECT_TRUE(struckOut(keyItem));
    // The key is unusable for want of a month, yet its Active box stays ticked: the struck-out
    // name sums up all the terms, while the box shows bit 0 only.
    EXPECT_EQ(keyItem->checkState(1), Qt::Checked);
}

TEST(KeyringTree, ClicksOutsideTheBoxesChangeNothing)
{
    DocumentKeyringPaneTreeWidget tree(nullptr);
    tree.addDocumentKey(documentKey(5, user(11, "Doe", "Jane")));
    QTreeWidgetItem* keyItem = tree.topLevelItem(0);
    // The serialized bytes cover the whole key, so a change to any field would show, not just one
    // to the two masks.
    const std::string before = GetDocumentKey(keyItem).SerializeAsString();
    keystest::clickCell(&tree, keyItem, 0);
    keystest::clickCell(&tree, keyItem, 2);
    keystest::clickCell(&tree, keyItem->child(0), 0);
    keystest::clickCell(&tree, keyItem->child(1), 1);
    keystest::clickCell(&tree, keyItem->child(1)->child(0), 2);
    // Space on rows without a box: the groups.
    for (int group = 0; group < 3; ++group) {
        for (int column = 0; column < 2; ++column) {
            // The column is made current along with the row, so that Space reaches that very cell.
            // Both the label column and the Active column are tried.
            tree.setCurrentItem(keyItem->child(group), column);
            QTest::keyClick(&tree, Qt::Key_Space);
        }
    }
    EXPECT_EQ(GetDocumentKey(keyItem).SerializeAsString(), before);
    EXPECT_TRUE(hasIcon(keyItem, "key.png"));
}

TEST(KeyringTree, UpdateRevertAndDeleteFindTheItemByItsHolder)
{
    DocumentKeyringPaneTreeWidget tree(nullptr);
    tree.addDocumentKey(documentKey(5, user(11, "Doe", "Jane")));
    tree.addDocumentKey(documentKey(5, user(12, "Roe", "Rick")));
    // This pointer is used across the revert and the update below, which works because both
    // rewrite the existing item in place. Replacing the item instead would leave it dangling.
    QTreeWidgetItem* rick = tree.topLevelItem(1);
    click(&tree, rick->child(0)->child(1), 0); // update on
    EXPECT_TRUE(hasIcon(rick, "key_edit.png"));

    // Revert rewrites the item from its stored key.
    tree.revertDocumentKey(GetDocumentKeyBase(rick));
    EXPECT_TRUE(hasIcon(rick, "key.png"));
    EXPECT_EQ(rick->child(0)->child(1)->checkState(0), Qt::Unchecked);

    // An update makes the key stored and edited alike and rewrites the texts.
    qelt::data::DocumentKey saved = documentKey(5, user(12, "Roe", "Rick"));
    descriptorOf(saved).set_session_duration(7200);
    // The value 2 sets Update alone, so the save must also untick View, which was on: an update
    // replaces the boxes' states and does not merge them.
    descriptorOf(saved).set_permissions(1 << 1);
    tree.updateDocumentKey(saved);
    EXPECT_EQ(rick->text(5), QStringLiteral("2 hours"));
    EXPECT_EQ(rick->child(0)->child(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(rick->child(0)->child(1)->checkState(0), Qt::Checked);
    EXPECT_EQ(GetDocumentKeyBase(rick).SerializeAsString(), saved.SerializeAsString());

    // Unknown holders change nothing.
    tree.updateDocumentKey(documentKey(5, user(99, "Nobody", "No")));
    tree.deleteDocumentKey(99);
    EXPECT_EQ(keystest::topLevelTexts(&tree), QStringList({"Doe, Jane", "Roe, Rick"}));

    // The same holder now has two rows. Deleting by user id 11 removes only the first match, "Doe,
    // Jane", and leaves the later "Doe, Jane Second".
    tree.addDocumentKey(documentKey(5, user(11, "Doe", "Jane", "Second")));
    tree.deleteDocumentKey(11);
    EXPECT_EQ(keystest::topLevelTexts(&tree), QStringList({"Roe, Rick", "Doe, Jane Second"}));
}

TEST(KeyringTree, TheViewActionsOpenAndCloseOneKindOfGroup)
{
    DocumentKeyringPaneTreeWidget tree(nullptr);
    tree.addDocumentKey(documentKey(5, user(11, "Doe", "Jane")));
    tree.addDocumentKey(documentKey(5, user(12, "Roe", "Rick")));
    // Opening a group has to expand the key's row as well, or the group would stay hidden below
    // it.
    tree.viewDaysToggled(true);
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* item = tree.topLevelItem(i);
        EXPECT_TRUE(item->isExpanded());
        EXPECT_FALSE(item->child(0)->isExpanded());
        EXPECT_TRUE(item->child(1)->isExpanded());
        EXPECT_FALSE(item->child(2)->isExpanded());
    }
    tree.viewPermissionsToggled(true);
    // Closing one kind of group leaves the key's row open, because another kind may still be
    // showing beneath it.
    tree.viewDaysToggled(false);
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* item = tree.topLevelItem(i);
        EXPECT_TRUE(item->isExpanded());
        EXPECT_TRUE(item->child(0)->isExpanded());
        EXPECT_FALSE(item->child(1)->isExpanded());
    }
}

TEST(KeyringTree, TheFolderTreeHasViewAndSearchAndNoRevision)
{
    FolderKeyringPaneTreeWidget tree(nullptr);
    qelt::data::FolderKey key = folderKey(8, user(11, "Doe", "Jane"));
    key.mutable_folder_key_security_descriptor()->set_session_duration(60);
    tree.addFolderKey(key);
    EXPECT_EQ(tree.columnCount(), 6);
    EXPECT_EQ(tree.headerItem()->text(2), QStringLiteral("Hours"));
    QTreeWidgetItem* item = tree.topLevelItem(0);
    EXPECT_EQ(item->text(4), QStringLiteral("1 minute"));
    ASSERT_EQ(item->child(0)->childCount(), 2);
    EXPECT_EQ(item->child(0)->child(1)->text(0), QStringLiteral("Search"));
    // Kind numbers are specific to each tree: Days is 5 here and 15 in the document tree, since
    // this one has two permissions instead of eight. Code handling one tree's kinds cannot be
    // reused unchanged for the other.
    EXPECT_EQ(item->child(1)->data(0, KeyringItemKindRole).toInt(), 5);
    EXPECT_EQ(item->child(2)->child(0)->data(0, KeyringItemKindRole).toInt(), 14);

    click(&tree, item->child(0)->child(1), 0);
    // Row 1 is Search, which is bit 6 here too: 65 with 64 removed leaves 1, View alone.
    EXPECT_EQ(GetFolderKey(item).folder_key_security_descriptor().permissions(), 1);
    EXPECT_TRUE(hasIcon(item, "key_edit.png"));
    tree.viewMonthsToggled(true);
    EXPECT_TRUE(item->child(2)->isExpanded());
    tree.deleteFolderKey(11);
    EXPECT_EQ(tree.topLevelItemCount(), 0);
}

TEST(HeldKeyList, ADocumentKeyRowShowsWhoLentItAndCannotBeEdited)
{
    DocumentKeysPaneTreeWidget tree(nullptr);
    qelt::data::DocumentKey key = documentKey(5, user(11, "Doe", "Jane"), "Budget");
    descriptorOf(key).set_active(((1 << 20) - 1) & ~(1 << 14)); // not on Mondays
    tree.addDocumentKey(key);
    EXPECT_EQ(tree.columnCount(), 8);
    QTreeWidgetItem* row = tree.topLevelItem(0);
    // The first column names the owner, not Jane Doe, who holds the key; in the keyring trees that
    // column names the holder.
    EXPECT_EQ(row->text(0), QStringLiteral("Owner, Olga"));
    EXPECT_EQ(row->text(1), QStringLiteral("Budget"));
    EXPECT_EQ(row->text(2), QString());
    EXPECT_FALSE(row->text(7).isEmpty());
    EXPECT_EQ(row->checkState(3), Qt::Checked);
    EXPECT_EQ(row->data(3, HeldKeyItemKindRole).toInt(), 1);
    // The row carries the complete key under its own role, so whoever reads it back gets every
    // field, including those no column shows.
    EXPECT_EQ(row->data(0, HeldKeyRole).value<qelt::data::DocumentKey>().SerializeAsString(),
        key.SerializeAsString());
    // A held key's name keeps the tree's ordinary weight, without the bold that marks a usable key
    // in the keyring trees.
    EXPECT_EQ(row->font(0).weight(), tree.font().weight());

    // Here the group and box labels stand in the Active column, 3, whereas the keyring trees put
    // them in column 0. Code that reads a box's state has to use the column of its own tree.
    QTreeWidgetItem* days = row->child(1);
    EXPECT_EQ(days->text(3), QStringLiteral("Days"));
    EXPECT_EQ(days->child(0)->text(3), QStringLiteral("Monday"));
    EXPECT_EQ(days->child(0)->checkState(3), Qt::Unchecked);
    // Built as the list shows it: the key row alone selectable, no box checkable.
    EXPECT_EQ(row->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    EXPECT_EQ(days->flags(), Qt::ItemIsEnabled);
    EXPECT_EQ(days->child(0)->flags(), Qt::ItemIsEnabled);

    tree.viewMonthsToggled(true);
    EXPECT_TRUE(row->isExpanded());
    EXPECT_TRUE(row->child(2)->isExpanded());
    tree.viewMonthsToggled(false);
    EXPECT_TRUE(row->isExpanded());
    EXPECT_FALSE(row->child(2)->isExpanded());
}

TEST(HeldKeyList, AFolderKeyRowHasItsActiveColumnSecond)
{
    FolderKeysPaneTreeWidget tree(nullptr);
    qelt::data::FolderKey key = folderKey(8, user(11, "Doe", "Jane"), "Archive");
    // Without a descriptor the row must still be built: its Active box and its months come out
    // unticked, and the columns for its terms stay empty.
    key.clear_folder_key_security_descriptor();
    tree.addFolderKey(key);
    EXPECT_EQ(tree.columnCount(), 7);
    EXPECT_EQ(tree.headerItem()->text(1), QStringLiteral("Folder"));
    QTreeWidgetItem* row = tree.topLevelItem(0);
    EXPECT_EQ(row->text(1), QStringLiteral("Archive"));
    EXPECT_EQ(row->checkState(2), Qt::Unchecked);
    // Columns 3 to 6 follow the Active column, which is 2 here because a folder key has no
    // revision. The streamed number tells which column failed.
    for (int column = 3; column < 7; ++column)
        EXPECT_EQ(row->text(column), QString()) << column;
    EXPECT_EQ(row->child(1)->text(2), QStringLiteral("Days"));
    EXPECT_EQ(row->child(2)->child(0)->text(2), QStringLiteral("January"));
    EXPECT_EQ(row->child(2)->child(0)->checkState(2), Qt::Unchecked);
}
