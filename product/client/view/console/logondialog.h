#pragma once

#include "networkdialog.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;

// Asks for the user name and password of one logon, with the server name, port and default time
// zone below them. When a server is stored in the network settings, the network rows stay hidden
// behind the Options box; what the user types there serves this logon only.
class LogonDialog : public NetworkDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogonDialog)

public:
    explicit LogonDialog(QWidget* parent = nullptr);
    ~LogonDialog() override;

    // Both without surrounding white space; blanks inside stay.
    QString getUserName() const;
    QString getUserPassword() const;
    // Empties the password field once its value has been taken.
    void clearUserPassword();
    // Readies the dialog to be run again after a refused logon: the user name, the network rows
    // and their values stay as they were, the password is empty and has the focus.
    void prepareRetry();
    // Offers the user name, server, port and default time zone of a session that ended, in place
    // of the stored ones, so that logging on again costs only the password, which has the focus.
    void offerSession(
        const QString& userName, const QString& serverName, int serverPort, const QString& defaultTimeZone);

public slots:
    void toggleShowPassword(int state);
    void optionsStateChanged(int state);

protected:
    virtual void initialize();
    virtual void initializeWindow();
    virtual void initializeLayout();
    virtual void initializeWidgets();
    // Checks Options, so a refused server name or port is in sight when the warning names it.
    void revealNetworkFields() override;

private:
    void setNetworkRowsVisible(bool visible);

    QLabel* m_userNameLabel;
    QLineEdit* m_userNameLineEdit;
    QLabel* m_userPasswordLabel;
    QLineEdit* m_userPasswordLineEdit;
    QCheckBox* m_showPasswordCheckBox;
    QCheckBox* m_optionsCheckBox;
    QLabel* m_pictureLabel;
    QFrame* m_line;
};
