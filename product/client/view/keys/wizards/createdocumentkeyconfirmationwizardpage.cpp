/*
 * Composes the HTML summary shown before the owner finishes the wizard. On entry it has the wizard
 * build the key from the current choices and reads the permissions back from that key, not from
 * the input widgets. The revision row comes from the item selected on the revision page, and the
 * remaining rows come from a shared template that also receives the chosen users.
 */
#include "createdocumentkeyconfirmationwizardpage.h"

#include "createdocumentkeywizard.h"
#include "client/view/keys/keysummary_p.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"
#include "client/view/keys/pages/selectrevisionwizardpage.h"

#include "core/proxy/documentkeyreader.h"
#include "gui/linguist.h"
#include "gui/window/accessibility.h"

#include <QDateTime>
#include <QListWidgetItem>

CreateDocumentKeyConfirmationWizardPage::CreateDocumentKeyConfirmationWizardPage(
    CreateDocumentKeyWizard* wizard)
    : CreateKeyConfirmationWizardPage(wizard, tr("CreateDocumentKeyConfirmationWizardPageTitle"),
        tr("CreateDocumentKeyConfirmationWizardPageSubTitle"))
    , m_wizard(wizard)
{ }

CreateDocumentKeyConfirmationWizardPage::~CreateDocumentKeyConfirmationWizardPage() = default;

// Only a document key has a revision row, and its permissions are listed in the shared
// context's words between the page's own list brackets.
void CreateDocumentKeyConfirmationWizardPage::initializePage()
{
    const qelt::data::DocumentKey key = m_wizard->documentKey();
    const DocumentKeyReader reader(key);
    QString html;

    // Null stands for the current revision, also when no row is selected; documentKey() treats an
    // empty revision field the same way.
    const QListWidgetItem* revision = field(QStringLiteral("currentRevision")).toBool()
        ? nullptr
        : m_wizard->getSelectRevisionWizardPage()->revisionHistoryListWidgetItem();
    if (revision) {
        // The pattern has to match the text that the revision page gives its items. With any other
        // form the QDateTime is invalid and its toString() empty, which would leave the row
        // without a time.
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
        // The order here is the order in the summary. The table is static and built once, so it
        // holds text keys that are translated on each use and not finished translations.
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
                html += keysummary::listItem(accessibility::withoutMnemonic(Linguist::tr(permission.text)));
        }
        // Closes the list that the text fetched before the loop has to open; the two must change
        // together.
        html += QStringLiteral("</ul>");
    }

    // The lambda hands the shared template this page's tr(), so its texts are looked up in this
    // class's translation context.
    html += keysummary::rows<DocumentKeyReader, DocumentKeyProxy>(reader, *m_wizard,
        m_wizard->getSelectDocumentKeyUserWizardPage()->selectedItems(),
        [this](const char* text) { return tr(text); });
    setSummary(html);
}
