#include "selectdocumentkeypermissionswizardpage.h"

#include "gui/linguist.h"

#include <QCheckBox>
#include <QPixmap>
#include <QVBoxLayout>
#include <QVariant>

namespace {

struct Permission
{
    const char* text;
    const char* field;
    bool checked;
};

const Permission Permissions[] = {
    {"PermissionViewDocumentContents", "permissionViewDocumentContents", true},
    {"PermissionUpdateDocument", "permissionUpdateDocument", false},
    {"PermissionCopyDocumentContentsFromClipboard", "permissionCopyDocumentContentsFromClipboard", false},
    {"PermissionCopyDocumentContentsToClipboard", "permissionCopyDocumentContentsToClipboard", false},
    {"PermissionExportDocumentContentsToTextFile", "permissionExportDocumentContentsToTextFile", false},
    {"PermissionExportDocumentContentsToPdfFile", "permissionExportDocumentContentsToPdfFile", false},
    {"PermissionPrintDocumentContents", "permissionPrintDocumentContents", false},
    {"PermissionSearchDocumentContents", "permissionSearchDocumentContents", true},
};

} // namespace

SelectDocumentKeyPermissionsWizardPage::SelectDocumentKeyPermissionsWizardPage(QWidget* parent)
    : QWizardPage(parent)
{
    setTitle(tr("SelectDocumentKeyPermissionsWizardPageTitle"));
    setSubTitle(tr("SelectDocumentKeyPermissionsWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/checkbox.png")));
    auto* layout = new QVBoxLayout(this);
    for (const Permission& permission : Permissions) {
        auto* checkBox = new QCheckBox(Linguist::tr(permission.text), this);
        checkBox->setObjectName(QLatin1String(permission.field));
        checkBox->setChecked(permission.checked);
        registerField(QLatin1String(permission.field), checkBox);
        layout->addWidget(checkBox);
        if (qstrcmp(permission.field, "permissionUpdateDocument") == 0)
            m_updateCheckBox = checkBox;
    }
}

SelectDocumentKeyPermissionsWizardPage::~SelectDocumentKeyPermissionsWizardPage() = default;

void SelectDocumentKeyPermissionsWizardPage::initializePage()
{
    if (field(QStringLiteral("currentRevision")).toBool())
        return;
    m_updateCheckBox->setChecked(false);
    m_updateCheckBox->setEnabled(false);
}

void SelectDocumentKeyPermissionsWizardPage::cleanupPage()
{
    m_updateCheckBox->setChecked(false);
    m_updateCheckBox->setEnabled(true);
}
