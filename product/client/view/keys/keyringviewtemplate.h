#pragma once

#include "keyringview.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QTreeWidgetItem;

namespace google::protobuf {
class MessageLite;
}

// What the document and the folder keyring windows do alike, written once over the key record
// and its key tree: Save, Revert and Delete, new keys, the set-property wizards and the tag-1
// insert, update and delete replies of the object. A reply changes the tree only when the server
// carried the change out; a change this window asked for and the server refused is told to the
// user once, at the end of the operation that asked. What else it needs to know of a record (its
// window, reader and writer, requests, codes and texts) it finds in KeyringViewTraits<Key>,
// which the concrete window's source gives. The concrete window is a thin subclass that
// declares its signals and getters and adds what only it does.
template <typename Key, typename Tree> class KeyringViewTemplate : public KeyringView
{
public:
    bool isModified() const override;
    // The keyring, named by its document or folder, while one of its keys has changes not saved.
    QString unsavedChanges() const override;

    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply) override;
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

    // False when the server refused the save.
    bool saveKey(QTreeWidgetItem* item);
    bool saveKey(QTreeWidgetItem* item, const Carry& carry);
    void revertKey(QTreeWidgetItem* item);
    void deleteKey(QTreeWidgetItem* item);
    // The key item at or above the tree's current item.
    QTreeWidgetItem* currentKeyItem() const;
    // Stores the edited key in the item and saves it at once; when the server does not save it,
    // the item keeps the edited key it had.
    void storeAndSave(QTreeWidgetItem* item, const Key& key, const Carry& carry = Carry());
    // Sends one insert request a key.
    void insertKeys(const QList<Key>& keys);
    // Tells the user, in one warning over this window, of the changes it asked for that the
    // server refused since the last time.
    void tellRefusals();
    // A wizard that opens on its pages' own defaults.
    struct KeepDefaults
    {
        template <typename Wizard> void operator()(Wizard&, const Key&) const { }
    };
    // Runs the wizard that makeWizard builds for a copy of the current key's edited key, after
    // start(wizard, key) has set its page to what the key holds now; when it is accepted and
    // write(wizard, writer) takes its result, stores the copy and saves it with what carry adds.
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
    ReadBack readBack(const RequestLedger::Request& write) override;
    // The keyring's document or folder.
    std::optional<GoneRecord> shownRecord() const override;
    // A key of the keyring's object that is gone leaves the keyring; the object itself, the
    // keyring (closeDeletedLater).
    void recordGone(const GoneRecord& record) override;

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
        RequestLedger::Verdict verdict, bool gone = false);
    static QString holderOf(const Key& key);

    void initializeWindow();
    void initializeFileMenu();
    void initializeStandardToolBar();
    void initializeKeyringPaneTreeWidget();
    // Puts the actions that write keys under the window's gate.
    void initializeWrites();

    // Each applies a change the server carried out (done: its reply was judged Done) to a key of
    // this window's object, and tells whether it did.
    bool insertKeyReplyHandler(const std::string& request, bool done);
    bool updateKeyReplyHandler(const std::string& request, bool done);
    bool deleteKeyReplyHandler(const std::string& request, bool done);

    // A refused update or delete of a key that another session deleted: the key goes from the
    // keyring, as after a delete in this window, and a refused update is noted under holder as
    // such. True when the reply said so.
    bool keyGone(common::Opcode majorOpcode, const std::string& request, const QString& holder);
    // Notes under holder that the server did not do what this window asked (a key it could not
    // find included), and reads back a write whose outcome nobody knows; the reason noted, empty
    // when what was asked is so all the same (a delete of a key that is gone).
    QString noteRefusal(common::Opcode majorOpcode, const std::string& request, const QString& holder);

    // The top-level item of the holder's key; none when the keyring does not list it.
    QTreeWidgetItem* itemOf(int userId) const;

    // Takes the row of the holder's key away, as its delete does, from the event loop.
    void dropKeyLater(int userId);
    // After the server refused a change of the keyring's or found a key gone: whether the
    // document or folder itself is gone, deleted with its keys. The keyring then learns it, and
    // the whole client with it; it closes once the operation has told the user (tellRefusals).
    bool objectGone();

    // The holders of the keys whose change the server refused, and what was refused.
    QStringList m_refusedHolders;
    // The holders of the keys whose change was not saved because another session deleted them.
    QStringList m_goneHolders;
    // Why the first of those refused was.
    QString m_refusalReason;
    RequestLedger::Verdict m_refusalVerdict = RequestLedger::Verdict::Refused;
    const char* m_refusal = nullptr;
    // Learnt by this keyring's own operation that its object is gone: the end of the operation
    // says so and closes the keyring.
    bool m_objectGoneLearnt = false;
};

// Specialised for each key record in the source of its window; see KeyringViewTemplate.
template <typename Key> struct KeyringViewTraits;
