#include "setactivehoursconfirmationwizardpage.h"

#include "setactivehourswizard.h"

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
        // Equal or reversed ends leave no hour in which the key could be used: the page says so
        // instead of promising hours that would not be saved.
        const QString object = escapedObjectName();
        const QString user = escapedUserName();
        const QString start = from.toString(QStringLiteral("h:mm AP"));
        const QString end = to.toString(QStringLiteral("h:mm AP"));
        if (from < to) {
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
    const QTime from = field(QStringLiteral("fromTime")).toTime();
    const QTime to = field(QStringLiteral("toTime")).toTime();
    return from.isValid() && to.isValid() && from < to
        && !field(QStringLiteral("region")).toString().isEmpty();
}
