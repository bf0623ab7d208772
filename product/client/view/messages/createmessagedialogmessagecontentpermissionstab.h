#pragma once

#include <QWidget>

class QCheckBox;

namespace qelt::data {
class Message;
}

// The tab of the create-message dialog with what recipients may do with the contents: view,
// copy to the clipboard, export to a text or PDF file, print, search. Each box sets or clears its
// permission bit of the message at once; view and search start ticked. A read-only message may
// only be viewed.
class CreateMessageDialogMessageContentPermissionsTab : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateMessageDialogMessageContentPermissionsTab)

public:
    CreateMessageDialogMessageContentPermissionsTab(qelt::data::Message* message, QWidget* parent);
    ~CreateMessageDialogMessageContentPermissionsTab() override;

public slots:
    void permissionViewMessageContentsStateChanged(int state);
    void permissionCopyMessageContentsToClipboardStateChanged(int state);
    void permissionExportMessageContentsToTextFileStateChanged(int state);
    void permissionExportMessageContentsToPdfFileStateChanged(int state);
    void permissionPrintMessageContentsStateChanged(int state);
    void permissionSearchMessageContentsStateChanged(int state);
    void messageReadOnlyStateChanged(int state);

private:
    void setPermission(int bit, int state);

    qelt::data::Message* m_message; // not owned
    QCheckBox* m_viewCheckBox;
    QCheckBox* m_copyCheckBox;
    QCheckBox* m_exportTextCheckBox;
    QCheckBox* m_exportPdfCheckBox;
    QCheckBox* m_printCheckBox;
    QCheckBox* m_searchCheckBox;
};
