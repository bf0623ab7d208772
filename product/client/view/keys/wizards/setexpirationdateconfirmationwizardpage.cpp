#include "setexpirationdateconfirmationwizardpage.h"

#include "setexpirationdatewizard.h"

#include <QDate>
#include <QLocale>
#include <QTextEdit>

SetExpirationDateConfirmationWizardPage::SetExpirationDateConfirmationWizardPage(
    const QString& objectName, const QString& userName, SetExpirationDateWizard* wizard)
    : SetPropertyConfirmationWizardPage(setpropertywizards::expirationDate, objectName, userName, wizard)
{ }

SetExpirationDateConfirmationWizardPage::~SetExpirationDateConfirmationWizardPage() = default;

void SetExpirationDateConfirmationWizardPage::initializePage()
{
    const QDate day = field(QStringLiteral("expirationDateCalendar")).toDate();
    const qint64 days = QDate::currentDate().daysTo(day);
    const QString date = QLocale(QLocale::English).toString(day, QStringLiteral("dddd, MMMM d, yyyy"));
    if (days == 0)
        textEdit()->setText(tr("Translation0").arg(date));
    else if (days == 1)
        textEdit()->setText(tr("Translation1").arg(date));
    else
        textEdit()->setText(tr("TranslationN").arg(date, QString::number(days)));
}

bool SetExpirationDateConfirmationWizardPage::isComplete() const
{
    return field(QStringLiteral("expirationDateCalendar")).toDate().isValid();
}
