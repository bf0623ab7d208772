/*
 * Builds the pages of the revision wizard and reads the selected revision back from their fields
 * on each call, as a flag and two UTF-8 strings.
 */
#include "setrevisionwizard.h"

#include "client/view/keys/pages/selectrevisionwizardpage.h"
#include "setrevisionconfirmationwizardpage.h"
#include "setrevisionintroductionwizardpage.h"

// Only the property page receives documentId; the other two work with the names and the fields.
SetRevisionWizard::SetRevisionWizard(
    const QString& objectName, const QString& userName, QWidget* parent, int documentId)
    : SetPropertyWizard(setpropertywizards::revision, objectName, userName, parent)
    , m_introductionPage(new SetRevisionIntroductionWizardPage(objectName, userName, this))
    , m_propertyPage(new SelectRevisionWizardPage(this, documentId))
    , m_confirmationPage(new SetRevisionConfirmationWizardPage(objectName, userName, this))
{
    addPages(m_introductionPage, m_propertyPage, m_confirmationPage);
}

SetRevisionWizard::~SetRevisionWizard() = default;

bool SetRevisionWizard::currentRevision() const
{
    return field(QStringLiteral("currentRevision")).toBool();
}

std::string SetRevisionWizard::revisionDateTime() const
{
    return utf8Field("revisionDateTime");
}

// Can be empty after Finish when currentRevision() is true, since the confirmation page then asks
// for no start. Callers check that flag first.
std::string SetRevisionWizard::revisionSysStart() const
{
    return utf8Field("revisionSysStart");
}
