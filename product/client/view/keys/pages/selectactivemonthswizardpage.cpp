/*
 * Builds twelve check boxes from one table and registers each as a wizard field inside a checkable
 * group box. Toggling the group box runs toggleCheckBoxes, which gives every month the group's
 * state; changing a single month leaves the group box as it is.
 */
#include "selectactivemonthswizardpage.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

struct Month
{
    const char* text;
    // Serves both as the wizard field's name and as the check box's object name, so a change here
    // must reach whoever reads the field.
    const char* field;
};

const Month Months[] = {
    {"January", "january"},
    {"February", "february"},
    {"March", "march"},
    {"April", "april"},
    {"May", "may"},
    {"June", "june"},
    {"July", "july"},
    {"August", "august"},
    {"September", "september"},
    {"October", "october"},
    {"November", "november"},
    {"December", "december"},
};

} // namespace

SelectActiveMonthsWizardPage::SelectActiveMonthsWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_groupBox(new QGroupBox(tr("ActiveMonths"), this))
{
    setTitle(tr("SelectActiveMonthsWizardPageTitle"));
    setSubTitle(tr("SelectActiveMonthsWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/calendar.png")));

    m_groupBox->setObjectName(QStringLiteral("activeMonthsGroupBox"));
    m_groupBox->setCheckable(true);
    m_groupBox->setChecked(false);
    auto* groupLayout = new QVBoxLayout(m_groupBox);
    for (const Month& month : Months) {
        auto* checkBox = new QCheckBox(Linguist::tr(month.text), m_groupBox);
        checkBox->setObjectName(QLatin1String(month.field));
        registerField(QLatin1String(month.field), checkBox);
        groupLayout->addWidget(checkBox);
        m_checkBoxes << checkBox;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_groupBox);
    connect(m_groupBox, &QGroupBox::toggled, this, &SelectActiveMonthsWizardPage::toggleCheckBoxes);
    // The group box was unchecked before the connection, so this counts as a change: toggled fires
    // and the slot checks all twelve months.
    m_groupBox->setChecked(true);
}

SelectActiveMonthsWizardPage::~SelectActiveMonthsWizardPage() = default;

// Left empty because QWizardPage's own version would reset the fields on Back; this way the chosen
// months stay.
void SelectActiveMonthsWizardPage::cleanupPage()
{ }

void SelectActiveMonthsWizardPage::toggleCheckBoxes(bool state)
{
    for (QCheckBox* checkBox : m_checkBoxes)
        checkBox->setChecked(state);
}
