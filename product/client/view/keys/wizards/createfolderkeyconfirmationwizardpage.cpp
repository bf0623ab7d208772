#include "createfolderkeyconfirmationwizardpage.h"

#include "createfolderkeywizard.h"
#include "client/view/keys/keysummary_p.h"
#include "client/view/keys/pages/selectfolderkeyuserwizardpage.h"

#include "core/proxy/folderkeyreader.h"

#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

CreateFolderKeyConfirmationWizardPage::CreateFolderKeyConfirmationWizardPage(CreateFolderKeyWizard* wizard)
    : QWizardPage(wizard)
    , m_wizard(wizard)
    , m_textEdit(new QTextEdit(this))
{
    setTitle(tr("CreateFolderKeyConfirmationWizardPageTitle"));
    setSubTitle(tr("CreateFolderKeyConfirmationWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/signal_flag_checkered.png")));
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setReadOnly(true);
    m_textEdit->setFocusPolicy(Qt::NoFocus);
    m_textEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textEdit);
}

CreateFolderKeyConfirmationWizardPage::~CreateFolderKeyConfirmationWizardPage() = default;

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
    m_textEdit->setHtml(html);
}

void CreateFolderKeyConfirmationWizardPage::cleanupPage()
{ }
