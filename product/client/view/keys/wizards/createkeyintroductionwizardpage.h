#pragma once

#include <QWizardPage>

// The base of the first pages of the create-key wizards, which say what the wizard does: a
// title, a subtitle and a picture, no widgets and no fields.
class CreateKeyIntroductionWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateKeyIntroductionWizardPage)

public:
    ~CreateKeyIntroductionWizardPage() override;

protected:
    // Title and subtitle are the concrete page's own texts; the watermark is a picture under
    // :icons/256x256/.
    CreateKeyIntroductionWizardPage(
        QWidget* parent, const QString& title, const QString& subTitle, const char* watermark);
};
