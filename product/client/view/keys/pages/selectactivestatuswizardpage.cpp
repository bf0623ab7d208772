/*
 * Ties one check box, the wizard field "active", to the page's logo: each change of its state runs
 * toggleActiveStatus, which picks the icon. The box ends up checked once the page is built.
 */
#include "selectactivestatuswizardpage.h"

#include "gui/itemicons.h"

#include <QCheckBox>
#include <QPixmap>
#include <QVBoxLayout>

SelectActiveStatusWizardPage::SelectActiveStatusWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_activeStatusCheckBox(new QCheckBox(tr("ActiveStatus"), this))
{
    setTitle(tr("SelectActiveStatusWizardPageTitle"));
    setSubTitle(tr("SelectActiveStatusWizardPageSubTitle"));
    m_activeStatusCheckBox->setObjectName(QStringLiteral("activeStatusCheckBox"));
    registerField(QStringLiteral("active"), m_activeStatusCheckBox);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_activeStatusCheckBox);
    // Checked after the connection, so the logo is set through the slot.
    m_activeStatusCheckBox->setChecked(false);
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/key_stop.png")));
    connect(m_activeStatusCheckBox, &QCheckBox::stateChanged, this,
        &SelectActiveStatusWizardPage::toggleActiveStatus);
    m_activeStatusCheckBox->setChecked(true);
}

SelectActiveStatusWizardPage::~SelectActiveStatusWizardPage() = default;

// Empty in place of the base version, which would reset the field, so the choice survives Back.
void SelectActiveStatusWizardPage::cleanupPage()
{ }

// The state is a Qt::CheckState: 0, unchecked, gives the stop icon, and 2, checked, gives the play
// icon.
void SelectActiveStatusWizardPage::toggleActiveStatus(int state)
{
    setPixmap(QWizard::LogoPixmap,
        itemicons::pixmap(state != 0 ? QStringLiteral(":icons/32x32/key_play.png")
                                     : QStringLiteral(":icons/32x32/key_stop.png")));
}
