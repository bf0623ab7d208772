#pragma once

#include "network/storedsetting.h"

#include <QDialog>
#include <QList>

class MessageBrowserOptionsDialogGeneralTab;
class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTabWidget;

// The options of the message browser, kept in the settings under
// "MessageBrowser/Options/ActivationMode": what the "Messages" root lists. OK stores the choice,
// Cancel stores nothing; browsers read it the next time they load the root. A stored value that is
// none of the choices is shown as the default, and named below the tabs with why.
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

    // The stored value, or ShowAllMessages when none is stored or it is none of the values; what
    // was not used goes to refused, when given.
    static int GetActivationMode(QList<storedsetting::Refusal>* refused = nullptr);

public slots:
    void saveValues();

private:
    QTabWidget* m_tabWidget;
    QDialogButtonBox* m_buttonBox;
    MessageBrowserOptionsDialogGeneralTab* m_generalTab;
    QLabel* m_notUsedLabel;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
