#include "setactivehoursconfirmationwizardpage.h"

#include "setactivehourswizard.h"

#include "client/view/keys/keypropertyvalues.h"

#include <QDate>
#include <QLocale>
#include <QTextEdit>
#include <QTime>

SetActiveHoursConfirmationWizardPage::SetActiveHoursConfirmationWizardPage(
    const QString& objectName, const QString& userName, SetActiveHoursWizard* wizard)
    : SetPropertyConfirmationWizardPage(setpropertywizards::activeHours, objectName, userName, wizard)
{ }

SetActiveHoursConfirmationWizardPage::~SetActiveHoursConfirmationWizardPage() = default;

void SetActiveHoursConfirmationWizardPage::initializePage()
{
    const bool restricted = field(QStringLiteral("restrictedHours")).toBool();
    const QTime from = field(QStringLiteral("fromTime")).toTime();
    const QTime to = field(QStringLiteral("toTime")).toTime();
    QString html;
    if (restricted && from.isValid() && to.isValid()) {
        // Equal or reversed ends leave no hour in which the key could be used (an end of 00:00
        // after a later start is the end of the day): the page says so instead of promising
        // hours that would not be saved.
        const QString object = escapedObjectName();
        const QString user = escapedUserName();
        const QString start = from.toString(QStringLiteral("h:mm AP"));
        const QString end = to.toString(QStringLiteral("h:mm AP"));
        if (keypropertyvalues::formsWindow(from, to)) {
            // The hours are named with the zone they are read in.
            html = tr("RestrictedHours")
                       .arg(object, user, start, end,
                           field(QStringLiteral("region")).toString().toHtmlEscaped());
        } else {
            html = tr("NoActiveHoursWindow").arg(object, user, start, end);
        }
    } else {
        html = tr("NoRestrictedHours").arg(escapedObjectName(), escapedUserName());
    }
    // A key whose region changes keeps its expiration day, from then on read on the new region's
    // clock: the page names the day and the clock.
    const auto* owner = qobject_cast<const SetActiveHoursWizard*>(wizard());
    if (owner && owner->expirationDay().isValid() && isComplete()
        && owner->keyRegion() != owner->currentRegion()) {
        const QString region = owner->keyRegion();
        const QString day = QLocale(QLocale::English)
                                .toString(owner->expirationDay(), QStringLiteral("dddd, MMMM d, yyyy"));
        html += QStringLiteral("<br />")
            + (region.isEmpty() ? tr("ExpirationDayKeptOnThisComputer").arg(day)
                                : tr("ExpirationDayKept").arg(day, region.toHtmlEscaped()));
    }
    textEdit()->setHtml(html);
}

bool SetActiveHoursConfirmationWizardPage::isComplete() const
{
    if (!field(QStringLiteral("restrictedHours")).toBool())
        return true;
    return keypropertyvalues::formsWindow(
               field(QStringLiteral("fromTime")).toTime(), field(QStringLiteral("toTime")).toTime())
        && !field(QStringLiteral("region")).toString().isEmpty();
}
