/*
 * Holds what the concrete key wizards share: the property pages, the look, the page order, and the
 * region and creation date of new keys. The constructor only creates the shared pages; they join
 * the wizard when the derived constructor calls addPages(), once its own pages exist. The hours
 * page then affects the expiration page: on entry to the latter, initializePage() hands it the
 * region that keyRegion() derives from the hours fields.
 */
#include "createkeywizard.h"

#include "client/view/keys/keypropertyvalues.h"
#include "client/view/keys/pages/selectactivedayswizardpage.h"
#include "client/view/keys/pages/selectactivehourswizardpage.h"
#include "client/view/keys/pages/selectactivemonthswizardpage.h"
#include "client/view/keys/pages/selectactivestatuswizardpage.h"
#include "client/view/keys/pages/selectexpirationdatewizardpage.h"
#include "client/view/keys/pages/selectpasscodewizardpage.h"
#include "client/view/keys/pages/selectsessiondurationwizardpage.h"

#include "database/lib/dbtimestamp.h"
#include "gui/itemicons.h"

#include <QIcon>

#include <boost/date_time/posix_time/posix_time_types.hpp>

CreateKeyWizard::CreateKeyWizard(int objectId, const QString& objectName, QWidget* parent)
    : QWizard(parent)
    , m_objectId(objectId)
    , m_objectName(objectName)
    , m_activeStatusPage(new SelectActiveStatusWizardPage(this))
    , m_activeMonthsPage(new SelectActiveMonthsWizardPage(this))
    , m_activeDaysPage(new SelectActiveDaysWizardPage(this))
    , m_activeHoursPage(new SelectActiveHoursWizardPage(this))
    , m_sessionDurationPage(new SelectSessionDurationWizardPage(this))
    , m_expirationDatePage(new SelectExpirationDateWizardPage(this))
    , m_passcodePage(new SelectPasscodeWizardPage(this))
{ }

CreateKeyWizard::~CreateKeyWizard() = default;

void CreateKeyWizard::addPages(const QString& title, const char* icon,
    std::initializer_list<QWizardPage*> firstPages, QWizardPage* userPage, QWizardPage* confirmationPage)
{
    setWindowTitle(title);
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/") + QLatin1String(icon)));
    setMinimumWidth(800);
    setMinimumHeight(600);
    setWizardStyle(QWizard::ModernStyle);
    for (QWizardPage* page : firstPages)
        addPage(page);
    // addPage() hands out rising ids and QWizard by default goes through them in that order, so
    // this list is the order the user sees. The hours page must stay ahead of the expiration page,
    // whose region depends on the hours.
    for (QWizardPage* page : std::initializer_list<QWizardPage*> {m_activeStatusPage, m_activeMonthsPage,
             m_activeDaysPage, m_activeHoursPage, m_sessionDurationPage, m_expirationDatePage, m_passcodePage,
             userPage, confirmationPage})
        addPage(page);
}

std::string CreateKeyWizard::creationDate()
{
    // The clock is read at each call, so keys that are to share a date must take it from a single
    // call.
    return DbTimestamp(boost::posix_time::microsec_clock::universal_time()).toDbString();
}

QString CreateKeyWizard::keyRegion() const
{
    // The confirmation page's isComplete() makes the same call on the same fields, so both judge
    // the hours alike.
    const keypropertyvalues::ActiveHours hours = keypropertyvalues::activeHours(
        field(QStringLiteral("restrictedHours")).toBool(), field(QStringLiteral("fromTime")).toTime(),
        field(QStringLiteral("toTime")).toTime(), field(QStringLiteral("region")).toString());
    return QString::fromStdString(hours.region);
}

void CreateKeyWizard::initializePage(int id)
{
    // The region is set before the base call, because that call runs the page's own
    // initializePage(), which must already find it.
    if (page(id) == m_expirationDatePage)
        m_expirationDatePage->setRegion(keyRegion());
    QWizard::initializePage(id);
}

void CreateKeyWizard::accept()
{
    // Only closes the wizard with the result Accepted; no key is built here.
    QDialog::accept();
}
