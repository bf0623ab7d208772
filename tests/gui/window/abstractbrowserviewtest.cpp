// The pane bases and the browser splitter: pane order and stretch, single selection, and panes
// that stay off the bus.

#include "gui/window/abstractbrowserview.h"
#include "gui/window/abstractmainpanelistwidget.h"
#include "gui/window/abstractmainpanetreewidget.h"
#include "gui/window/abstractsidepanelistwidget.h"
#include "gui/window/abstractsidepanetreewidget.h"

#include "client/component/executiveconnector.h"

#include <QCoreApplication>
#include <QListWidgetItem>
#include <QSplitter>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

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
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), browser.sidePane());
    EXPECT_EQ(splitter->widget(1), browser.mainPane());

    browser.resize(900, 700);
    browser.show();
    QCoreApplication::processEvents();
    const int sideWidth = browser.sidePane()->width();
    const int mainWidth = browser.mainPane()->width();
    browser.resize(1300, 700);
    QCoreApplication::processEvents();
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

TEST(AbstractBrowserView, OnlyTheWindowIsOnTheBus)
{
    ListBrowser browser;
    ExecutiveConnector bus(nullptr);
    QObject::connect(&bus, &ExecutiveConnector::deliverEvent, &browser, &AbstractMainWindow::receiveEvent);
    QObject::connect(&bus, &ExecutiveConnector::deliverReply, &browser, &AbstractMainWindow::receiveReply);
    QObject::connect(
        &browser, &AbstractMainWindow::deliverRequest, &bus, &ExecutiveConnector::receiveRequest);
    QStringList heard;
    QObject::connect(&bus, &ExecutiveConnector::deliverRequest, &bus,
        [&heard](int major, int, const std::string&) { heard << QString::number(major); });

    emit browser.mainPane()->deliverRequest(36, -35, "from the main pane");
    emit browser.sidePane()->deliverRequest(39, -6, "from the side pane");
    EXPECT_TRUE(heard.isEmpty());
    emit browser.deliverRequest(-26);
    EXPECT_EQ(heard, QStringList {"-26"});
}

} // namespace
