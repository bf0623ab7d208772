/*
 * Builds a wizard page from a list of permissions: one check box per entry, in list order, with
 * the entry's field name serving both as wizard field and as object name, so checkBox() finds the
 * widget under the name the wizard reads.
 */
#include "selectkeypermissionswizardpage.h"

#include <QCheckBox>
#include <QPixmap>
#include <QVBoxLayout>

SelectKeyPermissionsWizardPage::SelectKeyPermissionsWizardPage(QWidget* parent, const QString& title,
    const QString& subTitle, std::initializer_list<Permission> permissions)
    : QWizardPage(parent)
{
    setTitle(title);
    setSubTitle(subTitle);
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/checkbox.png")));
    auto* layout = new QVBoxLayout(this);
    for (const Permission& permission : permissions) {
        auto* box = new QCheckBox(permission.text, this);
        box->setObjectName(QLatin1String(permission.field));
        box->setChecked(permission.checked);
        registerField(QLatin1String(permission.field), box);
        layout->addWidget(box);
    }
}

SelectKeyPermissionsWizardPage::~SelectKeyPermissionsWizardPage() = default;

// QWizardPage's own version would put the fields back to their initial values on Back.
void SelectKeyPermissionsWizardPage::cleanupPage()
{ }

QCheckBox* SelectKeyPermissionsWizardPage::checkBox(const char* field) const
{
    // Null when no direct child of the page is a check box of that name.
    return findChild<QCheckBox*>(QLatin1String(field), Qt::FindDirectChildrenOnly);
}
