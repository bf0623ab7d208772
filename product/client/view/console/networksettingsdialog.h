#pragma once

#include "networkdialog.h"

class QFrame;

// Edits the server name, port and default time zone alone. The console's Network settings
// action stores what an accepted dialog gives.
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
    QFrame* m_line;
};
