#include "createfolderkeyconfirmationwizardpage.h"

#include "createfolderkeywizard.h"
#include "client/view/keys/keysummary_p.h"
#include "client/view/keys/pages/selectfolderkeyuserwizardpage.h"

#include "core/proxy/folderkeyreader.h"

CreateFolderKeyConfirmationWizardPage::CreateFolderKeyConfirmationWizardPage(CreateFolderKeyWizard* wizard)
    : CreateKeyConfirmationWizardPage(wizard, tr("CreateFolderKeyConfirmationWizardPageTitle"),
        tr("CreateFolderKeyConfirmationWizardPageSubTitle"))
    , m_wizard(wizard)
{ }

CreateFolderKeyConfirmationWizardPage::~CreateFolderKeyConfirmationWizardPage() = default;

// A folder key has no revision row; its permission list is made of the page's own list items
// and fills %1 of a text that carries the list brackets itself.
void CreateFolderKeyConfirmationWizardPage::initializePage()
{
    const qelt::data::FolderKey key = m_wizard->folderKey();
    const FolderKeyReader reader(key);
    QString html;

    const bool view = reader.permission(FolderKeyProxy::PermissionView);
    const bool search = reader.permission(FolderKeyProxy::PermissionSearch);
    if (view || search) {
        QString list;
        if (view)
            list += tr("TranslationC");
        if (search)
            list += tr("TranslationX");
        html += tr("TranslationB").arg(list);
    } else {
        html += tr("TranslationA");
    }

    html += keysummary::rows<FolderKeyReader, FolderKeyProxy>(reader, *m_wizard,
        m_wizard->getSelectFolderKeyUserWizardPage()->selectedItems(),
        [this](const char* text) { return tr(text); });
    setSummary(html);
}
