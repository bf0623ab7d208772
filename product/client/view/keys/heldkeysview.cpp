#include "heldkeysview.h"

#include "heldkeyspanetreewidget.h"
#include "keytreeitemdata.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/settings.h"
#include "gui/window/listrows.h"
#include "gui/window/panenotice.h"
#include "network/messagedispatcher.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidgetItem>

namespace {

QIcon listIcon(const char* name)
{
    return itemicons::icon(QStringLiteral(":icons/32x32/") + QLatin1String(name));
}

QAction* named(QAction* action, const char* name)
{
    action->setObjectName(QLatin1String(name));
    action->setIconVisibleInMenu(true);
    return action;
}

} // namespace

HeldKeysView::HeldKeysView(QWidget* parent, const Names& names)
    : AbstractViewWindow(parent)
    , m_names(names)
    , m_openAction(named(
          addAction(this, m_fileMenu, listIcon("keyhole.png"), ownText(names.open), QString()), names.open))
    , m_refreshAction(named(addAction(this, m_viewMenu, listIcon("refresh.png"), Linguist::tr("Refresh"),
                                QKeySequence::Refresh, QString()),
          "Refresh"))
    , m_viewMonthsAction(
          named(addAction(this, m_viewMenu, listIcon("calendar.png"), viewText("ViewMonths"), QString()),
              "ViewMonths"))
    , m_viewDaysAction(
          named(addAction(this, m_viewMenu, listIcon("calendar_7.png"), viewText("ViewDays"), QString()),
              "ViewDays"))
    , m_viewPermissionsAction(
          named(addAction(this, m_viewMenu, listIcon("checkbox.png"), viewText("ViewPermissions"), QString()),
              "ViewPermissions"))
    , m_aboutAction(addAction(this, m_helpMenu, Linguist::tr("AboutQELT"), QString()))
{
    m_aboutAction->setObjectName(QStringLiteral("AboutQELT"));
}

HeldKeysView::~HeldKeysView()
{
    // The keys not in yet stay out; those in, each with its groups of boxes, are freed once the
    // window has gone, a slice a turn, rather than in the turn it goes in.
    if (m_tree) {
        m_tree->listing().stop();
        listrows::freeTreeLater(m_tree);
    }
}

void HeldKeysView::initialize(HeldKeysPaneTreeWidget* tree)
{
    m_tree = tree;
    m_tree->setObjectName(QLatin1String(m_names.tree));
    m_tree->setAccessibleName(Linguist::tr("KeysName"));
    connect(m_openAction, SIGNAL(triggered(bool)), this, m_names.openSlot);
    // Enter on a row of a key, or a double-click on it, opens the key as the open action does;
    // a double-click no longer folds the key's groups, which the View menu shows and hides.
    m_tree->setExpandsOnDoubleClick(false);
    connect(m_tree, &QTreeWidget::itemActivated, m_openAction, [this] {
        if (m_openAction->isEnabled())
            m_openAction->trigger();
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &HeldKeysView::updateOpenAction);
    connect(m_refreshAction, SIGNAL(triggered(bool)), this, SLOT(refresh()));
    connect(m_viewMonthsAction, SIGNAL(triggered(bool)), this, SIGNAL(viewMonthsToggled(bool)));
    connect(m_viewDaysAction, SIGNAL(triggered(bool)), this, SIGNAL(viewDaysToggled(bool)));
    connect(m_viewPermissionsAction, SIGNAL(triggered(bool)), this, SIGNAL(viewPermissionsToggled(bool)));
    connect(m_aboutAction, SIGNAL(triggered(bool)), this, SLOT(helpAbout()));

    Settings().restoreWidgetGeometrySettings(this, Settings::ClassName, QSize(640, 480), QPoint(64, 48));
    setWindowCaption(
        ownText(m_names.title), QString::fromStdString(MessageDispatcher::getServerName()), QString());
    setWindowIcon(listIcon(m_names.icon));
    setCentralWidget(m_tree);

    m_openAction->setStatusTip(ownText(m_names.openStatusTip));
    addCloseAction();
    m_editMenuAction->setVisible(false);

    m_refreshAction->setStatusTip(ownText("RefreshStatusTip"));
    m_viewMenu->insertSeparator(m_viewMonthsAction);
    for (QAction* action : {m_viewMonthsAction, m_viewDaysAction, m_viewPermissionsAction}) {
        action->setCheckable(true);
        action->setChecked(false);
    }
    m_viewMonthsAction->setStatusTip(ownText("ViewMonthsStatusTip"));
    m_viewDaysAction->setStatusTip(ownText("ViewDaysStatusTip"));
    m_viewMenu->insertSeparator(m_viewPermissionsAction);
    m_viewPermissionsAction->setStatusTip(ownText("ViewPermissionsStatusTip"));
    m_toolsMenuAction->setVisible(false);
    m_listState = new QLabel(this);
    m_listState->setObjectName(QStringLiteral("listState"));
    m_listState->setTextFormat(Qt::PlainText);
    m_statusBar->addWidget(m_listState, 1);

    initializeStandardToolBar();
    m_openAction->setToolTip(ownText(m_names.openToolTip));
    m_refreshAction->setToolTip(ownText("RefreshToolTip"));
    m_viewMonthsAction->setToolTip(ownText("ViewMonthsToolTip"));
    m_viewDaysAction->setToolTip(ownText("ViewDaysToolTip"));
    m_viewPermissionsAction->setToolTip(ownText("ViewPermissionsToolTip"));
    m_standardToolBar->addAction(m_openAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_refreshAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_viewMonthsAction);
    m_standardToolBar->addAction(m_viewDaysAction);
    m_standardToolBar->addAction(m_viewPermissionsAction);

    connect(this, &HeldKeysView::resizeColumnsToContents, m_tree,
        &HeldKeysPaneTreeWidget::resizeColumnsToContents);
    connect(
        this, &HeldKeysView::viewPermissionsToggled, m_tree, &HeldKeysPaneTreeWidget::viewPermissionsToggled);
    connect(this, &HeldKeysView::viewDaysToggled, m_tree, &HeldKeysPaneTreeWidget::viewDaysToggled);
    connect(this, &HeldKeysView::viewMonthsToggled, m_tree, &HeldKeysPaneTreeWidget::viewMonthsToggled);

    updateOpenAction();
    refresh();
}

void HeldKeysView::refresh()
{
    if (!m_listingKeys)
        listKeys();
}

void HeldKeysView::updateOpenAction()
{
    QVariant key;
    m_openAction->setEnabled(currentKeyValue(&key));
}

void HeldKeysView::listed(const QString& why)
{
    const bool listedBefore = m_listed;
    updateOpenAction();
    if (why.isEmpty()) {
        m_listed = true;
        m_listState->clear();
        panenotice::clear(m_tree);
        return;
    }
    // A permanent widget of the status bar, which a status tip covers only while it shows.
    m_listState->setText(QStringLiteral("%1 %2").arg(
        listedBefore ? Linguist::tr("KeysNotRefreshed") : Linguist::tr("KeysNotListed"), why));
    // A list with no key to show says in its pane that it could not be read, rather than look
    // like one of a user who holds no key; rows kept from before stay, the status bar says why.
    if (m_tree->topLevelItemCount() == 0)
        panenotice::show(m_tree, Linguist::tr("ListingNotReadPane").arg(why));
}

void HeldKeysView::clearList()
{
    for (QAction* action : {m_viewMonthsAction, m_viewDaysAction, m_viewPermissionsAction})
        action->setChecked(false);
    // The list is emptied and repainted whole. Giving up its current row first, as clear() does,
    // would have the view measure every row between that row and the top of the page, all of
    // them when a long list was scrolled to its end; the selection is dropped without a word.
    // The rows of the listing before are freed over the next turns.
    m_tree->selectionModel()->reset();
    listrows::clearLater(m_tree);
}

ListingSlices& HeldKeysView::listing()
{
    return m_tree->listing();
}

int HeldKeysView::keyCount() const
{
    return m_tree->topLevelItemCount();
}

QVariant HeldKeysView::keyValue(int row) const
{
    return m_tree->topLevelItem(row)->data(0, HeldKeyRole);
}

void HeldKeysView::setKeyValue(int row, const QVariant& value)
{
    m_tree->topLevelItem(row)->setData(0, HeldKeyRole, value);
}

void HeldKeysView::dropKey(int row)
{
    delete m_tree->takeTopLevelItem(row);
    updateOpenAction();
}

bool HeldKeysView::currentKeyValue(QVariant* value) const
{
    QTreeWidgetItem* item = m_tree->currentItem();
    while (item && item->parent())
        item = item->parent();
    if (!item)
        return false;
    *value = item->data(0, HeldKeyRole);
    return true;
}

QString HeldKeysView::ownText(const char* key) const
{
    return QCoreApplication::translate(m_names.window->className(), key);
}

QString HeldKeysView::viewText(const char* key) const
{
    return m_names.viewTextContext ? QCoreApplication::translate(m_names.viewTextContext, key) : ownText(key);
}
