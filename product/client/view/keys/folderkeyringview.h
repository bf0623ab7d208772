#pragma once

#include "keyringview.h"

#include "folderkey3.pb.h"

#include <QString>

class FolderKeyringPaneTreeWidget;
class QTreeWidgetItem;

// The keyring window of one folder, the twin of the folder keyring: the owner edits, saves,
// reverts, deletes and creates the keys given out on the folder and changes single properties
// through the set-property wizards. Only modified keys are saved. It applies every tag-1
// insert, update and delete reply of its folder that passes on the bus, whoever sent it.
class FolderKeyringView : public KeyringView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeyringView)

public:
    FolderKeyringView(int folderId, const QString& folderName, QWidget* parent);
    ~FolderKeyringView() override;

    int getFolderId() const;
    QString getFolderName() const;

    bool isModified() override;

signals:
    void addFolderKey(const qelt::data::FolderKey& folderKey);
    void updateFolderKey(const qelt::data::FolderKey& folderKey);
    void revertFolderKey(const qelt::data::FolderKey& folderKeyBase);
    void deleteFolderKey(int userId);

public slots:
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply) override;
    void receiveRequest(
        common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request) override;
    void newKey();
    void saveKey() override;
    void saveAllKeys() override;
    void revertKey() override;
    void revertAllKeys() override;
    void deleteKey() override;
    void setActiveHours() override;
    void setSessionDuration() override;
    void setExpirationDate() override;
    void setPasscode() override;

private:
    void saveKey(QTreeWidgetItem* item);
    void revertKey(QTreeWidgetItem* item);
    void deleteKey(QTreeWidgetItem* item);
    // The key item at or above the tree's current item.
    QTreeWidgetItem* currentKeyItem() const;
    // Stores the edited key in the item and saves it at once.
    void storeAndSave(QTreeWidgetItem* item, const qelt::data::FolderKey& folderKey);

    void insertFolderKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
        const std::string& reply);
    void updateFolderKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
        const std::string& reply);
    void deleteFolderKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
        const std::string& reply);

    void initializeWindow();
    void initializeFileMenu();
    void initializeStandardToolBar();
    void initializeFolderKeyringPaneTreeWidget();

    int m_folderId;
    QString m_folderName;
    FolderKeyringPaneTreeWidget* m_tree;
    QAction* m_newAction;
};
