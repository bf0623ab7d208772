/*
 * Lets the user choose weekdays for a key, all seven checked at first. Toggling the group box
 * overwrites every day, while changing one day leaves the group box as it is. The wizard reads
 * each choice through a field.
 */
#include "selectactivedayswizardpage.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

struct Day
{
    const char* text;
    const char* field;
};

// Field names must match those writeActive reads: "monday" sets active bit 14.
const Day Days[] = {
    {"Monday", "monday"},
    {"Tuesday", "tuesday"},
    {"Wednesday", "wednesday"},
    {"Thursday", "thursday"},
    {"Friday", "friday"},
    {"Saturday", "saturday"},
    {"Sunday", "sunday"},
};

} // namespace

SelectActiveDaysWizardPage::SelectActiveDaysWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_groupBox(new QGroupBox(tr("ActiveDays"), this))
{
    setTitle(tr("SelectActiveDaysWizardPageTitle"));
    setSubTitle(tr("SelectActiveDaysWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/calendar_7.png")));

    m_groupBox->setObjectName(QStringLiteral("activeDaysGroupBox"));
    m_groupBox->setCheckable(true);
    // Checkable turns the box on; cleared here so that setChecked(true) after the connect is a
    // change and emits toggled, which checks the days.
    m_groupBox->setChecked(false);
    auto* groupLayout = new QVBoxLayout(m_groupBox);
    for (const Day& day : Days) {
        auto* checkBox = new QCheckBox(Linguist::tr(day.text), m_groupBox);
        checkBox->setObjectName(QLatin1String(day.field));
        registerField(QLatin1String(day.field), checkBox);
        groupLayout->addWidget(checkBox);
        m_checkBoxes << checkBox;
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_groupBox);
    connect(m_groupBox, &QGroupBox::toggled, this, &SelectActiveDaysWizardPage::toggleCheckBoxes);
    m_groupBox->setChecked(true);
}

SelectActiveDaysWizardPage::~SelectActiveDaysWizardPage() = default;

// The base class would reset the fields to their initial values on Back; doing nothing keeps the
// chosen days.
void SelectActiveDaysWizardPage::cleanupPage()
{ }

void SelectActiveDaysWizardPage::toggleCheckBoxes(bool state)
{
    for (QCheckBox* checkBox : m_checkBoxes)
        checkBox->setChecked(state);
}
