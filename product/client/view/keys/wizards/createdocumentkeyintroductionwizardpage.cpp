/*
 * Passes the document key's title, subtitle and picture name to the shared introduction page and
 * adds no behaviour of its own.
 */
#include "createdocumentkeyintroductionwizardpage.h"

CreateDocumentKeyIntroductionWizardPage::CreateDocumentKeyIntroductionWizardPage(QWidget* parent)
    : CreateKeyIntroductionWizardPage(parent, tr("CreateDocumentKeyIntroductionWizardPageTitle"),
        tr("CreateDocumentKeyIntroductionWizardPageSubTitle"), "magic_wand_document_key.png")
{ }

CreateDocumentKeyIntroductionWizardPage::~CreateDocumentKeyIntroductionWizardPage() = default;
