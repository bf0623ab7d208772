#include "createdocumentkeyconfirmationwizardpage.h"

#include "createdocumentkeywizard.h"
#include "client/view/keys/keysummary_p.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"
#include "client/view/keys/pages/selectrevisionwizardpage.h"

#include "core/proxy/documentkeyreader.h"
#include "gui/linguist.h"

#include <QDateTime>
#include <QListWidgetItem>
#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

CreateDocumentKeyConfirmationWizardPage::CreateDocumentKeyConfirmationWizardPage(
    CreateDocumentKeyWizard* wizard)
    : QWizardPage(wizard)
    , m_wizard(wizard)
    , m_textEdit(new QTextEdit(this))
{
    setTitle(tr("CreateDocumentKeyConfirmationWizardPageTitle"));
    setSubTitle(tr("CreateDocumentKeyConfirmationWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/signal_flag_checkered.png")));
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setReadOnly(true);
    m_textEdit->setFocusPolicy(Qt::NoFocus);
    m_textEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textEdit);
}

CreateDocumentKeyConfirmationWizardPage::~CreateDocumentKeyConfirmationWizardPage() = default;

void CreateDocumentKeyConfirmationWizardPage::initializePage()
{
    const qelt::data::DocumentKey key = m_wizard->documentKey();
    const DocumentKeyReader reader(key);
    QString html;

    const QListWidgetItem* revision = field(QStringLiteral("currentRevision")).toBool()
        ? nullptr
        : m_wizard->getSelectRevisionWizardPage()->revisionHistoryListWidgetItem();
    if (revision) {
        const QDateTime dateTime
            = QDateTime::fromString(revision->text(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        html += tr("TranslationX").arg(dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    } else {
        html += tr("TranslationY");
    }

    if (reader.noPermissions()) {
        html += tr("TranslationA");
    } else {
        struct Permission
        {
            DocumentKeyProxy::Permission bit;
            const char* text;
        };
        static const Permission permissions[] = {
            {DocumentKeyProxy::PermissionView, "PermissionViewDocumentContents"},
            {DocumentKeyProxy::PermissionExportText, "PermissionExportDocumentContentsToTextFile"},
            {DocumentKeyProxy::PermissionExportPdf, "PermissionExportDocumentContentsToPdfFile"},
            {DocumentKeyProxy::PermissionUpdate, "PermissionUpdateDocument"},
            {DocumentKeyProxy::PermissionCopyToClipboard, "PermissionCopyDocumentContentsToClipboard"},
            {DocumentKeyProxy::PermissionCopyFromClipboard, "PermissionCopyDocumentContentsFromClipboard"},
            {DocumentKeyProxy::PermissionPrint, "PermissionPrintDocumentContents"},
            {DocumentKeyProxy::PermissionSearch, "PermissionSearchDocumentContents"},
        };
        html += tr("TranslationB");
        for (const Permission& permission : permissions) {
            if (reader.permission(permission.bit))
                html += keysummary::listItem(Linguist::tr(permission.text));
        }
        html += QStringLiteral("</ul>");
    }

    html += keysummary::rows<DocumentKeyReader, DocumentKeyProxy>(reader, *m_wizard,
        m_wizard->getSelectDocumentKeyUserWizardPage()->selectedItems(),
        [this](const char* text) { return tr(text); });
    m_textEdit->setHtml(html);
}

void CreateDocumentKeyConfirmationWizardPage::cleanupPage()
{ }
