#pragma once

#include "networkdialog.h"

class QFrame;
class QLabel;

// Edits the server name, port and default time zone alone. The console's Network settings
// action stores what the user changed in an accepted dialog. When the server shown is not the
// user's own (a run of the local test server set it for that run, or an administrator for every
// user) a line below the fields says where it comes from.
class NetworkSettingsDialog : public NetworkDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkSettingsDialog)

public:
    explicit NetworkSettingsDialog(QWidget* parent = nullptr);
    ~NetworkSettingsDialog() override;

protected:
    virtual void initialize();
    virtual void initializeWindow();
    virtual void initializeLayout();

private:
    QLabel* m_serverSourceLabel;
    QFrame* m_line;
};
