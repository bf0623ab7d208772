/*
 * Writes the closing sentence of the expiration wizard from the chosen day and the key's region.
 * initializePage() composes it anew each time the page is entered, so a day changed after going
 * back is picked up, and isComplete() allows Finish for a valid day.
 */
#include "setexpirationdateconfirmationwizardpage.h"

#include "setexpirationdatewizard.h"

#include "client/view/keys/keypropertyvalues.h"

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
    // Days are counted on the key's clock, which the sentence names for a key with a region.
    const auto* owner = qobject_cast<const SetExpirationDateWizard*>(wizard());
    const QString region = owner ? owner->region() : QString();
    const QDate day = field(QStringLiteral("expirationDateCalendar")).toDate();
    // Calendar days are counted, not spans of 24 hours: if today is May 30 on the key's clock, May
    // 30 gives 0, May 31 gives 1 and June 1 gives 2, which takes the general text with the number.
    const qint64 days = keypropertyvalues::today(region.toStdString()).daysTo(day);
    // The locale is fixed to English, so the names of days and months do not follow the system's
    // language.
    const QString date = QLocale(QLocale::English).toString(day, QStringLiteral("dddd, MMMM d, yyyy"));
    QString text;
    if (days == 0)
        text = tr("Translation0").arg(date);
    else if (days == 1)
        text = tr("Translation1").arg(date);
    else
        text = tr("TranslationN").arg(date, QString::number(days));
    if (!region.isEmpty())
        text += tr("KeyClock").arg(region.toHtmlEscaped());
    textEdit()->setText(text);
}

bool SetExpirationDateConfirmationWizardPage::isComplete() const
{
    return field(QStringLiteral("expirationDateCalendar")).toDate().isValid();
}
