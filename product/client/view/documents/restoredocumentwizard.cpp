#include "restoredocumentwizard.h"

#include "restoredocumentconfirmationwizardpage.h"
#include "restoredocumentintroductionwizardpage.h"
#include "restoredocumentselectdocumentwizardpage.h"
#include "restoredocumentselectfolderwizardpage.h"
#include "gui/window/directexchange.h"

#include "core/lib/registry.h"
#include "gui/itemicons.h"

#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

#include <QIcon>
#include <QVariant>

RestoreDocumentWizard::RestoreDocumentWizard(QWidget* parent)
    : QWizard(parent)
    , m_documentFolderId(DbId::m_NullId)
    , m_introductionPage(new RestoreDocumentIntroductionWizardPage(this))
    , m_selectDocumentPage(new RestoreDocumentSelectDocumentWizardPage(this))
    , m_selectFolderPage(new RestoreDocumentSelectFolderWizardPage(this))
    , m_confirmationPage(new RestoreDocumentConfirmationWizardPage(this))
{
    setWindowTitle(tr("RestoreDocumentWizardTitle"));
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/recycle.png")));
    setWizardStyle(QWizard::ModernStyle);
    setPage(IntroductionPage, m_introductionPage);
    setPage(SelectDocumentPage, m_selectDocumentPage);
    setPage(SelectFolderPage, m_selectFolderPage);
    setPage(ConfirmationPage, m_confirmationPage);
}

RestoreDocumentWizard::~RestoreDocumentWizard() = default;

qelt::data::Document RestoreDocumentWizard::getDocument() const
{
    return m_document;
}

DbId RestoreDocumentWizard::getDocumentFolderId() const
{
    return m_documentFolderId;
}

QString RestoreDocumentWizard::getDocumentFolderName() const
{
    return m_documentFolderName;
}

void RestoreDocumentWizard::setDocument(const qelt::data::Document& document)
{
    m_document.CopyFrom(document);
}

void RestoreDocumentWizard::setDocumentFolderId(DbId folderId)
{
    if (int(m_documentFolderId) != int(folderId))
        m_documentFolderId = folderId;
}

void RestoreDocumentWizard::setDocumentFolderName(const QString& folderName)
{
    if (m_documentFolderName != folderName)
        m_documentFolderName = folderName;
}

int RestoreDocumentWizard::documentFolderIdValue() const
{
    return int(m_documentFolderId);
}

void RestoreDocumentWizard::setDocumentFolderIdValue(int folderId)
{
    setDocumentFolderId(DbId(folderId));
}

int RestoreDocumentWizard::HomeFolderId()
{
    return Registry::instance()->getUser().user_folder_id();
}

bool RestoreDocumentWizard::IsFolderParentOfDocumentName(int folderId, const std::string& name)
{
    qelt::data::SelectDocumentRequest request;
    request.set_document_folder_id(folderId);
    std::string payload;
    std::string reply;
    if (!request.SerializeToString(&payload)
        || !directexchange::exchange(common::opcode::SelectDocument, common::tag::Plain, payload, reply))
        return false;
    qelt::data::SelectDocumentReply documents;
    if (!documents.ParseFromString(reply))
        return false;
    for (const qelt::data::Document& document : documents.document()) {
        if (document.document_name() == name)
            return true;
    }
    return false;
}

qelt::data::Folder RestoreDocumentWizard::GetFolder(int folderId)
{
    qelt::data::SelectFolderRequest request;
    request.set_folder_id(folderId);
    std::string payload;
    std::string reply;
    if (!request.SerializeToString(&payload)
        || !directexchange::exchange(common::opcode::SelectFolder, common::tag::Plain, payload, reply))
        return qelt::data::Folder();
    qelt::data::SelectFolderReply folders;
    if (!folders.ParseFromString(reply) || folders.folder_size() != 1)
        return qelt::data::Folder();
    return folders.folder(0);
}

bool IsRestoreSelectionComplete(const QWizard* wizard)
{
    const QVariant document = wizard->property("document");
    const QVariant name = wizard->property("documentFolderName");
    const QVariant id = wizard->property("documentFolderId");
    if (!document.canConvert<qelt::data::Document>() || !name.canConvert<QString>() || !id.canConvert<int>())
        return false;
    if (id.toInt() == RestoreDocumentWizard::HomeFolderId())
        return true;
    return !name.toString().isEmpty();
}
