/*
 * Turns the fields of the revision wizard into the closing sentence and allows Finish once a
 * choice is made. Both methods test currentRevision first, so a date left over from an earlier
 * selection has no effect while it is set.
 */
#include "setrevisionconfirmationwizardpage.h"

#include "setrevisionwizard.h"

#include <QDateTime>
#include <QTextEdit>

SetRevisionConfirmationWizardPage::SetRevisionConfirmationWizardPage(
    const QString& objectName, const QString& userName, SetRevisionWizard* wizard)
    : SetPropertyConfirmationWizardPage(setpropertywizards::revision, objectName, userName, wizard)
{ }

SetRevisionConfirmationWizardPage::~SetRevisionConfirmationWizardPage() = default;

void SetRevisionConfirmationWizardPage::initializePage()
{
    if (field(QStringLiteral("currentRevision")).toBool()) {
        textEdit()->setHtml(tr("CurrentRevision"));
        return;
    }
    // The text is parsed and written back in the same pattern. Text that does not fit it gives an
    // invalid date, which formats as an empty string.
    const QDateTime dateTime = QDateTime::fromString(
        field(QStringLiteral("revisionDateTime")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The keyring turns Update off with a previous revision: the owner learns it before Finish.
    textEdit()->setHtml(tr("PreviousRevision").arg(dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
        + QStringLiteral("<br /><br />") + tr("PreviousRevisionNoUpdate"));
}

// Tests the revision's start and not the date shown in the sentence, so a displayed date alone
// does not allow Finish.
bool SetRevisionConfirmationWizardPage::isComplete() const
{
    return field(QStringLiteral("currentRevision")).toBool()
        || !field(QStringLiteral("revisionSysStart")).toString().isEmpty();
}
