#pragma once

#include <QWizardPage>

class QTextEdit;

// The last page of the restore-document wizard: what will be restored, and where.
class RestoreDocumentConfirmationWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RestoreDocumentConfirmationWizardPage)

public:
    explicit RestoreDocumentConfirmationWizardPage(QWidget* parent);
    ~RestoreDocumentConfirmationWizardPage() override;

    void initializePage() override;
    bool validatePage() override;

private:
    QTextEdit* m_textEdit;
};
