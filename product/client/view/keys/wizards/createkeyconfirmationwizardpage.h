#pragma once

#include <QWizardPage>

class QTextEdit;

// The base of the last pages of the create-key wizards: a read-only summary, which the
// concrete page writes each time it is entered, of the key exactly as its wizard will build it
// and of the users who will receive it. The summary can be neither selected nor copied; the page
// never blocks Finish, and going back leaves it as it was.
class CreateKeyConfirmationWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateKeyConfirmationWizardPage)

public:
    ~CreateKeyConfirmationWizardPage() override;

    void cleanupPage() override;

protected:
    // Title and subtitle are the concrete page's own texts.
    CreateKeyConfirmationWizardPage(QWizard* wizard, const QString& title, const QString& subTitle);

    void setSummary(const QString& html);

private:
    QTextEdit* m_textEdit;
};
