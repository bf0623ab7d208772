#pragma once

#include <QWidget>

class QButtonGroup;
class QRadioButton;

// The only tab of the message browser options: what the "Messages" root of the folder tree lists,
// every message of the user or only those not filed in a folder. It shows the stored choice; a
// stored value other than the two it knows is shown as the first, with a warning.
class MessageBrowserOptionsDialogGeneralTab : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBrowserOptionsDialogGeneralTab)

public:
    explicit MessageBrowserOptionsDialogGeneralTab(QWidget* parent = nullptr);
    ~MessageBrowserOptionsDialogGeneralTab() override;

    // The id of the checked choice: 0 all messages, 1 only those not filed in a folder.
    int getActivationMode() const;

private:
    QButtonGroup* m_buttonGroup;
    QRadioButton* m_showAllMessagesRadioButton;
    QRadioButton* m_showMessagesNotAssignedToFoldersRadioButton;
};
