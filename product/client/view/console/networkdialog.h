#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The common base of the logon and network-settings dialogs: the server name, the server port
// and the default time zone, shown with the values stored in the network settings. The dialogs
// never write those settings; their callers decide what to do with the values.
//
// The server name and port are taken as typed: OK refuses a name that is neither a host name nor
// an address and a port outside 1024 to 65535 with a warning that names the field and what it
// takes, and the dialog stays open with the text as it was.
//
// A stored value that was not used (a name or port the client cannot use, a zone the time-zone
// database does not know) is named in a line below the fields, with why: the field shows the
// default in its place.
class NetworkDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkDialog)

public:
    ~NetworkDialog() override;

    // The server name without surrounding white space.
    QString getServerName() const;
    // The typed port when it is one from 1024 to 65535, else 0 (an accepted dialog always has
    // one).
    int getServerPort() const;
    // The chosen region name, such as "America/New_York".
    QString getDefaultTimeZone() const;
    // Whether the server (its name or port) or the zone differs from what the dialog showed when
    // it opened, so that a caller that stores the values stores only what the user changed.
    bool serverChanged() const;
    bool defaultTimeZoneChanged() const;

public slots:
    // Closes the dialog only when the server name and port are valid; otherwise warns.
    void accept() override;

protected:
    explicit NetworkDialog(QWidget* parent = nullptr);

    // Called before the warning about a refused network field, so a dialog that hides those
    // fields can show them first.
    virtual void revealNetworkFields();

    // The widgets of the network rows; the subclasses place them in their layouts.
    QLabel* m_serverNameLabel;
    QLineEdit* m_serverNameLineEdit;
    QLabel* m_serverPortLabel;
    QLineEdit* m_serverPortLineEdit;
    QLabel* m_defaultTimeZoneLabel;
    QComboBox* m_defaultTimeZoneComboBox;
    // The stored values that were not used; hidden when every one was.
    QLabel* m_notUsedLabel;
    QPushButton* m_okPushButton;
    QPushButton* m_cancelPushButton;

private:
    // What the fields showed when the dialog opened.
    QString m_shownServerName;
    int m_shownServerPort = 0;
    QString m_shownDefaultTimeZone;
};
