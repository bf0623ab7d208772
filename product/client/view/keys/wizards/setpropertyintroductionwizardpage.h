#pragma once

#include "setpropertywizardtraits.h"

#include <QString>
#include <QWizardPage>

class QTextEdit;

// The base of the first pages of the set-property wizards: a title, a subtitle, the wizard's
// picture and a sentence that names the key's holder and its object, all as the traits give.
class SetPropertyIntroductionWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetPropertyIntroductionWizardPage)

public:
    ~SetPropertyIntroductionWizardPage() override;

protected:
    SetPropertyIntroductionWizardPage(const SetPropertyWizardTraits& traits, const QString& objectName,
        const QString& userName, QWidget* parent);

private:
    QString m_objectName;
    QString m_userName;
    QTextEdit* m_textEdit;
};
