#pragma once

#include "setpropertywizardtraits.h"

#include <QString>
#include <QWizardPage>

class QTextEdit;
class QWizard;

// The base of the last pages of the set-property wizards: a title and a subtitle as the traits
// give, the checkered flag, and a read-only text. The concrete page writes its sentence there
// each time it is entered (initializePage()) and decides whether Finish is allowed
// (isComplete()): both differ with each property. Going back from the page changes nothing.
class SetPropertyConfirmationWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetPropertyConfirmationWizardPage)

public:
    ~SetPropertyConfirmationWizardPage() override;

    void cleanupPage() override;

protected:
    // The wizard is also the page's parent.
    SetPropertyConfirmationWizardPage(const SetPropertyWizardTraits& traits, const QString& objectName,
        const QString& userName, QWizard* wizard);

    // The names as they go into the sentences, which are markup: escaped, so that they show as typed.
    QString escapedObjectName() const { return m_objectName.toHtmlEscaped(); }
    QString escapedUserName() const { return m_userName.toHtmlEscaped(); }
    QTextEdit* textEdit() const { return m_textEdit; }

private:
    QString m_objectName;
    QString m_userName;
    QWizard* m_wizard;
    QTextEdit* m_textEdit;
};
