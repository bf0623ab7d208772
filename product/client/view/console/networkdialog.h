#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The common base of the logon and network-settings dialogs: the server name, the server port
// and the default time zone, shown with the values stored in the network settings. The dialogs
// never write those settings; their callers decide what to do with the values.
class NetworkDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkDialog)

public:
    ~NetworkDialog() override;

    // The server name without surrounding white space.
    QString getServerName() const;
    // Always from 1024 to 65535.
    int getServerPort() const;
    // The chosen region name, such as "America/New_York".
    QString getDefaultTimeZone() const;

protected:
    explicit NetworkDialog(QWidget* parent = nullptr);

    // The widgets of the network rows; the subclasses place them in their layouts.
    QLabel* m_serverNameLabel;
    QLineEdit* m_serverNameLineEdit;
    QLabel* m_serverPortLabel;
    QSpinBox* m_serverPortSpinBox;
    QLabel* m_defaultTimeZoneLabel;
    QComboBox* m_defaultTimeZoneComboBox;
    QPushButton* m_okPushButton;
    QPushButton* m_cancelPushButton;
};
