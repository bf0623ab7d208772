#include "folderkeysview.h"

#include "folderkeyspanetreewidget.h"
#include "heldkeysview_p.h"
#include "keytreeitemdata.h"

#include "core/lib/registry.h"
#include "core/proxy/folderkeyopener.h"
#include "gui/linguist.h"
#include "gui/settings.h"

#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"

#include "opcode.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidgetItem>

namespace {

// The tag of the direct exchange that lists the user's folder keys.
constexpr int FolderKeysTag = -28;

QIcon listIcon(const char* name)
{
    return QIcon(QStringLiteral(":icons/32x32/") + QLatin1String(name));
}

QAction* named(QAction* action, const char* name)
{
    action->setObjectName(QLatin1String(name));
    action->setIconVisibleInMenu(true);
    return action;
}

} // namespace

FolderKeysView::FolderKeysView(QWidget* parent)
    : AbstractViewWindow(parent)
    , m_openFolderAction(named(
          addAction(this, m_fileMenu, listIcon("keyhole.png"), tr("OpenFolder"), QString()), "OpenFolder"))
    , m_refreshAction(
          named(addAction(this, m_viewMenu, listIcon("refresh.png"), Linguist::tr("Refresh"), QString()),
              "Refresh"))
    , m_viewMonthsAction(named(
          addAction(this, m_viewMenu, listIcon("calendar.png"), tr("ViewMonths"), QString()), "ViewMonths"))
    , m_viewDaysAction(named(
          addAction(this, m_viewMenu, listIcon("calendar_7.png"), tr("ViewDays"), QString()), "ViewDays"))
    , m_viewPermissionsAction(
          named(addAction(this, m_viewMenu, listIcon("checkbox.png"), tr("ViewPermissions"), QString()),
              "ViewPermissions"))
    , m_aboutAction(addAction(this, m_helpMenu, Linguist::tr("AboutQELT"), QString()))
    , m_tree(new FolderKeysPaneTreeWidget(this))
{
    m_aboutAction->setObjectName(QStringLiteral("AboutQELT"));
    m_tree->setObjectName(QStringLiteral("folderKeysPaneTreeWidget"));
    connect(m_openFolderAction, SIGNAL(triggered(bool)), this, SLOT(openFolder()));
    connect(m_refreshAction, SIGNAL(triggered(bool)), this, SLOT(refresh()));
    connect(m_viewMonthsAction, SIGNAL(triggered(bool)), this, SIGNAL(viewMonthsToggled(bool)));
    connect(m_viewDaysAction, SIGNAL(triggered(bool)), this, SIGNAL(viewDaysToggled(bool)));
    connect(m_viewPermissionsAction, SIGNAL(triggered(bool)), this, SIGNAL(viewPermissionsToggled(bool)));
    connect(m_aboutAction, SIGNAL(triggered(bool)), this, SLOT(helpAbout()));

    Settings().restoreWidgetGeometrySettings(this, Settings::ClassName, QSize(640, 480), QPoint(64, 48));
    setWindowCaption(
        tr("FolderKeysViewTitle"), QString::fromStdString(MessageDispatcher::getServerName()), QString());
    setWindowIcon(listIcon("folder_document_lock.png"));
    setCentralWidget(m_tree);

    m_openFolderAction->setStatusTip(tr("OpenFolderStatusTip"));
    m_editMenuAction->setVisible(false);

    m_refreshAction->setStatusTip(tr("RefreshStatusTip"));
    m_viewMenu->insertSeparator(m_viewMonthsAction);
    for (QAction* action : {m_viewMonthsAction, m_viewDaysAction, m_viewPermissionsAction}) {
        action->setCheckable(true);
        action->setChecked(false);
    }
    m_viewMonthsAction->setStatusTip(tr("ViewMonthsStatusTip"));
    m_viewDaysAction->setStatusTip(tr("ViewDaysStatusTip"));
    m_viewMenu->insertSeparator(m_viewPermissionsAction);
    m_viewPermissionsAction->setStatusTip(tr("ViewPermissionsStatusTip"));
    m_toolsMenuAction->setVisible(false);

    initializeStandardToolBar();
    m_openFolderAction->setToolTip(tr("OpenFolderToolTip"));
    m_refreshAction->setToolTip(tr("RefreshToolTip"));
    m_viewMonthsAction->setToolTip(tr("ViewMonthsToolTip"));
    m_viewDaysAction->setToolTip(tr("ViewDaysToolTip"));
    m_viewPermissionsAction->setToolTip(tr("ViewPermissionsToolTip"));
    m_standardToolBar->addAction(m_openFolderAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_refreshAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_viewMonthsAction);
    m_standardToolBar->addAction(m_viewDaysAction);
    m_standardToolBar->addAction(m_viewPermissionsAction);

    connect(this, &FolderKeysView::addFolderKey, m_tree, &FolderKeysPaneTreeWidget::addFolderKey);
    connect(this, &FolderKeysView::resizeColumnsToContents, m_tree,
        &FolderKeysPaneTreeWidget::resizeColumnsToContents);
    connect(this, &FolderKeysView::viewPermissionsToggled, m_tree,
        &FolderKeysPaneTreeWidget::viewPermissionsToggled);
    connect(this, &FolderKeysView::viewDaysToggled, m_tree, &FolderKeysPaneTreeWidget::viewDaysToggled);
    connect(this, &FolderKeysView::viewMonthsToggled, m_tree, &FolderKeysPaneTreeWidget::viewMonthsToggled);

    refresh();
}

FolderKeysView::~FolderKeysView()
{
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
}

void FolderKeysView::refresh()
{
    for (QAction* action : {m_viewMonthsAction, m_viewDaysAction, m_viewPermissionsAction})
        action->setChecked(false);
    m_tree->clear();
    qelt::data::SelectFolderKeyRequest request;
    request.set_folder_key_user_id(Registry::instance()->getUser().user_id());
    qelt::data::SelectFolderKeyReply reply;
    if (heldkeysview::select(common::opcode::SelectFolderKey, FolderKeysTag, request, reply)) {
        for (const qelt::data::FolderKey& key : reply.folder_key())
            emit addFolderKey(key);
    }
    heldkeysview::setItemFlags(m_tree);
}

void FolderKeysView::openFolder()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    while (item && item->parent())
        item = item->parent();
    if (!item)
        return;
    const QVariant value = item->data(0, HeldKeyRole);
    const qelt::data::FolderKey key = value.canConvert<qelt::data::FolderKey>()
        ? value.value<qelt::data::FolderKey>()
        : qelt::data::FolderKey();
    const FolderKeyOpener opener(key);
    opener.open(this);
}

bool FolderKeyOpener::open(FolderKeysView* list) const
{
    return openInNewBrowser(list);
}
