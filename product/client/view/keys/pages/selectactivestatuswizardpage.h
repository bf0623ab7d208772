#pragma once

#include <QWizardPage>

class QCheckBox;

// The key wizards' page on which the owner switches a new key on or off (field "active"). Its
// logo shows whether the key will be active.
class SelectActiveStatusWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectActiveStatusWizardPage)

public:
    explicit SelectActiveStatusWizardPage(QWidget* parent);
    ~SelectActiveStatusWizardPage() override;

    void cleanupPage() override;

public slots:
    void toggleActiveStatus(int state);

private:
    QCheckBox* m_activeStatusCheckBox;
};
