#pragma once

#include "keyringview.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTreeWidgetItem;
struct Answer;

namespace google::protobuf {
class MessageLite;
}

// What the document and the folder keyring windows do alike, written once over the key record
// and its key tree: Save, Revert and Delete, new keys, the set-property wizards, and what the
// client learns of the object's keys (a key created, changed or gone, by this keyring or any
// other window). Each request carries its continuation; a change this window asked for and the
// server did not make is told to the user once, when the last request of the action that asked
// has its answer. What else it needs to know of a record (its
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
    // Sends the key of the item when it is to be saved and returns at once.
    void saveKey(QTreeWidgetItem* item, const Carry& carry = Carry(), Saved saved = Saved());
    void revertKey(QTreeWidgetItem* item);
    void deleteKey(QTreeWidgetItem* item);
    // The key item at or above the tree's current item.
    QTreeWidgetItem* currentKeyItem() const;
    // Stores the edited key in the item and saves it at once; when the server does not save it,
    // the item keeps the edited key it had, once the answer came.
    void storeAndSave(QTreeWidgetItem* item, const Key& key, const Carry& carry = Carry());
    // Sends one insert request a key, all in one turn.
    void insertKeys(const QList<Key>& keys);
    // Tells the user, in one warning over this window, of the changes it asked for that the
    // server refused since the last time.
    void tellRefusals();
    // A step of an action is out (a read or a write); once the last step of every running action
    // ended, the refusals they noted are told together. While steps are out, a close the window
    // system asks waits for them and for the telling (ActionScope): the save the user asked for
    // still goes out, is heard and told, and the close is decided after it.
    void stepStarted();
    void stepEnded();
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

    // Reads back a key whose insert, save or delete went out without a reply, and shows it as
    // the store holds it under what the user changed since: a new key the store holds joins the
    // keyring, a saved one shows as stored with the boxes toggled since the save still his and
    // unsaved, and one the store no longer holds goes.
    void readBack(const RequestLedger::Request& write, std::function<void(ReadBack)> learnt) override;
    // The keyring's document or folder.
    std::optional<GoneRecord> shownRecord() const override;
    // A key of the keyring's object that is gone leaves the keyring; the object itself, the
    // keyring (closeDeletedLater).
    void recordGone(const GoneRecord& record) override;
    // A key of the keyring's object that a write created joins the keyring; one that a write
    // changed shows the change under what the user changed in it and did not save yet.
    void recordChanged(const RecordNotice& notice) override;
    // No answer comes to a window left without its session: its running actions end there, and
    // a close no longer waits for them.
    void keepWithoutSession() override;

    const int m_objectId;
    const QString m_objectName;
    Tree* m_tree;
    QAction* m_newAction;

private:
    // Emits one of the concrete window's signals, by which the tree learns of a key.
    template <typename Signal, typename Value> void emitSignal(Signal signal, const Value& value);
    // Notes that the server did not make the change of the holder's key that this window asked
    // for; gone: because another session deleted the key.
    void refuse(common::Opcode majorOpcode, const QString& holder, const QString& reason,
        replyverdict::Verdict verdict, bool gone = false);
    static QString holderOf(const Key& key);
    // The holder's user id, by which a key is known in the keyring.
    static int userIdOf(const Key& key);

    void initializeWindow();
    void initializeFileMenu();
    void initializeStandardToolBar();
    void initializeKeyringPaneTreeWidget();
    // Puts the actions that write keys under the window's gate.
    void initializeWrites();

    // The continuation of the keyring's writes of a key (opcode): a write not done is noted
    // under the key's holder. When the server says the key is gone, the whole client learns it
    // and its row goes (a delete is then what was asked); a refusal may come of the document or
    // folder being gone with its keys, which the store is asked.
    void answered(common::Opcode majorOpcode, int userId, const Answer& answer);
    // The key, or the object with its keys, was found gone by a request of this keyring about
    // the key: which of the two the store tells; the whole client learns it.
    void keyFoundGone(common::Opcode majorOpcode, int userId, const QString& holder);
    // Shows the stored key in the holder's row under what the user changed in the row since the
    // key listed as before: the boxes he toggled stay his and unsaved.
    void showStored(QTreeWidgetItem* item, const Key& before, const Key& stored);

    // The top-level item of the holder's key; none when the keyring does not list it.
    QTreeWidgetItem* itemOf(int userId) const;

    // After the server refused a change of the keyring's or found a key gone: asks the store
    // whether the document or folder itself is gone, deleted with its keys, and hands gone the
    // answer. The keyring then learns it, and the whole client with it; it closes once the
    // action has told the user (tellRefusals).
    void checkObjectGone(std::function<void(bool gone)> gone);

    // The holders of the keys whose change the server refused, and what was refused.
    QStringList m_refusedHolders;
    // The holders of the keys whose change was not saved because another session deleted them.
    QStringList m_goneHolders;
    // Why the first of those refused was.
    QString m_refusalReason;
    replyverdict::Verdict m_refusalVerdict = replyverdict::Verdict::Refused;
    const char* m_refusal = nullptr;
    // Learnt by this keyring's own operation that its object is gone: the end of the operation
    // says so and closes the keyring.
    bool m_objectGoneLearnt = false;
    // A wizard's change of one key is being saved: a refusal says the key is as it was.
    bool m_changeNotSaved = false;
    // The steps of the running actions still out.
    int m_steps = 0;
    // Held while steps are out.
    std::unique_ptr<ActionScope> m_action;
    // The holders whose key has a save out: a second save of the key waits for the user to ask
    // again once the first was answered.
    QSet<int> m_saving;
};

// Specialised for each key record in the source of its window; see KeyringViewTemplate.
template <typename Key> struct KeyringViewTraits;
