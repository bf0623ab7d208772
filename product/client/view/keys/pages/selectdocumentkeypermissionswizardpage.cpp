/*
 * Hands the shared permissions page a table of eight permissions and keeps a pointer to the box
 * for Update, looked up by the same name the table gives it. On entry initializePage may switch
 * that box off, and on Back cleanupPage undoes this, so each visit starts from an enabled box.
 */
#include "selectdocumentkeypermissionswizardpage.h"

#include "gui/linguist.h"

#include <QCheckBox>
#include <QVariant>

// The permission texts come from the shared context, as on the confirmation page.
SelectDocumentKeyPermissionsWizardPage::SelectDocumentKeyPermissionsWizardPage(QWidget* parent)
    : SelectKeyPermissionsWizardPage(parent, tr("SelectDocumentKeyPermissionsWizardPageTitle"),
        tr("SelectDocumentKeyPermissionsWizardPageSubTitle"),
        {
            {Linguist::tr("PermissionViewDocumentContents"), "permissionViewDocumentContents", true},
            {Linguist::tr("PermissionUpdateDocument"), "permissionUpdateDocument", false},
            {Linguist::tr("PermissionCopyDocumentContentsFromClipboard"),
                "permissionCopyDocumentContentsFromClipboard", false},
            {Linguist::tr("PermissionCopyDocumentContentsToClipboard"),
                "permissionCopyDocumentContentsToClipboard", false},
            {Linguist::tr("PermissionExportDocumentContentsToTextFile"),
                "permissionExportDocumentContentsToTextFile", false},
            {Linguist::tr("PermissionExportDocumentContentsToPdfFile"),
                "permissionExportDocumentContentsToPdfFile", false},
            {Linguist::tr("PermissionPrintDocumentContents"), "permissionPrintDocumentContents", false},
            {Linguist::tr("PermissionSearchDocumentContents"), "permissionSearchDocumentContents", true},
        })
    , m_updateCheckBox(checkBox("permissionUpdateDocument"))
{ }

SelectDocumentKeyPermissionsWizardPage::~SelectDocumentKeyPermissionsWizardPage() = default;

// Reads a field that another page must have registered; an unknown field would read as false and
// block Update.
void SelectDocumentKeyPermissionsWizardPage::initializePage()
{
    if (field(QStringLiteral("currentRevision")).toBool())
        return;
    // Disabling alone would keep a check mark, and the field would still grant Update.
    m_updateCheckBox->setChecked(false);
    m_updateCheckBox->setEnabled(false);
}

// Enabling here is needed since initializePage returns early for the current revision and would
// leave a box disabled by an earlier visit as it was.
void SelectDocumentKeyPermissionsWizardPage::cleanupPage()
{
    m_updateCheckBox->setChecked(false);
    m_updateCheckBox->setEnabled(true);
}
