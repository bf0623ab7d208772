#pragma once

#include "gui/window/abstractviewwindow.h"

#include "folderkey3.pb.h"

class FolderKeysPaneTreeWidget;
class QAction;

// "My Folder Keyring": the folder keys that other users lent the logged-on user, read from the
// server when the window opens and on Refresh (it takes nothing from the bus). Open Folder asks
// for a new document browser on the current key's folder through the folder key opener, which
// checks the key and asks for its passcode.
class FolderKeysView : public AbstractViewWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FolderKeysView)

public:
    explicit FolderKeysView(QWidget* parent);
    ~FolderKeysView() override;

signals:
    void addFolderKey(const qelt::data::FolderKey& folderKey);
    void resizeColumnsToContents();
    void viewPermissionsToggled(bool view);
    void viewDaysToggled(bool view);
    void viewMonthsToggled(bool view);

public slots:
    void openFolder();
    void refresh();

private:
    QAction* m_openFolderAction;
    QAction* m_refreshAction;
    QAction* m_viewMonthsAction;
    QAction* m_viewDaysAction;
    QAction* m_viewPermissionsAction;
    QAction* m_aboutAction;
    FolderKeysPaneTreeWidget* m_tree;
};
