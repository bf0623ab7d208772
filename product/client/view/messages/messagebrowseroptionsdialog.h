#pragma once

#include <QDialog>

class MessageBrowserOptionsDialogGeneralTab;
class QDialogButtonBox;
class QPushButton;
class QTabWidget;

// The options of the message browser, kept in the settings under
// "MessageBrowser/Options/ActivationMode": what the "Messages" root lists. OK stores the choice,
// Cancel stores nothing; browsers read it the next time they load the root.
class MessageBrowserOptionsDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageBrowserOptionsDialog)

public:
    // The values of the setting.
    enum ActivationMode {
        ShowAllMessages = 0,
        ShowMessagesNotAssignedToFolders = 1,
    };

    explicit MessageBrowserOptionsDialog(QWidget* parent = nullptr);
    ~MessageBrowserOptionsDialog() override;

    // The stored value as it is (0 when none is stored), without a range check.
    static int GetActivationMode();

public slots:
    void saveValues();

private:
    QTabWidget* m_tabWidget;
    QDialogButtonBox* m_buttonBox;
    MessageBrowserOptionsDialogGeneralTab* m_generalTab;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
