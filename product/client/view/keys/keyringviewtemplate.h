#pragma once

#include "keyringview.h"

#include <QList>
#include <QString>

#include <string>

class QTreeWidgetItem;

// What the document and the folder keyring windows do alike, written once over the key record
// and its key tree: Save, Revert and Delete, new keys, the set-property wizards and the tag-1
// insert, update and delete replies of the object. What else it needs to know of a record (its
// window, reader and writer, requests, codes and texts) it finds in KeyringViewTraits<Key>,
// which the concrete window's source gives. The concrete window is a thin subclass that
// declares its signals and getters and adds what only it does.
template <typename Key, typename Tree> class KeyringViewTemplate : public KeyringView
{
public:
    bool isModified() override;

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

    void saveKey(QTreeWidgetItem* item);
    void revertKey(QTreeWidgetItem* item);
    void deleteKey(QTreeWidgetItem* item);
    // The key item at or above the tree's current item.
    QTreeWidgetItem* currentKeyItem() const;
    // Stores the edited key in the item and saves it at once.
    void storeAndSave(QTreeWidgetItem* item, const Key& key);
    // Sends one insert request a key.
    void insertKeys(const QList<Key>& keys);
    // Runs the wizard that makeWizard builds for a copy of the current key's edited key; when it
    // is accepted and write(wizard, writer) takes its result, stores the copy and saves it.
    template <typename MakeWizard, typename Write> void editCurrentKey(MakeWizard makeWizard, Write write);
    // The same with a set-property wizard built from the object's name and the key's holder.
    template <typename Wizard, typename Write> void setProperty(Write write);

    const int m_objectId;
    const QString m_objectName;
    Tree* m_tree;
    QAction* m_newAction;

private:
    // Emits one of the concrete window's signals, by which the tree learns of a key.
    template <typename Signal, typename Value> void emitSignal(Signal signal, const Value& value);

    void initializeWindow();
    void initializeFileMenu();
    void initializeStandardToolBar();
    void initializeKeyringPaneTreeWidget();

    void insertKeyReplyHandler(const std::string& request);
    void updateKeyReplyHandler(const std::string& request, const std::string& reply);
    void deleteKeyReplyHandler(const std::string& request);
};

// Specialised for each key record in the source of its window; see KeyringViewTemplate.
template <typename Key> struct KeyringViewTraits;
