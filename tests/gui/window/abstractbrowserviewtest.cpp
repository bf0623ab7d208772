// The pane bases and the browser splitter: pane order and stretch, and single selection.

#include "gui/window/abstractbrowserview.h"
#include "gui/window/abstractmainpanelistwidget.h"
#include "gui/window/abstractmainpanetreewidget.h"
#include "gui/window/abstractsidepanelistwidget.h"
#include "gui/window/abstractsidepanetreewidget.h"

#include <QCoreApplication>
#include <QListWidgetItem>
#include <QSplitter>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

// Checks the two base templates' promise for browser windows, once with list panes and once with
// tree panes: side pane left, main pane right, and extra width going to the main pane alone. Small
// subclasses open up the protected panes and splitter, and one shared template function runs the
// layout checks on either kind. The last two tests need no browser: they select items in a bare
// pane and ask it for its single selected item.
class ListBrowser : public AbstractBrowserView<AbstractMainPaneListWidget, AbstractSidePaneListWidget>
{
public:
    ListBrowser() { setAttribute(Qt::WA_DeleteOnClose, false); }
    AbstractMainPaneListWidget* mainPane() const { return m_mainPane; }
    AbstractSidePaneListWidget* sidePane() const { return m_sidePane; }
    QSplitter* splitter() const { return m_splitter; }
};

class TreeBrowser : public AbstractBrowserView<AbstractMainPaneTreeWidget, AbstractSidePaneTreeWidget>
{
public:
    // Switched off because the tests keep their browsers on the stack, where a deletion triggered
    // by a close would free memory that was never on the heap.
    TreeBrowser() { setAttribute(Qt::WA_DeleteOnClose, false); }
    AbstractMainPaneTreeWidget* mainPane() const { return m_mainPane; }
    AbstractSidePaneTreeWidget* sidePane() const { return m_sidePane; }
    QSplitter* splitter() const { return m_splitter; }
};

template <class Browser> void expectSideLeftMainRight(Browser& browser)
{
    QSplitter* splitter = browser.splitter();
    EXPECT_EQ(browser.centralWidget(), splitter);
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
    // Guards the two index lookups below. A failed ASSERT leaves only this function, not the
    // calling test.
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), browser.sidePane());
    EXPECT_EQ(splitter->widget(1), browser.mainPane());

    browser.resize(900, 700);
    browser.show();
    // Lets the show and its layout take effect, so that the widths read next are the laid out ones
    // and not those from before the window was shown.
    QCoreApplication::processEvents();
    const int sideWidth = browser.sidePane()->width();
    const int mainWidth = browser.mainPane()->width();
    browser.resize(1300, 700);
    QCoreApplication::processEvents();
    // The window grew by 400 pixels, from 900 to 1300: the side pane must keep its width exactly,
    // the main pane must gain.
    EXPECT_EQ(browser.sidePane()->width(), sideWidth);
    EXPECT_GT(browser.mainPane()->width(), mainWidth);
}

TEST(AbstractBrowserView, ListPanesSideLeftMainRightAndOnlyMainGrows)
{
    ListBrowser browser;
    expectSideLeftMainRight(browser);
}

TEST(AbstractBrowserView, TreePanesSideLeftMainRightAndOnlyMainGrows)
{
    TreeBrowser browser;
    expectSideLeftMainRight(browser);
}

TEST(AbstractBrowserView, PanesAreWidgetsOfTheWindow)
{
    ListBrowser browser;
    EXPECT_EQ(browser.mainPane()->window(), &browser);
    EXPECT_EQ(browser.sidePane()->window(), &browser);
}

TEST(PaneSelection, ListGivesTheItemOnlyForExactlyOneSelected)
{
    AbstractMainPaneListWidget pane;
    // Extended selection lets both items be selected at once; in single selection the "two" case
    // could not arise.
    pane.setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* first = new QListWidgetItem(QStringLiteral("first"), &pane);
    auto* second = new QListWidgetItem(QStringLiteral("second"), &pane);

    struct Case
    {
        const char* name;
        bool firstSelected;
        bool secondSelected;
        QListWidgetItem* expected;
    };
    const Case cases[] = {
        {"none", false, false, nullptr},
        {"one", true, false, first},
        {"the other", false, true, second},
        {"two", true, true, nullptr},
    };
    // Both flags are set in every round, so no case depends on what the one before left selected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->setSelected(c.firstSelected);
        second->setSelected(c.secondSelected);
        EXPECT_EQ(pane.getSelectedListWidgetItem(), c.expected);
    }
}

TEST(PaneSelection, TreeGivesTheItemOnlyForExactlyOneSelected)
{
    AbstractSidePaneTreeWidget pane;
    pane.setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* parent = new QTreeWidgetItem(&pane, QStringList {QStringLiteral("parent")});
    // The child sits below the parent, so the cases also show that a nested item counts like a top
    // level one, and that selecting a parent does not stand for its child.
    auto* child = new QTreeWidgetItem(parent, QStringList {QStringLiteral("child")});

    struct Case
    {
        const char* name;
        bool parentSelected;
        bool childSelected;
        QTreeWidgetItem* expected;
    };
    const Case cases[] = {
        {"none", false, false, nullptr},
        {"parent", true, false, parent},
        {"child", false, true, child},
        {"both", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parent->setSelected(c.parentSelected);
        child->setSelected(c.childSelected);
        EXPECT_EQ(pane.getSelectedTreeWidgetItem(), c.expected);
    }
}

} // namespace
