#pragma once

// The member definitions of KeyringViewTemplate, for the sources of the two keyring windows,
// which specialise KeyringViewTraits for their key record and instantiate the template.

#include "keyringviewtemplate.h"

#include "keypropertyvalues.h"
#include "keyringtree_p.h"
#include "keytreeitemdata.h"

#include "client/view/recordchanges_p.h"
#include "client/view/serverreply_p.h"
#include "client/view/storedrecord_p.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/replyreason.h"
#include "gui/window/accessibility.h"
#include "gui/settings.h"
#include "gui/utils.h"
#include "gui/window/actionjob.h"
#include "gui/window/answer.h"
#include "gui/window/listrows.h"
#include "gui/window/modalrun.h"
#include "gui/window/requestledger.h"
#include "network/messagedispatcher.h"

#include "tag.h"

#include <google/protobuf/message_lite.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

template <typename Key, typename Tree>
KeyringViewTemplate<Key, Tree>::KeyringViewTemplate(int objectId, const QString& objectName, QWidget* parent)
    : KeyringView(parent)
    , m_objectId(objectId)
    , m_objectName(objectName)
    , m_tree(new Tree(this))
    , m_newAction(addAction(this, m_fileMenu, itemicons::icon(QStringLiteral(":icons/32x32/key_add.png")),
          KeyringViewTraits<Key>::View::tr("New"), QKeySequence::New, QString()))
{
    m_tree->setObjectName(QLatin1String(KeyringViewTraits<Key>::TreeName));
    m_tree->setAccessibleName(Linguist::tr("KeysName"));
    m_newAction->setObjectName(QStringLiteral("New"));
}

template <typename Key, typename Tree> KeyringViewTemplate<Key, Tree>::~KeyringViewTemplate()
{
    // The keys not in yet stay out; those in, each with its groups of boxes, are freed once the
    // window has gone, a slice a turn, rather than in the turn it goes in.
    m_tree->listing().stop();
    listrows::freeTreeLater(m_tree);
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::initialize()
{
    using View = typename KeyringViewTraits<Key>::View;
    connect(m_newAction, &QAction::triggered, static_cast<View*>(this), &View::newKey);
    accessibility::setListKey(m_deleteAction, m_tree, QKeySequence::Delete);
    initializeWindow();
    initializeFileMenu();
    initializeEditMenu();
    initializeViewMenu();
    initializeToolsMenu();
    initializeStandardToolBar();
    initializeKeyringPaneTreeWidget();
    initializeWrites();
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::initializeWrites()
{
    // New and Save All write whatever the keyring lists; the rest a key, the current one.
    const auto keySelected = [this] { return currentKeyItem() != nullptr; };
    writes().add(m_newAction);
    writes().add(m_saveAllAction, [this] { return m_tree->topLevelItemCount() > 0; });
    for (QAction* action : {m_saveAction, m_setActiveHoursAction, m_setSessionDurationAction,
             m_setExpirationDateAction, m_setPasscodeAction, m_deleteAction})
        writes().add(action, keySelected);
    // The gate goes first as the window is taken down: it is the context of what updates it.
    WriteGate* gate = &writes();
    // Revert and Revert All write nothing, so they stay usable after the session; they need a
    // key, as Save and Save All do.
    const auto offerReverts = [this, keySelected] {
        m_revertAction->setEnabled(keySelected());
        m_revertAllAction->setEnabled(m_tree->topLevelItemCount() > 0);
    };
    const auto keysChanged = [gate, offerReverts] {
        gate->update();
        offerReverts();
    };
    connect(m_tree, &QTreeWidget::currentItemChanged, gate, keysChanged);
    connect(m_tree->model(), &QAbstractItemModel::rowsInserted, gate, keysChanged);
    connect(m_tree->model(), &QAbstractItemModel::rowsRemoved, gate, keysChanged);
    connect(m_tree->model(), &QAbstractItemModel::modelReset, gate, keysChanged);
    offerReverts();
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::initializeWindow()
{
    setWindowCaption(QString::fromLatin1(KeyringViewTraits<Key>::Title).arg(m_objectName),
        QString::fromStdString(MessageDispatcher::getServerName()), QString());
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/keys.png")));
    setCentralWidget(m_tree);
    Settings().restoreWidgetGeometrySettings(this, Settings::ClassName, QSize(640, 480), QPoint(64, 48));
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::initializeFileMenu()
{
    using View = typename KeyringViewTraits<Key>::View;
    KeyringView::initializeFileMenu();
    m_newAction->setIconVisibleInMenu(true);
    m_newAction->setStatusTip(View::tr("NewStatusTip"));
    m_newAction->setToolTip(View::tr("NewToolTip"));
    // Before Revert, behind the separator that leads the menu and that Qt does not show.
    m_fileMenu->removeAction(m_newAction);
    m_fileMenu->insertAction(m_revertAction, m_newAction);
    m_fileMenu->insertSeparator(m_revertAction);
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::initializeStandardToolBar()
{
    KeyringView::initializeStandardToolBar();
    m_standardToolBar->insertAction(m_saveAction, m_newAction);
    m_standardToolBar->insertSeparator(m_saveAction);
}

// The window's own signals reach the tree through the concrete window's connections; the View
// actions are the same in both.
template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::initializeKeyringPaneTreeWidget()
{
    connect(m_viewPermissionsAction, &QAction::toggled, m_tree, &Tree::viewPermissionsToggled);
    connect(m_viewDaysAction, &QAction::toggled, m_tree, &Tree::viewDaysToggled);
    connect(m_viewMonthsAction, &QAction::toggled, m_tree, &Tree::viewMonthsToggled);
}

template <typename Key, typename Tree> QString KeyringViewTemplate<Key, Tree>::unsavedChanges() const
{
    return isModified() ? QString::fromLatin1(KeyringViewTraits<Key>::Title).arg(m_objectName) : QString();
}

template <typename Key, typename Tree> bool KeyringViewTemplate<Key, Tree>::isModified() const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (keyringtree::modified<KeyringViewTraits<Key>>(m_tree->topLevelItem(i)))
            return true;
    }
    return false;
}

template <typename Key, typename Tree> bool KeyringViewTemplate<Key, Tree>::changesBeingSaved() const
{
    using Traits = KeyringViewTraits<Key>;
    bool anyModified = false;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (!keyringtree::modified<Traits>(item))
            continue;
        anyModified = true;
        const Key edited = keyringtree::keyAt<Key>(item, EditedKeyRole);
        if (!saving(userIdOf(edited)))
            return false;
    }
    return anyModified;
}

template <typename Key, typename Tree> QTreeWidgetItem* KeyringViewTemplate<Key, Tree>::currentKeyItem() const
{
    return keyringtree::topLevelItem(m_tree->currentItem());
}

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::receiveRequest(common::Opcode, common::Opcode, const std::string&)
{ }

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::runAction(const ActionJob::Build& build)
{
    ActionJob::run(this, build, [this](const ActionJob::Result& result) {
        savesEnded();
        actionEnded(result);
    });
}

template <typename Key, typename Tree> bool KeyringViewTemplate<Key, Tree>::saving(int userId) const
{
    const std::shared_ptr<ActionJob> job = m_saving.value(userId).lock();
    return job && !job->ended();
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::savesEnded()
{
    for (auto save = m_saving.begin(); save != m_saving.end();) {
        const std::shared_ptr<ActionJob> job = save->lock();
        save = !job || job->ended() ? m_saving.erase(save) : std::next(save);
    }
}

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::actionEnded(const ActionJob::Result& result)
{
    if (result.silenced) {
        // Nothing the keyring asked for was refused for itself: its document or folder went with
        // its keys. Changes the user made are asked about as the keyring closes; without any, it
        // says what became of it before it goes.
        const QPointer<QWidget> guard(this);
        if (!isModified()) {
            serverreply::ShowRefusal(this, recordDeletedStatus(),
                QCoreApplication::translate("Linguist", "RecordNoLongerExistsReason"));
            if (!guard)
                return;
        }
        if (!isClosing())
            closeFor(CloseReason::RecordDeleted);
        return;
    }
    // Without a refusal a close that waited for the action goes on: it asks about a change made
    // while the saves were on their way.
    if (takeCloseOnceSaved() != CloseOnceSaved::No && result.done() && !isClosing())
        close();
}

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::answered(const std::shared_ptr<ActionJob>& job,
    common::Opcode majorOpcode, int userId, const Answer& answer, const char* notSaved)
{
    if (answer.done() || job->noteIfCancelled(answer))
        return;
    const QString holder = answer.request.context;
    if (answer.judged.recordGone) {
        keyFoundGone(job, majorOpcode, userId, holder);
        return;
    }
    const QString why = answer.whyNotDone();
    if (why.isEmpty())
        return;
    if (answer.verdict() != replyverdict::Verdict::Refused) {
        // Nobody knows whether the server made the change: the keyring shows the key as it was
        // (a changed key stays marked as changed) until the read-back tells.
        refuse(*job, majorOpcode, holder, why, answer.verdict(), notSaved);
        return;
    }
    // A refusal may come of the document or folder being gone with its keys: the store tells.
    // What the user asked for is then told by the keyring's end, not as a refusal of its own.
    checkObjectGone(job, [job, majorOpcode, holder, why, notSaved](bool gone) {
        if (!gone)
            refuse(*job, majorOpcode, holder, why, replyverdict::Verdict::Refused, notSaved);
    });
}

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::keyFoundGone(
    const std::shared_ptr<ActionJob>& job, common::Opcode majorOpcode, int userId, const QString& holder)
{
    using Traits = KeyringViewTraits<Key>;
    checkObjectGone(job, [this, job, majorOpcode, userId, holder](bool objectGone) {
        if (objectGone)
            return;
        // The key alone is gone: every window that shows it learns it, this keyring's row goes. A
        // delete then is what was asked; a change is told as not saved.
        announceGone(GoneRecord {Traits::KeyKind, m_objectId, userId});
        if (majorOpcode != Traits::DeleteOpcode)
            job->refuse({Traits::View::tr("KeyGoneWarning"), holder,
                QCoreApplication::translate("Linguist", "RecordNoLongerExistsReason"),
                replyverdict::Verdict::Refused});
    });
}

template <typename Key, typename Tree>
QTreeWidgetItem* KeyringViewTemplate<Key, Tree>::itemOf(int userId) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (userIdOf(keyringtree::keyAt<Key>(item, StoredKeyRole)) == userId)
            return item;
    }
    return nullptr;
}

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::checkObjectGone(
    const std::shared_ptr<ActionJob>& job, std::function<void(bool gone)> gone)
{
    if (recordDeleted()) {
        gone(true);
        return;
    }
    job->add(KeyringViewTraits<Key>::objectStored(m_objectId), [this, job, gone](const auto& stored) {
        if (stored.record || !stored.missing.gone) {
            gone(false);
            return;
        }
        // The keyring learnt from its own action that its object is gone: the action's end says
        // so and closes it, in place of its refusals.
        if (!recordDeleted()) {
            job->silence();
            markDeleted();
        }
        gone(true);
    });
}

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::listKeys(std::shared_ptr<const void> keep, std::vector<const Key*> keys)
{
    m_tree->listing().apply(std::move(keep), std::move(keys), [this](const Key& key) {
        // A key the keyring learnt of meanwhile, as it was created, is in already.
        if (!m_tree->listsHolder(userIdOf(key)))
            emitSignal(KeyringViewTraits<Key>::keyAdded, key);
    });
}

template <typename Key, typename Tree>
std::optional<GoneRecord> KeyringViewTemplate<Key, Tree>::shownRecord() const
{
    return KeyringViewTraits<Key>::object(m_objectId);
}

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::recordNews(const RecordNotice& notice)
{
    using Traits = KeyringViewTraits<Key>;
    if (notice.change == RecordNotice::Change::Gone) {
        const GoneRecord& record = notice.ids;
        if (record.kind != Traits::KeyKind || record.id != m_objectId) {
            KeyringView::recordNews(notice);
            return;
        }
        // The keys the keyring opened with that are not in yet learn it too, once they are.
        m_tree->listing().afterRows([this, userId = record.userId] {
            if (itemOf(userId))
                emitSignal(Traits::keyDeleted, userId);
        });
        return;
    }
    const Key* key = notice.as<Key>();
    if (!key || Traits::objectId(*key) != m_objectId)
        return;
    m_tree->listing().afterRows([this, key = *key, created = notice.change == RecordNotice::Change::Created] {
        keyNews(key, created);
    });
}

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::keyNews(const Key& key, bool created)
{
    using Traits = KeyringViewTraits<Key>;
    QTreeWidgetItem* item = itemOf(userIdOf(key));
    if (created) {
        // Once: a key the keyring lists already (read back meanwhile) stays one row.
        if (!item)
            emitSignal(Traits::keyAdded, key);
        return;
    }
    if (!item)
        return;
    // A change carries the key's ids and what changed: it is put over the stored key. A change
    // the keyring shows already (its own save's, shown as its answer came) changes nothing.
    const Key before = keyringtree::keyAt<Key>(item, StoredKeyRole);
    Key stored = before;
    stored.MergeFrom(key);
    if (stored.SerializeAsString() != before.SerializeAsString())
        showStored(item, before, stored);
}

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::showStored(QTreeWidgetItem* item, const Key& before, const Key& stored)
{
    using Traits = KeyringViewTraits<Key>;
    const int userId = userIdOf(stored);
    const Key edited = keyringtree::keyAt<Key>(item, EditedKeyRole);
    Key shown = stored;
    shown.MergeFrom(recordchanges::changedFields(before, edited, stored));
    emitSignal(Traits::keyUpdated, stored);
    if (shown.SerializeAsString() == stored.SerializeAsString())
        return;
    // The boxes show the user's key; the key it is saved over is the stored one.
    emitSignal(Traits::keyReverted, shown);
    if (QTreeWidgetItem* shownItem = itemOf(userId)) {
        shownItem->setData(0, StoredKeyRole, QVariant::fromValue(stored));
        shownItem->setIcon(0, keyringtree::modifiedKeyIcon());
    }
}

template <typename Key, typename Tree>
RequestLedger::ReadBack KeyringViewTemplate<Key, Tree>::keyReadBack(
    const Key& sent, std::function<void(QTreeWidgetItem* item, const Key& stored)> found)
{
    using Traits = KeyringViewTraits<Key>;
    return [this, sent, found](std::function<void(ReadBack)> learnt) {
        Traits::stored(sent).then(this, [this, sent, found, learnt](const storedrecord::Stored<Key>& read) {
            const int userId = userIdOf(sent);
            if (!read.record) {
                // The read failed too: the next answer of the server tells.
                if (!read.missing.gone) {
                    learnt(ReadBack::Failed);
                    return;
                }
                // Deleted, by this window's delete or by another session: every window that shows
                // the key learns it, and its row goes.
                announceGone(GoneRecord {Traits::KeyKind, m_objectId, userId});
                learnt(ReadBack::Learnt);
                return;
            }
            if (found)
                found(itemOf(userId), *read.record);
            learnt(ReadBack::Learnt);
        });
    };
}

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::refuse(ActionJob& job, common::Opcode majorOpcode, const QString& holder,
    const QString& reason, replyverdict::Verdict verdict, const char* notSaved)
{
    using Traits = KeyringViewTraits<Key>;
    const char* text = "KeyNotCreatedWarning";
    if (majorOpcode == Traits::DeleteOpcode)
        text = "KeyNotDeletedWarning";
    else if (majorOpcode == Traits::UpdateOpcode)
        text = notSaved;
    job.refuse({Traits::View::tr(text), holder, reason, verdict});
}

template <typename Key, typename Tree>
template <typename Signal, typename Value>
void KeyringViewTemplate<Key, Tree>::emitSignal(Signal signal, const Value& value)
{
    emit(static_cast<typename KeyringViewTraits<Key>::View*>(this)->*signal)(value);
}

template <typename Key, typename Tree> int KeyringViewTemplate<Key, Tree>::userIdOf(const Key& key)
{
    using Traits = KeyringViewTraits<Key>;
    return Traits::userId(Traits::deleteRequest(key));
}

template <typename Key, typename Tree> QString KeyringViewTemplate<Key, Tree>::holderOf(const Key& key)
{
    const typename KeyringViewTraits<Key>::Reader reader(key);
    const QString name = utils::ShownText(reader.userDisplayName());
    if (!name.isEmpty())
        return name;
    // The display name needs both a first and a last name; a warning still names the holder by
    // the names he has.
    QStringList names {utils::ShownText(reader.userFirstName()), utils::ShownText(reader.userMiddleName()),
        utils::ShownText(reader.userLastName())};
    names.removeAll(QString());
    return names.join(QLatin1Char(' '));
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::insertKeys(const QList<Key>& keys)
{
    using Traits = KeyringViewTraits<Key>;
    // What a write without a reply made is learnt first, so that no key is made twice. The keys
    // go together, one action; each joins the keyring as the client learns it was made.
    runAction([this, keys](const std::shared_ptr<ActionJob>& job) {
        readBackFirst(job->step<bool>([this, job, keys](bool) {
            for (const Key& key : keys) {
                typename Traits::InsertRequest request;
                *Traits::mutableKey(request) = key;
                const int userId = userIdOf(key);
                // A new key the store holds joins the keyring as it is stored.
                const auto joins = [this](QTreeWidgetItem* item, const Key& stored) {
                    if (!item)
                        emitSignal(Traits::keyAdded, stored);
                };
                job->add(requests().send(common::tag::Plain, request, holderOf(key), keyReadBack(key, joins)),
                    [this, job, userId](
                        const Answer& answer) { answered(job, Traits::InsertOpcode, userId, answer); });
            }
        }));
    });
}

template <typename Key, typename Tree>
void KeyringViewTemplate<Key, Tree>::saveKey(const std::shared_ptr<ActionJob>& job, QTreeWidgetItem* item,
    const Carry& carry, Saved saved, const char* notSaved)
{
    using Traits = KeyringViewTraits<Key>;
    // The document keyring sends every key item it is asked to save, the folder keyring only a
    // modified one; what must be carried goes out in either.
    const bool nothingToSave = Traits::SavesUnchangedKeys || carry
        ? !keyringtree::isKeyItem(item)
        : !item || !keyringtree::modified<Traits>(item);
    const Key edited = nothingToSave ? Key() : keyringtree::keyAt<Key>(item, EditedKeyRole);
    const int userId = userIdOf(edited);
    // A key whose save is out is saved again once the user asks after its answer: its row shows
    // what is not saved yet.
    if (nothingToSave || saving(userId)) {
        if (saved)
            saved(true);
        return;
    }
    m_saving.insert(userId, job);
    // The key's ids and what the owner changed in it since it was listed: the rest of the listed
    // key (its document or folder, its holder's and owner's records) is not written back. The
    // key is read just before: its active and permission words go out as the server holds them
    // now with only the boxes the owner toggled changed, so that a bit another session changed
    // since the listing stays as that session left it. A key that cannot be read is not written.
    job->add<storedrecord::Stored<Key>>(Traits::stored(edited),
        [this, job, edited, userId, carry, saved, notSaved](const storedrecord::Stored<Key>& current) {
            QTreeWidgetItem* row = itemOf(userId);
            if (!current.record || !row) {
                m_saving.remove(userId);
                const QString holder = holderOf(edited);
                if (current.missing.gone)
                    keyFoundGone(job, Traits::UpdateOpcode, userId, holder);
                else if (current.missing.cancelled)
                    job->noteCancelled();
                else if (!current.record)
                    refuse(*job, Traits::UpdateOpcode, holder, current.missing.why,
                        replyverdict::Verdict::Refused, notSaved);
                if (saved)
                    saved(false);
                return;
            }
            typename Traits::UpdateRequest request;
            Key* changes = Traits::mutableKey(request);
            *changes = recordchanges::changedFields(
                keyringtree::keyAt<Key>(row, StoredKeyRole), edited, *current.record);
            if (carry)
                carry(edited, *current.record, *changes);
            Traits::identify(*changes, edited);
            // The key as the store holds it once the write is done: what it held just before,
            // with the changes.
            Key landed = *current.record;
            landed.MergeFrom(*changes);
            job->add(requests().send(
                         common::tag::Plain, request, holderOf(edited), savedReadBack(edited, *changes)),
                [this, job, edited, landed, userId, saved, notSaved](const Answer& answer) {
                    m_saving.remove(userId);
                    // The stored key is shown from what the save wrote over what the store held,
                    // under what the user changed since the save left.
                    if (QTreeWidgetItem* shown = itemOf(userId); answer.done() && shown)
                        showStored(shown, edited, landed);
                    answered(job, Traits::UpdateOpcode, userId, answer, notSaved);
                    // One whose reply did not come may be stored: the change stays in the row,
                    // marked as changed, until the read-back tells.
                    if (saved)
                        saved(answer.done() || answer.verdict() == replyverdict::Verdict::Unknown);
                });
        });
}

template <typename Key, typename Tree>
RequestLedger::ReadBack KeyringViewTemplate<Key, Tree>::savedReadBack(const Key& sent, const Key& changes)
{
    // The store is laid under what the user changed since the save left: a box he toggled since
    // stays as he left it, and unsaved. A save the store does not hold (it was not carried out)
    // left nothing saved: all the user's changes stay his. A key still held after its delete
    // stays as the keyring shows it.
    return keyReadBack(sent, [this, sent, changes](QTreeWidgetItem* item, const Key& stored) {
        if (!item)
            return;
        Key landed = stored;
        landed.MergeFrom(changes);
        const bool saved = landed.SerializeAsString() == stored.SerializeAsString();
        showStored(item, saved ? sent : keyringtree::keyAt<Key>(item, StoredKeyRole), stored);
    });
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::saveKey()
{
    // What a write without a reply made is learnt first, so that the rows are what the next
    // write starts from.
    runAction([this](const std::shared_ptr<ActionJob>& job) {
        readBackFirst(job->step<bool>([this, job](bool) { saveKey(job, currentKeyItem()); }));
    });
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::saveAllKeys()
{
    // The saves go together, one action; their refusals are told once, when the last has its
    // answer.
    runAction([this](const std::shared_ptr<ActionJob>& job) {
        readBackFirst(job->step<bool>([this, job](bool) {
            for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
                saveKey(job, m_tree->topLevelItem(i));
        }));
    });
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::revertKey(QTreeWidgetItem* item)
{
    using Traits = KeyringViewTraits<Key>;
    if (!item || !keyringtree::modified<Traits>(item))
        return;
    emitSignal(Traits::keyReverted, keyringtree::keyAt<Key>(item, StoredKeyRole));
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::revertKey()
{
    revertKey(currentKeyItem());
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::revertAllKeys()
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        revertKey(m_tree->topLevelItem(i));
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::deleteKey(QTreeWidgetItem* item)
{
    using Traits = KeyringViewTraits<Key>;
    using View = typename Traits::View;
    if (!keyringtree::isKeyItem(item))
        return;
    const Key key = keyringtree::keyAt<Key>(item, EditedKeyRole);
    const QString holder = utils::ShownText(typename Traits::Reader(key).userDisplayName());
    const QPointer<QWidget> guard(this);
    if (!modal::confirmDelete(this,
            {QString(), View::tr(Traits::DeleteQuestionTitle), View::tr(Traits::DeleteQuestion).arg(holder),
                QIcon(), QMessageBox::NoIcon})
        || !guard || isClosing())
        return;
    // The row goes as the client learns the key is gone, in every window that shows it.
    const int userId = userIdOf(key);
    runAction([this, key, userId](const std::shared_ptr<ActionJob>& job) {
        job->add(
            requests().send(common::tag::Plain, Traits::deleteRequest(key), holderOf(key), keyReadBack(key)),
            [this, job, userId](
                const Answer& answer) { answered(job, Traits::DeleteOpcode, userId, answer); });
    });
}

template <typename Key, typename Tree> void KeyringViewTemplate<Key, Tree>::deleteKey()
{
    readBackFirst([this](bool) { deleteKey(currentKeyItem()); });
}

// The wizards that edit a key's properties, and the save of what they changed.
#include "keyringviewtemplate_edits_p.h"
