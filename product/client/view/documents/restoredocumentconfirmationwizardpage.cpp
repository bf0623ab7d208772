/*
 * Shows a plain-text summary of the restore about to be made, read from the wizard's "document",
 * "documentFolderId" and "documentFolderName" properties. The pages before set these, so they must
 * be in place when initializePage() runs. The same IsRestoreSelectionComplete() test decides
 * whether there is a summary to show and whether the page can be finished.
 */
#include "restoredocumentconfirmationwizardpage.h"

#include "restoredocumentwizard.h"

#include "database/lib/dbtimestamp.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/utils.h"
#include "gui/window/accessibility.h"

#include "sysperiod3.pb.h"

#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

RestoreDocumentConfirmationWizardPage::RestoreDocumentConfirmationWizardPage(QWidget* parent)
    : QWizardPage(parent)
    , m_textEdit(new QTextEdit(this))
{
    setTitle(tr("RestoreDocumentConfirmationWizardPageTitle"));
    setSubTitle(tr("RestoreDocumentConfirmationWizardPageSubTitle"));
    setPixmap(
        QWizard::LogoPixmap, itemicons::pixmap(QStringLiteral(":icons/32x32/signal_flag_checkered.png")));
    setFinalPage(true);
    m_textEdit->setObjectName(QStringLiteral("confirmationTextEdit"));
    accessibility::reachReadOnlyText(m_textEdit, Linguist::tr("SummaryName"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textEdit);
}

RestoreDocumentConfirmationWizardPage::~RestoreDocumentConfirmationWizardPage() = default;

void RestoreDocumentConfirmationWizardPage::initializePage()
{
    const QWizard* owner = wizard();
    // Without a complete selection the text is emptied, so that no summary of an earlier choice
    // stays on view.
    if (!IsRestoreSelectionComplete(owner)) {
        m_textEdit->clear();
        return;
    }
    const qelt::data::Document document = owner->property("document").value<qelt::data::Document>();
    // The start of its period names the revision, in local time; a start that is not valid leaves
    // that part of the text blank.
    const DbTimestamp start(document.sys_period().from());
    const QString revision = start.isValid()
        ? QString::fromStdString(start.toLocalStringOrEmpty(DbTimestamp::DbForm, DbTimestamp::TimeZonePtr()))
        : QString();
    // The home folder is known by its id and takes a translated name, whatever the name property
    // holds.
    const QString folder
        = owner->property("documentFolderId").toInt() == RestoreDocumentWizard::HomeFolderId()
        ? Linguist::tr("HomeFolder")
        : owner->property("documentFolderName").toString();
    // The names are shown as they were typed, never as markup.
    m_textEdit->setPlainText(
        tr("ConfirmationText").arg(utils::ShownText(document.document_name()), revision, folder));
}

bool RestoreDocumentConfirmationWizardPage::validatePage()
{
    // False keeps the wizard on this page.
    return IsRestoreSelectionComplete(wizard());
}
