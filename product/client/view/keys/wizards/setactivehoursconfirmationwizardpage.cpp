#include "setactivehoursconfirmationwizardpage.h"

#include "setactivehourswizard.h"

#include "client/view/keys/keypropertyvalues.h"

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
            textEdit()->setHtml(tr("RestrictedHours")
                                    .arg(object, user, start, end,
                                        field(QStringLiteral("region")).toString().toHtmlEscaped()));
        } else {
            textEdit()->setHtml(tr("NoActiveHoursWindow").arg(object, user, start, end));
        }
    } else {
        textEdit()->setHtml(tr("NoRestrictedHours").arg(escapedObjectName(), escapedUserName()));
    }
}

bool SetActiveHoursConfirmationWizardPage::isComplete() const
{
    if (!field(QStringLiteral("restrictedHours")).toBool())
        return true;
    return keypropertyvalues::formsWindow(
               field(QStringLiteral("fromTime")).toTime(), field(QStringLiteral("toTime")).toTime())
        && !field(QStringLiteral("region")).toString().isEmpty();
}
