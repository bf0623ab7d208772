#include "setrevisionwizard.h"

#include "client/view/keys/pages/selectrevisionwizardpage.h"
#include "setrevisionconfirmationwizardpage.h"
#include "setrevisionintroductionwizardpage.h"

#include <QIcon>

SetRevisionWizard::SetRevisionWizard(
    const QString& objectName, const QString& userName, QWidget* parent, int documentId)
    : QWizard(parent)
    , m_objectName(objectName)
    , m_userName(userName)
    , m_introductionPage(new SetRevisionIntroductionWizardPage(objectName, userName, this))
    , m_propertyPage(new SelectRevisionWizardPage(this, documentId))
    , m_confirmationPage(new SetRevisionConfirmationWizardPage(objectName, userName, this))
{
    setWindowTitle(tr("SetRevisionWizardTitle"));
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/document_empty_clock_back.png")));
    setMinimumWidth(640);
    setMinimumHeight(480);
    setWizardStyle(QWizard::ModernStyle);
    addPage(m_introductionPage);
    addPage(m_propertyPage);
    addPage(m_confirmationPage);
}

SetRevisionWizard::~SetRevisionWizard() = default;

bool SetRevisionWizard::currentRevision() const
{
    return field(QStringLiteral("currentRevision")).toBool();
}

std::string SetRevisionWizard::revisionDateTime() const
{
    return field(QStringLiteral("revisionDateTime")).toString().toUtf8().toStdString();
}

std::string SetRevisionWizard::revisionSysStart() const
{
    return field(QStringLiteral("revisionSysStart")).toString().toUtf8().toStdString();
}
