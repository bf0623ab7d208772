#pragma once

#include "heldkeysview.h"

#include "folderkey3.pb.h"

class FolderKeysPaneTreeWidget;

// "My Folder Keyring": the folder keys that other users lent the logged-on user, read from the
// server when the window opens and on Refresh; of the client's news it takes the end of a key or
// its folder (no write of this client changes a key lent to its user). Open Folder asks
// for a new document browser on the current key's folder through the folder key opener, which
// checks the key and asks for its passcode.
class FolderKeysView : public HeldKeysView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeysView)

public:
    explicit FolderKeysView(QWidget* parent);
    ~FolderKeysView() override;

signals:
    void addFolderKey(const qelt::data::FolderKey& folderKey);

public slots:
    void openFolder();

protected:
    // The key of a folder that is gone, or the key itself, leaves the list.
    void recordNews(const RecordNotice& notice) override;

private:
    void listKeys() override;

    FolderKeysPaneTreeWidget* m_tree;
};
