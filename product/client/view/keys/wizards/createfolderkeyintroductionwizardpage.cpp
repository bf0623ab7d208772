/*
 * Gives the opening page of the folder-key wizard its translated texts and its watermark name; the
 * base class does the rest.
 */
#include "createfolderkeyintroductionwizardpage.h"

CreateFolderKeyIntroductionWizardPage::CreateFolderKeyIntroductionWizardPage(QWidget* parent)
    : CreateKeyIntroductionWizardPage(parent, tr("CreateFolderKeyIntroductionWizardPageTitle"),
        tr("CreateFolderKeyIntroductionWizardPageSubTitle"), "magic_wand_folder_key.png")
{ }

CreateFolderKeyIntroductionWizardPage::~CreateFolderKeyIntroductionWizardPage() = default;
