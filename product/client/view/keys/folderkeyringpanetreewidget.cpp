/*
 * Fits the shared keyring tree code to folder keys. The traits say how a key's holder, rights and
 * column texts are read and how a toggled box is written into it; the slots pass their key or user
 * id on to that code.
 */
#include "folderkeyringpanetreewidget.h"

#include "keyringtree_p.h"

#include "core/proxy/folderkeyreader.h"
#include "core/proxy/folderkeywriter.h"

#include <QStringList>

namespace {

struct FolderKeyringTraits
{
    using Key = qelt::data::FolderKey;
    using Reader = FolderKeyReader;

    static const keytreeitems::Kinds& kinds() { return keytreeitems::folderKinds(); }

    // A key that carries no user yields 0.
    static int userId(const Key& key)
    {
        return key.has_folder_key_user() ? key.folder_key_user().user_id() : 0;
    }

    static const qelt::data::SecurityDescriptor& descriptor(const Key& key)
    {
        return key.folder_key_security_descriptor();
    }

    // Changes the caller's key in place. check.bit has no meaning without check.permission, which
    // picks the enum it belongs to, so each cast must stay in its own branch.
    static void write(Key& key, const keytreeitems::CheckItem& check, bool on)
    {
        FolderKeyWriter writer(key);
        if (check.permission)
            writer.setPermission(FolderKeyProxy::Permission(check.bit), on);
        else
            writer.setActive(FolderKeyProxy::Active(check.bit), on);
    }

    // Hours, Region, Duration, Expiration.
    static QStringList columnTexts(const Key& key)
    {
        const FolderKeyReader reader(key);
        // The order must follow the constructor's last four headings: the first text, the hours,
        // belongs under the third heading, after User and Active.
        return {QString::fromStdString(reader.activeHoursDisplay()),
            QString::fromStdString(reader.activeRegion()),
            QString::fromStdString(reader.sessionDurationDisplay()),
            QString::fromStdString(reader.expirationDateDisplay())};
    }
};

using Tree = FolderKeyringTraits;

} // namespace

FolderKeyringPaneTreeWidget::FolderKeyringPaneTreeWidget(QWidget* parent)
    : KeyringPaneTreeWidget(
        parent, {"User", "Active", "Hours", "Region", "Duration", "Expiration"}, Tree::kinds())
{
    // Every toggle of a box counts, by the mouse or from the keyboard; the tree's own writes of the
    // boxes do not reach here.
    connect(this, &QTreeWidget::itemChanged, this, &FolderKeyringPaneTreeWidget::folderKeyChanged);
}

FolderKeyringPaneTreeWidget::~FolderKeyringPaneTreeWidget() = default;

void FolderKeyringPaneTreeWidget::addFolderKey(const qelt::data::FolderKey& folderKey)
{
    keyringtree::add<Tree>(this, *m_fit, folderKey);
}

void FolderKeyringPaneTreeWidget::updateFolderKey(const qelt::data::FolderKey& folderKey)
{
    keyringtree::update<Tree>(this, m_index, *m_fit, folderKey);
}

void FolderKeyringPaneTreeWidget::revertFolderKey(const qelt::data::FolderKey& folderKeyBase)
{
    // Same call as for an update: the key handed in becomes both the stored and the edited one, so
    // passing the base discards the owner's edits.
    keyringtree::update<Tree>(this, m_index, *m_fit, folderKeyBase);
}

void FolderKeyringPaneTreeWidget::deleteFolderKey(int userId)
{
    // The user id is enough to find the item, since a keyring shows the keys of one folder.
    keyringtree::remove(m_index, userId);
}

void FolderKeyringPaneTreeWidget::folderKeyChanged(QTreeWidgetItem* item, int column)
{
    keyringtree::changed<Tree>(*m_fit, item, column);
}

// Holds the owner's unsaved edits; a difference from GetFolderKeyBase means there is something to
// save or revert.
qelt::data::FolderKey GetFolderKey(QTreeWidgetItem* item)
{
    return keyringtree::keyAt<qelt::data::FolderKey>(item, EditedKeyRole);
}

qelt::data::FolderKey GetFolderKeyBase(QTreeWidgetItem* item)
{
    return keyringtree::keyAt<qelt::data::FolderKey>(item, StoredKeyRole);
}

bool IsFolderKeyTreeWidgetItem(const QTreeWidgetItem* item)
{
    return keyringtree::isKeyItem(item);
}

// The keys sit in the top-level item, so a check box or group item has to be taken through here
// before GetFolderKey can find its key.
QTreeWidgetItem* GetFolderKeyTreeWidgetItem(QTreeWidgetItem* item)
{
    return keyringtree::topLevelItem(item);
}
