#pragma once

#include "client/view/keys/keypropertyvalues.h"
#include "readonlytext_p.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"

#include <QPixmap>
#include <QTextEdit>
#include <QTime>
#include <QWizard>
#include <QWizardPage>

// The base of the last pages of the create-key wizards: a read-only summary, which the concrete
// page writes each time it is entered, of the key exactly as its wizard will build it and of the
// users who will receive it. The summary can be neither selected nor copied; the page blocks Finish
// only for restricted hours that form no window and for an expiration day that cannot be stored,
// and going back leaves it as it was.
class CreateKeyConfirmationWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CreateKeyConfirmationWizardPage)

public:
    ~CreateKeyConfirmationWizardPage() override = default;

    void cleanupPage() override { }

    // Finish stays disabled while restricted hours form no window, for the key would otherwise be
    // created open at every hour, and while the expiration day cannot be stored.
    bool isComplete() const override
    {
        const bool restricted = field(QStringLiteral("restrictedHours")).toBool();
        const keypropertyvalues::ActiveHours hours
            = keypropertyvalues::activeHours(restricted, field(QStringLiteral("fromTime")).toTime(),
                field(QStringLiteral("toTime")).toTime(), field(QStringLiteral("region")).toString());
        return (!restricted || hours.restricted)
            && !keypropertyvalues::expirationDate(
                field(QStringLiteral("expirationDateCalendar")).toDate(), hours.region)
                    .empty();
    }

protected:
    // Title and subtitle are the concrete page's own texts.
    CreateKeyConfirmationWizardPage(QWizard* wizard, const QString& title, const QString& subTitle)
        : QWizardPage(wizard)
        , m_textEdit(keywizards::addReadOnlyText(this, Linguist::tr("SummaryName")))
    {
        setTitle(title);
        setSubTitle(subTitle);
        setPixmap(
            QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/signal_flag_checkered.png")));
    }

    void setSummary(const QString& html) { m_textEdit->setHtml(html); }

private:
    QTextEdit* m_textEdit;
};
