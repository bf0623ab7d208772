#include "documentkeyringpanetreewidget.h"

#include "keyringtree_p.h"

#include "core/proxy/documentkeyreader.h"
#include "core/proxy/documentkeywriter.h"
#include "database/lib/dbtimestamp.h"
#include "gui/linguist.h"

#include <QStringList>

namespace {

struct DocumentKeyringTraits
{
    using Key = qelt::data::DocumentKey;
    using Reader = DocumentKeyReader;
    static constexpr int ColumnCount = 7;

    static const keytreeitems::Kinds& kinds() { return keytreeitems::documentKinds(); }

    static int userId(const Key& key)
    {
        return key.has_document_key_user() ? key.document_key_user().user_id() : 0;
    }

    static const qelt::data::SecurityDescriptor& descriptor(const Key& key)
    {
        return key.document_key_security_descriptor();
    }

    static void write(Key& key, const keytreeitems::CheckItem& check, bool on)
    {
        DocumentKeyWriter writer(key, DocumentKeyProxy::InitializeNone);
        if (check.permission)
            writer.setPermission(DocumentKeyProxy::Permission(check.bit), on);
        else
            writer.setActive(DocumentKeyProxy::Active(check.bit), on);
    }

    // Revision, Hours, Region, Duration, Expiration.
    static QStringList columnTexts(const Key& key)
    {
        const DocumentKeyReader reader(key);
        return {GetDocumentRevisionText(key), QString::fromStdString(reader.activeHoursDisplay()),
            QString::fromStdString(reader.activeRegion()),
            QString::fromStdString(reader.sessionDurationDisplay()),
            QString::fromStdString(reader.expirationDateDisplay())};
    }
};

using Tree = DocumentKeyringTraits;

} // namespace

DocumentKeyringPaneTreeWidget::DocumentKeyringPaneTreeWidget(QWidget* parent)
    : AbstractPaneTreeWidget(parent)
    , m_index(this)
    , m_fit(std::make_unique<KeyTreeFit>(this))
{
    setHeaderLabels({Linguist::tr("User"), Linguist::tr("Active"), Linguist::tr("Revision"),
        Linguist::tr("Hours"), Linguist::tr("Region"), Linguist::tr("Duration"), Linguist::tr("Expiration")});
    setAlternatingRowColors(true);
    // View Permissions, Days and Months open or close a group in every key: the columns are
    // fitted once for them all.
    connect(this, &QTreeWidget::itemExpanded, this, [this] { m_fit->request(); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this] { m_fit->request(); });
    // Every toggle of a box counts, by the mouse or from the keyboard; the tree's own writes of the
    // boxes do not reach here.
    connect(this, &QTreeWidget::itemChanged, this, &DocumentKeyringPaneTreeWidget::documentKeyChanged);
}

DocumentKeyringPaneTreeWidget::~DocumentKeyringPaneTreeWidget() = default;

void DocumentKeyringPaneTreeWidget::addDocumentKey(const qelt::data::DocumentKey& documentKey)
{
    keyringtree::add<Tree>(this, *m_fit, documentKey);
}

void DocumentKeyringPaneTreeWidget::updateDocumentKey(const qelt::data::DocumentKey& documentKey)
{
    keyringtree::update<Tree>(this, m_index, *m_fit, documentKey);
}

void DocumentKeyringPaneTreeWidget::revertDocumentKey(const qelt::data::DocumentKey& documentKeyBase)
{
    keyringtree::update<Tree>(this, m_index, *m_fit, documentKeyBase);
}

void DocumentKeyringPaneTreeWidget::deleteDocumentKey(int userId)
{
    keyringtree::remove(m_index, userId);
}

void DocumentKeyringPaneTreeWidget::resizeColumnsToContents()
{
    keyringtree::resizeColumns<Tree>(this);
}

void DocumentKeyringPaneTreeWidget::documentKeyChanged(QTreeWidgetItem* item, int column)
{
    keyringtree::changed<Tree>(*m_fit, item, column);
}

void DocumentKeyringPaneTreeWidget::keyPressEvent(QKeyEvent* event)
{
    if (keyringtree::toggleFromKeyboard(this, event))
        return;
    AbstractPaneTreeWidget::keyPressEvent(event);
}

void DocumentKeyringPaneTreeWidget::viewPermissionsToggled(bool view)
{
    keytreeitems::toggleGroups(this, view, 0, DocumentKeyPermissionsItem, KeyringItemKindRole);
}

void DocumentKeyringPaneTreeWidget::viewDaysToggled(bool view)
{
    keytreeitems::toggleGroups(this, view, 1, DocumentKeyDaysItem, KeyringItemKindRole);
}

void DocumentKeyringPaneTreeWidget::viewMonthsToggled(bool view)
{
    keytreeitems::toggleGroups(this, view, 1, DocumentKeyMonthsItem, KeyringItemKindRole);
}

qelt::data::DocumentKey GetDocumentKey(QTreeWidgetItem* item)
{
    return keyringtree::keyAt<qelt::data::DocumentKey>(item, EditedKeyRole);
}

qelt::data::DocumentKey GetDocumentKeyBase(QTreeWidgetItem* item)
{
    return keyringtree::keyAt<qelt::data::DocumentKey>(item, StoredKeyRole);
}

bool IsDocumentKeyTreeWidgetItem(const QTreeWidgetItem* item)
{
    return keyringtree::isKeyItem(item);
}

QTreeWidgetItem* GetDocumentKeyTreeWidgetItem(QTreeWidgetItem* item)
{
    return keyringtree::topLevelItem(item);
}

QString GetDocumentRevisionText(const qelt::data::DocumentKey& documentKey)
{
    const std::string revision = DocumentKeyReader(documentKey).documentRevision();
    if (revision.empty())
        return QString();
    const DbTimestamp timestamp(revision);
    if (!timestamp.isValid() || timestamp.isMinTimestamp() || timestamp.isMaxTimestamp())
        return QString();
    // A time before 1970 cannot be shown on the local clock and shows as nothing.
    return QString::fromStdString(
        timestamp.toLocalStringOrEmpty(DbTimestamp::RfcForm, DbTimestamp::TimeZonePtr()));
}
