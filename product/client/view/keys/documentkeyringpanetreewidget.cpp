/*
 * Shows the keys of a document as a tree with check boxes, by giving the shared keyringtree
 * functions what is particular to document keys. The traits supply a key's user id, descriptor and
 * column texts and write one box into a key; the widget's methods pass them on and find rows by
 * user id through m_index. An item holds two keys, the edited and the stored one, which the free
 * functions at the end read back.
 */
#include "documentkeyringpanetreewidget.h"

#include "keyringtree_p.h"

#include "core/proxy/documentkeyreader.h"
#include "core/proxy/documentkeywriter.h"
#include "database/lib/dbtimestamp.h"

#include <QStringList>

namespace {

struct DocumentKeyringTraits
{
    using Key = qelt::data::DocumentKey;
    using Reader = DocumentKeyReader;

    static const keytreeitems::Kinds& kinds() { return keytreeitems::documentKinds(); }

    static int userId(const Key& key)
    {
        // A key without a user yields 0 rather than the id of a default message.
        return key.has_document_key_user() ? key.document_key_user().user_id() : 0;
    }

    static const qelt::data::SecurityDescriptor& descriptor(const Key& key)
    {
        return key.document_key_security_descriptor();
    }

    // The bit is read in the enumeration that check.permission selects, so the same number means
    // one thing as a permission and another as an active bit.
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
        // These five texts follow the order of the header's columns after User and Active; a
        // column added or moved there must change here too.
        return {GetDocumentRevisionText(key), QString::fromStdString(reader.activeHoursDisplay()),
            QString::fromStdString(reader.activeRegion()),
            QString::fromStdString(reader.sessionDurationDisplay()),
            QString::fromStdString(reader.expirationDateDisplay())};
    }
};

using Tree = DocumentKeyringTraits;

} // namespace

DocumentKeyringPaneTreeWidget::DocumentKeyringPaneTreeWidget(QWidget* parent)
    : KeyringPaneTreeWidget(
        parent, {"User", "Active", "Revision", "Hours", "Region", "Duration", "Expiration"}, Tree::kinds())
{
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

// Reverting is an update with the stored key in place of the edited one.
void DocumentKeyringPaneTreeWidget::revertDocumentKey(const qelt::data::DocumentKey& documentKeyBase)
{
    keyringtree::update<Tree>(this, m_index, *m_fit, documentKeyBase);
}

// The user id is enough to find the key, as the tree holds the keys of a single document.
void DocumentKeyringPaneTreeWidget::deleteDocumentKey(int userId)
{
    keyringtree::remove(m_index, userId);
}

void DocumentKeyringPaneTreeWidget::documentKeyChanged(QTreeWidgetItem* item, int column)
{
    keyringtree::changed<Tree>(*m_fit, item, column);
}

// Returns a copy: changing it does not change the key that the item holds.
qelt::data::DocumentKey GetDocumentKey(QTreeWidgetItem* item)
{
    return keyringtree::keyAt<qelt::data::DocumentKey>(item, EditedKeyRole);
}

// Differs from GetDocumentKey only in the role, so comparing the two results tells what was
// edited.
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
    // The minimum and maximum timestamps are limits rather than times of a revision, so they show
    // as nothing, like an invalid text.
    if (!timestamp.isValid() || timestamp.isMinTimestamp() || timestamp.isMaxTimestamp())
        return QString();
    // A time before 1970 cannot be shown on the local clock and shows as nothing.
    return QString::fromStdString(
        timestamp.toLocalStringOrEmpty(DbTimestamp::RfcForm, DbTimestamp::TimeZonePtr()));
}
