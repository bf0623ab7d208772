#pragma once

#include "keyringviewtemplate.h"

#include "documentkey3.pb.h"

#include <QString>

class DocumentKeyringPaneTreeWidget;

// The keyring window of one document: the owner sees every key given out on the document,
// toggles its permissions, status, days and months, saves, reverts and deletes keys, creates
// keys with the create-key wizard and changes one property of a key with a set-property wizard.
// It applies every tag-1 insert, update and delete reply of its document that passes on the
// bus, whoever sent it; what the server refuses leaves the tree as it was, without a message.
// Beyond the folder keyring it sets a key's revision, and Save sends a key even unchanged.
class DocumentKeyringView : public KeyringViewTemplate<qelt::data::DocumentKey, DocumentKeyringPaneTreeWidget>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeyringView)

public:
    DocumentKeyringView(int documentId, const QString& documentName, QWidget* parent);
    ~DocumentKeyringView() override;

    int getDocumentId() const { return m_objectId; }
    QString getDocumentName() const { return m_objectName; }

signals:
    void addDocumentKey(const qelt::data::DocumentKey& documentKey);
    void updateDocumentKey(const qelt::data::DocumentKey& documentKey);
    void revertDocumentKey(const qelt::data::DocumentKey& documentKeyBase);
    void deleteDocumentKey(int userId);

public slots:
    void newKey();
    void setRevision();

private:
    void initializeSetRevisionAction();
    void initializeDocumentKeyringPaneTreeWidget();

    QAction* m_setRevisionAction;
};
