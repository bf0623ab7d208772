#pragma once

#include "keyringviewtemplate.h"

#include "folderkey3.pb.h"

#include <QString>

class FolderKeyringPaneTreeWidget;

// The keyring window of one folder, the twin of the document keyring: the owner edits, saves,
// reverts, deletes and creates the keys given out on the folder and changes single properties
// through the set-property wizards. Only modified keys are saved. It applies every tag-1
// insert, update and delete reply of its folder that passes on the bus, whoever sent it.
class FolderKeyringView : public KeyringViewTemplate<qelt::data::FolderKey, FolderKeyringPaneTreeWidget>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeyringView)

public:
    FolderKeyringView(int folderId, const QString& folderName, QWidget* parent);
    ~FolderKeyringView() override;

    int getFolderId() const { return m_objectId; }
    QString getFolderName() const { return m_objectName; }

signals:
    void addFolderKey(const qelt::data::FolderKey& folderKey);
    void updateFolderKey(const qelt::data::FolderKey& folderKey);
    void revertFolderKey(const qelt::data::FolderKey& folderKeyBase);
    void deleteFolderKey(int userId);

public slots:
    void newKey();

private:
    void initializeFolderKeyringPaneTreeWidget();
};
