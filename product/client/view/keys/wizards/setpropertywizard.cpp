/*
 * Holds the table of texts and icons for the set-property wizards and the window they share. A
 * concrete wizard passes its entry to the constructor here, creates its pages with the same entry
 * and then calls addPages(). After the dialog closes, its accessors read the fields, through
 * utf8Field() where a std::string is wanted.
 */
#include "setpropertywizard.h"

#include "gui/itemicons.h"

#include <QCoreApplication>
#include <QIcon>
#include <QWizardPage>

#include <string>

namespace setpropertywizards {

// Each entry: the wizard, its introduction page, its confirmation page.
// clang-format off
const SetPropertyWizardTraits activeHours = {
    "SetActiveHoursWizard", "SetActiveHoursWizardTitle", "clock.png",
    "SetActiveHoursIntroductionWizardPage", "SetActiveHoursIntroductionWizardPageTitle",
        "SetActiveHoursIntroductionWizardPageSubTitle", "Text", false,
    "SetActiveHoursConfirmationWizardPage", "SetActiveHoursConfirmationWizardPageTitle",
        "SetActiveHoursConfirmationWizardPageSubTitle"};

// The entries can be used from other files because the included header declares them extern; a
// const at namespace scope would otherwise be local to this file.
const SetPropertyWizardTraits expirationDate = {
    "SetExpirationDateWizard", "SetExpirationDateWizardTitle", "hourglass.png",
    "SetExpirationDateIntroductionWizardPage", "SetExpirationDateIntroductionWizardPageTitle",
        "SetExpirationDateIntroductionWizardPageSubTitle", "Text", false,
    "SetExpirationDateConfirmationWizardPage", "SetExpirationDateConfirmationWizardPageTitle",
        "SetExpirationDateConfirmationWizardPageSubTitle"};

// The members are filled by position, so a string added or left out shifts all that follow. "Text"
// is looked up under the introduction page's context, which lets several wizards use the same key
// for different sentences.
const SetPropertyWizardTraits passcode = {
    "SetPasscodeWizard", "SetPasscodeWizardTitle", "lock3.png",
    "SetPasscodeIntroductionWizardPage", "SetPasscodeIntroductionWizardPageTitle",
        "SetPasscodeIntroductionWizardPageSubTitle", "Text", false,
    "SetPasscodeConfirmationWizardPage", "SetPasscodeConfirmationWizardPageTitle",
        "SetPasscodeConfirmationWizardPageSubTitle"};

// The revision's introduction alone has a text of its own, which names the document first.
const SetPropertyWizardTraits revision = {
    "SetRevisionWizard", "SetRevisionWizardTitle", "document_empty_clock_back.png",
    "SetRevisionIntroductionWizardPage", "SetRevisionIntroductionWizardPageTitle",
        "SetRevisionIntroductionWizardPageSubTitle", "SetRevisionIntroductionWizardPageText", true,
    "SetRevisionConfirmationWizardPage", "SetRevisionConfirmationWizardPageTitle",
        "SetRevisionConfirmationWizardPageSubTitle"};

const SetPropertyWizardTraits sessionDuration = {
    "SetSessionDurationWizard", "SetSessionDurationWizardTitle", "stopwatch.png",
    "SetSessionDurationIntroductionWizardPage", "SetSessionDurationIntroductionWizardPageTitle",
        "SetSessionDurationIntroductionWizardPageSubTitle", "Text", false,
    "SetSessionDurationConfirmationWizardPage", "SetSessionDurationConfirmationWizardPageTitle",
        "SetSessionDurationConfirmationWizardPageSubTitle"};
// clang-format on

} // namespace setpropertywizards

SetPropertyWizard::SetPropertyWizard(const SetPropertyWizardTraits& traits, const QString& objectName,
    const QString& userName, QWidget* parent)
    : QWizard(parent)
    , m_objectName(objectName)
    , m_userName(userName)
{
    setWindowTitle(QCoreApplication::translate(traits.wizardContext, traits.wizardTitle));
    // The traits give the bare file name: "lock3.png" becomes ":icons/32x32/lock3.png".
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/") + QLatin1String(traits.icon)));
    setMinimumWidth(640);
    setMinimumHeight(480);
    // Set explicitly because the default style depends on the platform, and the Aero and Mac
    // styles do not show the logo pixmap that the pages set.
    setWizardStyle(QWizard::ModernStyle);
}

SetPropertyWizard::~SetPropertyWizard() = default;

void SetPropertyWizard::addPages(QWizardPage* introduction, QWizardPage* property, QWizardPage* confirmation)
{
    // The default nextId() moves to the next higher id, so the order of these calls is the order
    // in which the user sees the pages.
    addPage(introduction);
    addPage(property);
    addPage(confirmation);
}

// The length of the result counts bytes, not characters: "é" gives two. An unknown field gives an
// empty string.
std::string SetPropertyWizard::utf8Field(const char* name) const
{
    return field(QLatin1String(name)).toString().toUtf8().toStdString();
}
