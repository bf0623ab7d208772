#pragma once

#include <QWizard>

// The logged-on user changes his own password: an introduction, a check of the user name and
// the current password, the new password with its strength light, and a summary. The new
// password leaves the client only as a verifier, in one update-user exchange with the server;
// once the server has taken it, it also replaces the verifier held in the Registry.
class ResetPasswordWizard : public QWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResetPasswordWizard)

public:
    explicit ResetPasswordWizard(QWidget* parent = nullptr);
    ~ResetPasswordWizard() override;
};
