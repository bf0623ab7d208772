// The icon tool bar: the catalogue's groups and sizes, the selection button and the ten memory
// buttons, and the icons they insert into the view's own editor.

#include "gui/editor/contenticons.h"

#include "editorfixture.h"
#include "gui/shippedtranslation.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTest>
#include <QTextImageFormat>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using talvessa::test::EditorView;

const QString Prefix = QStringLiteral(":/content/icons/default/");

QStringList itemTexts(const QComboBox& box)
{
    QStringList texts;
    for (int index = 0; index < box.count(); ++index)
        texts << box.itemText(index);
    return texts;
}

struct SizeCase
{
    const char* name;
    // An int rather than a Group, so that a case can also hold 16, one past the last group.
    int group;
    // The item texts expected, in the order of the box; empty for a group outside the catalogue.
    QStringList sizes;
};

class IconSizeBoxTest : public ::testing::TestWithParam<SizeCase>
{
protected:
    talvessa::test::ShippedTranslation m_translation;
};

TEST_P(IconSizeBoxTest, OffersTheGroupsSizesWith24PixelsCurrent)
{
    QComboBox box;
    // Shows that the box is cleared before it is filled, even for group 16, where no sizes follow
    // and the box must end up empty.
    box.addItem(QStringLiteral("stale"));
    content::icons::InitIconSizeComboBox(&box, static_cast<content::icons::Group>(GetParam().group));
    EXPECT_EQ(itemTexts(box), GetParam().sizes);
    if (GetParam().sizes.isEmpty())
        return;
    EXPECT_EQ(box.currentText(), "24px");
    // Each item carries its size as an int under Qt::UserRole. SizeFolder() must turn it into the
    // text the item shows, or the box would offer one size and load another.
    for (int index = 0; index < box.count(); ++index)
        EXPECT_EQ(content::icons::SizeFolder(box.itemData(index, Qt::UserRole).toInt()), box.itemText(index));
}

INSTANTIATE_TEST_SUITE_P(Groups, IconSizeBoxTest,
    ::testing::Values(SizeCase {"Alert", 1, {"18px", "24px", "36px", "48px"}},
        SizeCase {"Communication", 3, {"24px", "48px"}}, SizeCase {"Action", 0, {"18px", "24px", "48px"}},
        SizeCase {"Navigation", 11, {"18px", "24px", "36px", "48px"}},
        SizeCase {"Toggle", 15, {"24px", "48px"}}, SizeCase {"OutsideTheCatalogue", 16, {}}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// Every pair of the catalogue's table holds icons; pairs outside it leave the button alone.
TEST(IconCatalogue, EveryGroupAndSizeOfTheTableHoldsIcons)
{
    // One button serves all 64 pairs, so a pair outside the table meets whatever menu an earlier
    // pair left and must not replace it.
    QToolButton button;
    for (int group = 0; group < 16; ++group) {
        for (int size = 0; size < 4; ++size) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(group).arg(size).toStdString());
            QMenu* before = button.menu();
            content::icons::InitIconSelectionToolButton(
                &button, static_cast<content::icons::Group>(group), static_cast<content::icons::Size>(size));
            if (!content::icons::HasSize(group, size)) {
                EXPECT_EQ(button.menu(), before);
                continue;
            }
            ASSERT_NE(button.menu(), nullptr);
            EXPECT_GE(button.menu()->actions().size(), 2);
            ASSERT_NE(button.defaultAction(), nullptr);
            // The action's data is the icon's resource path: the prefix, the group's folder,
            // "/svg/production/" and the size's folder, as in "action/svg/production/24px/" after
            // the prefix.
            EXPECT_TRUE(button.defaultAction()->data().toString().startsWith(Prefix
                + content::icons::GroupFolder(group) + "/svg/production/" + content::icons::SizeFolder(size)
                + "/"));
        }
    }
}

TEST(IconCatalogue, MenuTextsAreTheIconNames)
{
    QToolButton button;
    content::icons::InitIconSelectionToolButton(&button, content::icons::Device, content::icons::Size24px);
    QStringList texts;
    for (const QAction* action : button.menu()->actions())
        texts << action->text();
    EXPECT_TRUE(texts.contains("signal wifi statusbar null 26"));
    EXPECT_TRUE(texts.contains("battery full"));
}

class IconToolBarTest : public ::testing::Test
{
protected:
    QString selectedPath() const
    {
        // The button's default action is the icon that a click inserts, and its data is the icon's
        // path. An empty text means that no icon is selected.
        return m_view.m_iconSelectionToolButton->defaultAction()
            ? m_view.m_iconSelectionToolButton->defaultAction()->data().toString()
            : QString();
    }

    // Opens the button's menu and picks the entry at the index, as the user does.
    QAction* pickFromMenu(int index)
    {
        QToolButton* button = m_view.m_iconSelectionToolButton;
        QMenu* menu = button->menu();
        // The index must lie within the menu's entries, as at() does not allow for one outside
        // them.
        QAction* action = menu->actions().at(index);
        // showMenu() returns only when the menu has closed, so the key press is queued beforehand
        // and runs while the menu is open. Called after showMenu(), it would never be reached.
        // Return triggers the active action, which is therefore set first.
        QTimer::singleShot(0, menu, [menu, action] {
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        button->showMenu();
        return action;
    }

    // Picks the menu's entry at the index, then clicks the button.
    QString insertFromMenu(int index)
    {
        // The path comes from the picked action and not from the button, so callers can hold it
        // against what the view inserted or kept.
        const QString path = pickFromMenu(index)->data().toString();
        m_view.m_iconSelectionToolButton->click();
        return path;
    }

    QString memoryPath(int index) const
    {
        // A memory button without a default action has no icon yet and gives an empty path.
        const QAction* action = m_view.m_iconMemoryToolButtons[index]->defaultAction();
        return action ? action->data().toString() : QString();
    }

    // Members are built in order and destroyed in reverse, so the translation is there before the
    // view is built and until it is gone.
    talvessa::test::ShippedTranslation m_translation;
    EditorView m_view;
};

TEST_F(IconToolBarTest, StartsWithTheFirstActionIconAt24Pixels)
{
    EXPECT_EQ(m_view.m_iconGroupComboBox->count(), 16);
    EXPECT_EQ(m_view.m_iconGroupComboBox->currentText(), "Action");
    EXPECT_EQ(m_view.m_iconSizeComboBox->currentText(), "24px");
    EXPECT_EQ(selectedPath(), Prefix + "action/svg/production/24px/ic_3d_rotation_24px.svg");
    // The text is the file name without "ic_", the size and ".svg", with blanks for underscores:
    // ic_3d_rotation_24px.svg becomes "3d rotation".
    EXPECT_EQ(m_view.m_iconSelectionToolButton->defaultAction()->text(), "3d rotation");
    EXPECT_EQ(m_view.m_iconSelectionToolButton->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(m_view.m_iconMemoryCounter, 0u);
}

TEST_F(IconToolBarTest, ChoosingAGroupStartsAt24Pixels)
{
    const int maps = m_view.m_iconGroupComboBox->findText(QStringLiteral("Maps"));
    m_view.m_iconSizeComboBox->setCurrentIndex(2);
    // Qt sends activated() only for a user's choice, not for setCurrentIndex(), so the test emits
    // it itself. Index 2 is 48px here because the Action group offers 18, 24 and 48.
    emit m_view.m_iconSizeComboBox->activated(2);
    EXPECT_TRUE(selectedPath().contains("/action/svg/production/48px/"));

    m_view.m_iconGroupComboBox->setCurrentIndex(maps);
    emit m_view.m_iconGroupComboBox->activated(maps);
    // The size box is filled anew for the group, and the 48px chosen before is not carried over,
    // although Maps offers it too.
    EXPECT_EQ(itemTexts(*m_view.m_iconSizeComboBox), (QStringList {"24px", "48px"}));
    EXPECT_EQ(m_view.m_iconSizeComboBox->currentText(), "24px");
    const QString first = m_view.m_iconSelectionToolButton->menu()->actions().first()->data().toString();
    EXPECT_EQ(selectedPath(), first);
    EXPECT_TRUE(first.startsWith(Prefix + "maps/svg/production/24px/ic_"));
}

TEST_F(IconToolBarTest, PickingFromTheMenuSelectsAndClickingInserts)
{
    QSignalSpy spy(&m_view, &AbstractTextEditorView::insertIcon);
    QAction* third = pickFromMenu(2);
    EXPECT_EQ(selectedPath(), third->data().toString());
    // Picking only changes the default action; nothing reaches the editor until the button is
    // clicked.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(m_view.getEditor()->toPlainText().isEmpty());

    m_view.m_iconSelectionToolButton->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), third->data().toString());
    QTextCursor cursor(m_view.getEditor()->document());
    // An image takes up one character and charFormat() describes the character before the cursor,
    // so position 1 gives the format of the image just inserted.
    cursor.setPosition(1);
    EXPECT_EQ(cursor.charFormat().toImageFormat().name(), third->data().toString());
    EXPECT_EQ(memoryPath(0), third->data().toString());
    EXPECT_EQ(m_view.m_iconMemoryCounter, 1u);
}

TEST_F(IconToolBarTest, TheSameIconIsKeptOnce)
{
    QSignalSpy spy(&m_view, &AbstractTextEditorView::insertIcon);
    const QString path = insertFromMenu(0);
    insertFromMenu(0);
    // Both clicks insert, but an icon already in the memory takes no second button and does not
    // advance the counter.
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(memoryPath(0), path);
    EXPECT_TRUE(memoryPath(1).isEmpty());
    EXPECT_EQ(m_view.m_iconMemoryCounter, 1u);
    // The memory button's tool tip keeps the "ic" and the size that the menu text leaves out.
    EXPECT_EQ(m_view.m_iconMemoryToolButtons[0]->toolTip(), "ic 3d rotation 24px");
}

TEST_F(IconToolBarTest, TheEleventhIconReplacesTheFirstKept)
{
    QStringList paths;
    for (int index = 0; index < 11; ++index)
        paths << insertFromMenu(index);
    // Eleven different icons meet ten buttons: the one at index 10 goes to button 0 again, and
    // buttons 1 to 9 keep theirs.
    EXPECT_EQ(memoryPath(0), paths.at(10));
    for (int index = 1; index < 10; ++index)
        EXPECT_EQ(memoryPath(index), paths.at(index)) << index;
    // The counter does not go back to 0 after ten, so it can exceed the number of buttons and is
    // no index into them as it stands.
    EXPECT_EQ(m_view.m_iconMemoryCounter, 11u);
}

TEST_F(IconToolBarTest, MemoryButtonsInsertTheirIconAndEmptyOnesNothing)
{
    const QString path = insertFromMenu(4);
    // Created after the first insertion, so that it counts only the clicks on memory buttons.
    QSignalSpy spy(&m_view, &AbstractTextEditorView::insertIcon);
    m_view.m_iconMemoryToolButtons[1]->click();
    EXPECT_EQ(spy.count(), 0);
    m_view.m_iconMemoryToolButtons[0]->click();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), path);
    // Using a kept icon does not reorder the memory.
    EXPECT_EQ(m_view.m_iconMemoryCounter, 1u);
    // Two images and the final paragraph separator that a QTextDocument counts even when empty: 2
    // + 1 = 3.
    EXPECT_EQ(m_view.getEditor()->document()->characterCount(), 3);
}

TEST_F(IconToolBarTest, IconsGoIntoTheViewsOwnEditor)
{
    EditorView other;
    // No pick is needed first, because a new view already has an icon selected.
    m_view.m_iconSelectionToolButton->click();
    EXPECT_EQ(m_view.getEditor()->document()->characterCount(), 2);
    // Only the final separator is counted, so nothing was inserted into the second view.
    EXPECT_EQ(other.getEditor()->document()->characterCount(), 1);
}

} // namespace
