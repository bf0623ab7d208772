#pragma once

#include "keyringview.h"

#include "documentkey3.pb.h"

#include <QString>

class DocumentKeyringPaneTreeWidget;
class QTreeWidgetItem;

// The keyring window of one document: the owner sees every key given out on the document,
// toggles its permissions, status, days and months, saves, reverts and deletes keys, creates
// keys with the create-key wizard and changes one property of a key with a set-property wizard.
// It applies every tag-1 insert, update and delete reply of its document that passes on the
// bus, whoever sent it; what the server refuses leaves the tree as it was, without a message.
class DocumentKeyringView : public KeyringView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeyringView)

public:
    DocumentKeyringView(int documentId, const QString& documentName, QWidget* parent);
    ~DocumentKeyringView() override;

    int getDocumentId() const;
    QString getDocumentName() const;

    bool isModified() override;

signals:
    void addDocumentKey(const qelt::data::DocumentKey& documentKey);
    void updateDocumentKey(const qelt::data::DocumentKey& documentKey);
    void revertDocumentKey(const qelt::data::DocumentKey& documentKeyBase);
    void deleteDocumentKey(int userId);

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
    void setRevision();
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
    void storeAndSave(QTreeWidgetItem* item, const qelt::data::DocumentKey& documentKey);

    void insertDocumentKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
        const std::string& reply);
    void updateDocumentKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
        const std::string& reply);
    void deleteDocumentKeyReplyHandler(common::Opcode majorOpcode, common::Opcode minorOpcode,
        const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
        const std::string& reply);

    void initializeWindow();
    void initializeFileMenu();
    void initializeEditMenu();
    void initializeStandardToolBar();
    void initializeDocumentKeyringPaneTreeWidget();

    int m_documentId;
    QString m_documentName;
    DocumentKeyringPaneTreeWidget* m_tree;
    QAction* m_newAction;
    QAction* m_setRevisionAction;
};
