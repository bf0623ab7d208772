#pragma once

#include "keyringview.h"

#include "gui/window/actionjob.h"
#include "gui/window/requestledger.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ActionJob;
class QTreeWidgetItem;
struct Answer;

namespace google::protobuf {
class MessageLite;
}

// What the document and the folder keyring windows do alike, written once over the key record
// and its key tree: Save, Revert and Delete, new keys, the set-property wizards, and what the
// client learns of the object's keys (a key created, changed or gone, by this keyring or any
// other window). Each action of the user's runs as one ActionJob: its requests are its steps,
// each with its continuation, and a change the server did not make is told to the user once,
// when the last request of the action has its answer. What else it needs to know of a record (its
// window, reader and writer, requests, codes and texts) it finds in KeyringViewTraits<Key>,
// which the concrete window's source gives. The concrete window is a thin subclass that
// declares its signals and getters and adds what only it does.
template <typename Key, typename Tree> class KeyringViewTemplate : public KeyringView
{
public:
    bool isModified() const override;
    bool changesBeingSaved() const override;
    // The keyring, named by its document or folder, while one of its keys has changes not saved.
    QString unsavedChanges() const override;

    void receiveRequest(
        common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request) override;
    // Lists the keys the keyring opens with, in their order, a slice at a time, so that a long
    // keyring never holds the window; the keys live in what `keep` holds until they are in. What
    // the client learns of the object's keys meanwhile is applied to the keys not in yet as well.
    void listKeys(std::shared_ptr<const void> keep, std::vector<const Key*> keys);
    void saveKey() override;
    void saveAllKeys() override;
    void revertKey() override;
    void revertAllKeys() override;
    void deleteKey() override;
    void setActiveHours() override;
    void setSessionDuration() override;
    void setExpirationDate() override;
    void setPasscode() override;

protected:
    KeyringViewTemplate(int objectId, const QString& objectName, QWidget* parent);
    ~KeyringViewTemplate() override;

    // The construction steps after the actions exist. The concrete window calls it from its own
    // constructor, so that the geometry is read under its class name.
    void initialize();

    // Adds to an update what it carries beyond the fields the user changed in the listed key: a
    // value the user chose again, which the store may no longer hold, or one that follows from
    // the change and from what the store holds now (current, read just before the write).
    using Carry = std::function<void(const Key& edited, const Key& current, Key& changes)>;

    // What became of a save, once its answer came: false when the server did not store the
    // change (an outcome nobody knows counts as stored: the change stays until the read-back).
    using Saved = std::function<void(bool saved)>;
    // Sends the key of the item when it is to be saved, as steps of the action's job (a read of
    // the key, then its write), and returns at once. notSaved names the warning of a refusal.
    void saveKey(const std::shared_ptr<ActionJob>& job, QTreeWidgetItem* item, const Carry& carry = Carry(),
        Saved saved = Saved(), const char* notSaved = "KeyNotSavedWarning");
    void revertKey(QTreeWidgetItem* item);
    void deleteKey(QTreeWidgetItem* item);
    // The key item at or above the tree's current item.
    QTreeWidgetItem* currentKeyItem() const;
    // Stores the edited key in the item and saves it at once; when the server does not save it,
    // the item keeps the edited key it had, once the answer came.
    void storeAndSave(const std::shared_ptr<ActionJob>& job, QTreeWidgetItem* item, const Key& key,
        const Carry& carry = Carry());
    // Sends one insert request a key, all in one turn, as one action.
    void insertKeys(const QList<Key>& keys);
    // Runs an action of the keyring as one job: while it runs, a close the window system asks
    // waits for it and for the telling of its refusals, which come once, together, when its last
    // step ended; a close that waited for the saves goes on then when nothing was refused.
    void runAction(const std::function<void(const std::shared_ptr<ActionJob>& job)>& build);
    // A wizard that opens on its pages' own defaults.
    struct KeepDefaults
    {
        template <typename Wizard> void operator()(Wizard&, const Key&) const { }
    };
    // Runs the wizard that makeWizard builds for a copy of the current key's edited key, after
    // start(wizard, key) has set its page to what the key holds now; when it is accepted and
    // write(wizard, writer) takes its result, stores the copy and saves it with what carry adds.
    // The four are kept until the save's answer came: what they share, they hold by value.
    template <typename MakeWizard, typename Write, typename Start = KeepDefaults>
    void editCurrentKey(
        MakeWizard makeWizard, Write write, Start start = Start(), const Carry& carry = Carry());
    // The same with a set-property wizard built from the object's name and the key's holder.
    template <typename Wizard, typename Write, typename Start = KeepDefaults>
    void setProperty(Write write, Start start = Start(), const Carry& carry = Carry());

    // The keyring's document or folder.
    std::optional<GoneRecord> shownRecord() const override;
    // A key of the keyring's object that a write created joins the keyring; one that a write
    // changed shows the change under what the user changed in it and did not save yet. A key of
    // the keyring's object that is gone leaves the keyring; the object itself, the keyring
    // (closeDeletedLater).
    void recordNews(const RecordNotice& notice) override;
    // A key of the object created (created) or changed, as the client learnt of it.
    void keyNews(const Key& key, bool created);

    const int m_objectId;
    const QString m_objectName;
    Tree* m_tree;
    QAction* m_newAction;

private:
    // Emits one of the concrete window's signals, by which the tree learns of a key.
    template <typename Signal, typename Value> void emitSignal(Signal signal, const Value& value);
    // Gathers in the action's job that the server did not make the change of the holder's key
    // that this window asked for.
    static void refuse(ActionJob& job, common::Opcode majorOpcode, const QString& holder,
        const QString& reason, replyverdict::Verdict verdict, const char* notSaved = "KeyNotSavedWarning");
    static QString holderOf(const Key& key);
    // The holder's user id, by which a key is known in the keyring.
    static int userIdOf(const Key& key);

    void initializeWindow();
    void initializeFileMenu();
    void initializeStandardToolBar();
    void initializeKeyringPaneTreeWidget();
    // Puts the actions that write keys under the window's gate.
    void initializeWrites();

    // The job's end: the refusals were told; a keyring whose object the action found gone says
    // so and closes, and a close that waited for the saves goes on.
    void actionEnded(const ActionJob::Result& result);
    // The continuation of the keyring's writes of a key (opcode): a write not done is noted
    // under the key's holder in the action's job. When the server says the key is gone, the
    // whole client learns it and its row goes (a delete is then what was asked); a refusal may
    // come of the document or folder being gone with its keys, which the store is asked.
    void answered(const std::shared_ptr<ActionJob>& job, common::Opcode majorOpcode, int userId,
        const Answer& answer, const char* notSaved = "KeyNotSavedWarning");
    // The key, or the object with its keys, was found gone by a request of this keyring about
    // the key: which of the two the store tells; the whole client learns it.
    void keyFoundGone(
        const std::shared_ptr<ActionJob>& job, common::Opcode majorOpcode, int userId, const QString& holder);
    // What a write of a key reads back when its reply did not come: the key as the store holds
    // it, handed to found with the holder's row (null when the keyring does not list it); one the
    // store no longer holds goes, from every window.
    RequestLedger::ReadBack keyReadBack(
        const Key& sent, std::function<void(QTreeWidgetItem* item, const Key& stored)> found = {});
    // Of a save: the stored key shows under what the user changed since the save left.
    RequestLedger::ReadBack savedReadBack(const Key& sent, const Key& changes);
    // Shows the stored key in the holder's row under what the user changed in the row since the
    // key listed as before: the boxes he toggled stay his and unsaved.
    void showStored(QTreeWidgetItem* item, const Key& before, const Key& stored);

    // The top-level item of the holder's key; none when the keyring does not list it.
    QTreeWidgetItem* itemOf(int userId) const;

    // After the server refused a change of the keyring's or found a key gone: asks the store, as
    // a step of the action, whether the document or folder itself is gone, deleted with its keys,
    // and hands gone the answer. The keyring then learns it, and the whole client with it; it
    // closes once the action has ended (actionEnded).
    void checkObjectGone(const std::shared_ptr<ActionJob>& job, std::function<void(bool gone)> gone);

    // Whether a save of the holder's key is on its way: its job runs and has not heard it yet.
    bool saving(int userId) const;
    // The job of a save has ended, however it ended (a killed job runs none of the continuations
    // it had left): the keys it saved are on their way no more.
    void savesEnded();

    // The holders whose key has a save out, each with the job of the save: a second save of the
    // key waits for the user to ask again once the first was answered or its job ended.
    QHash<int, std::weak_ptr<ActionJob>> m_saving;
};

// Specialised for each key record in the source of its window; see KeyringViewTemplate.
template <typename Key> struct KeyringViewTraits;
