#pragma once

#include "setpropertywizard.h"

#include <QString>
#include <string>

class SetRevisionIntroductionWizardPage;
class SelectRevisionWizardPage;
class SetRevisionConfirmationWizardPage;

// The wizard in which an owner binds a document key to a revision of its document from a keyring window:
// an introduction, the property page and a confirmation. It hands the choice out through its
// accessors, read after modal::exec() returned Accepted; the keyring window writes and saves the key.
class SetRevisionWizard : public SetPropertyWizard
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SetRevisionWizard)

public:
    SetRevisionWizard(const QString& objectName, const QString& userName, QWidget* parent, int documentId);
    ~SetRevisionWizard() override;

    bool currentRevision() const;
    // The selected revision as the list shows it, and its start as the server sent it (UTF-8).
    std::string revisionDateTime() const;
    std::string revisionSysStart() const;

    SetRevisionIntroductionWizardPage* getSetRevisionIntroductionWizardPage() const
    {
        return m_introductionPage;
    }
    SelectRevisionWizardPage* getSelectRevisionWizardPage() const { return m_propertyPage; }
    SetRevisionConfirmationWizardPage* getSetRevisionConfirmationWizardPage() const
    {
        return m_confirmationPage;
    }

private:
    SetRevisionIntroductionWizardPage* m_introductionPage;
    SelectRevisionWizardPage* m_propertyPage;
    SetRevisionConfirmationWizardPage* m_confirmationPage;
};
