#include "documentkeysview.h"

#include "documentkeyspanetreewidget.h"
#include "heldkeysview_p.h"
#include "keytreeitemdata.h"

#include "core/lib/registry.h"
#include "core/proxy/documentkeyopener.h"
#include "gui/linguist.h"
#include "gui/settings.h"

#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"

#include "opcode.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QToolBar>
#include <QTreeWidgetItem>

namespace {

// The tag of the direct exchange that lists the user's document keys.
constexpr int DocumentKeysTag = -27;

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

DocumentKeysView::DocumentKeysView(QWidget* parent)
    : AbstractViewWindow(parent)
    , m_openDocumentAction(
          named(addAction(this, m_fileMenu, listIcon("keyhole.png"), tr("OpenDocument"), QString()),
              "OpenDocument"))
    , m_refreshAction(
          named(addAction(this, m_viewMenu, listIcon("refresh.png"), Linguist::tr("Refresh"), QString()),
              "Refresh"))
    , m_viewMonthsAction(
          named(addAction(this, m_viewMenu, listIcon("calendar.png"), Linguist::tr("ViewMonths"), QString()),
              "ViewMonths"))
    , m_viewDaysAction(
          named(addAction(this, m_viewMenu, listIcon("calendar_7.png"), Linguist::tr("ViewDays"), QString()),
              "ViewDays"))
    , m_viewPermissionsAction(named(
          addAction(this, m_viewMenu, listIcon("checkbox.png"), Linguist::tr("ViewPermissions"), QString()),
          "ViewPermissions"))
    , m_aboutAction(addAction(this, m_helpMenu, Linguist::tr("AboutQELT"), QString()))
    , m_tree(new DocumentKeysPaneTreeWidget(this))
{
    m_aboutAction->setObjectName(QStringLiteral("AboutQELT"));
    m_tree->setObjectName(QStringLiteral("documentKeysPaneTreeWidget"));
    connect(m_openDocumentAction, SIGNAL(triggered(bool)), this, SLOT(openDocument()));
    connect(m_refreshAction, SIGNAL(triggered(bool)), this, SLOT(refresh()));
    connect(m_viewMonthsAction, SIGNAL(triggered(bool)), this, SIGNAL(viewMonthsToggled(bool)));
    connect(m_viewDaysAction, SIGNAL(triggered(bool)), this, SIGNAL(viewDaysToggled(bool)));
    connect(m_viewPermissionsAction, SIGNAL(triggered(bool)), this, SIGNAL(viewPermissionsToggled(bool)));
    connect(m_aboutAction, SIGNAL(triggered(bool)), this, SLOT(helpAbout()));

    Settings().restoreWidgetGeometrySettings(this, Settings::ClassName, QSize(640, 480), QPoint(64, 48));
    setWindowCaption(
        tr("DocumentKeysViewTitle"), QString::fromStdString(MessageDispatcher::getServerName()), QString());
    setWindowIcon(listIcon("document_text_lock.png"));
    setCentralWidget(m_tree);

    m_openDocumentAction->setStatusTip(tr("OpenDocumentStatusTip"));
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
    m_openDocumentAction->setToolTip(tr("OpenDocumentToolTip"));
    m_refreshAction->setToolTip(tr("RefreshToolTip"));
    m_viewMonthsAction->setToolTip(tr("ViewMonthsToolTip"));
    m_viewDaysAction->setToolTip(tr("ViewDaysToolTip"));
    m_viewPermissionsAction->setToolTip(tr("ViewPermissionsToolTip"));
    m_standardToolBar->addAction(m_openDocumentAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_refreshAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_viewMonthsAction);
    m_standardToolBar->addAction(m_viewDaysAction);
    m_standardToolBar->addAction(m_viewPermissionsAction);

    connect(this, &DocumentKeysView::addDocumentKey, m_tree, &DocumentKeysPaneTreeWidget::addDocumentKey);
    connect(this, &DocumentKeysView::resizeColumnsToContents, m_tree,
        &DocumentKeysPaneTreeWidget::resizeColumnsToContents);
    connect(this, &DocumentKeysView::viewPermissionsToggled, m_tree,
        &DocumentKeysPaneTreeWidget::viewPermissionsToggled);
    connect(this, &DocumentKeysView::viewDaysToggled, m_tree, &DocumentKeysPaneTreeWidget::viewDaysToggled);
    connect(
        this, &DocumentKeysView::viewMonthsToggled, m_tree, &DocumentKeysPaneTreeWidget::viewMonthsToggled);

    refresh();
}

DocumentKeysView::~DocumentKeysView()
{
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
}

void DocumentKeysView::refresh()
{
    for (QAction* action : {m_viewMonthsAction, m_viewDaysAction, m_viewPermissionsAction})
        action->setChecked(false);
    m_tree->clear();
    qelt::data::SelectDocumentKeyRequest request;
    request.set_document_key_user_id(Registry::instance()->getUser().user_id());
    qelt::data::SelectDocumentKeyReply reply;
    if (heldkeysview::select(common::opcode::SelectDocumentKey, DocumentKeysTag, request, reply)) {
        for (const qelt::data::DocumentKey& key : reply.document_key())
            emit addDocumentKey(key);
    }
    heldkeysview::setItemFlags(m_tree);
}

void DocumentKeysView::openDocument()
{
    QTreeWidgetItem* item = m_tree->currentItem();
    while (item && item->parent())
        item = item->parent();
    if (!item)
        return;
    const QVariant value = item->data(0, HeldKeyRole);
    const qelt::data::DocumentKey key = value.canConvert<qelt::data::DocumentKey>()
        ? value.value<qelt::data::DocumentKey>()
        : qelt::data::DocumentKey();
    const DocumentKeyOpener opener(key);
    opener.open(this);
}

bool DocumentKeyOpener::open(DocumentKeysView* view) const
{
    return open(static_cast<AbstractMainWindow*>(view));
}
