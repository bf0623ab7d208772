/*
 * Gathers what a restore needs, the document and the folder to put it in, and checks on the server
 * whether that folder can take it. The pages' choices reach the members through the property
 * setters. CheckTargetForPage wraps CheckTarget for a page: it marks the page as waiting, drops an
 * answer that was overtaken, and either warns with the text from WhyNot or moves the wizard on.
 * IsRestoreSelectionComplete reads the same choices back by property name.
 */
#include "restoredocumentwizard.h"

#include "restoredocumentconfirmationwizardpage.h"
#include "restoredocumentintroductionwizardpage.h"
#include "restoredocumentselectdocumentwizardpage.h"
#include "restoredocumentselectfolderwizardpage.h"

#include "client/view/storedrecord_p.h"
#include "core/lib/registry.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/replyreason.h"
#include "gui/window/appliedinorder.h"
#include "gui/window/directexchange.h"

#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectfolderrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

#include <QIcon>
#include <QVariant>

#include <memory>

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
    // QWizard by default starts at the lowest page id and goes on in ascending order, so the
    // PageId values, not the order of these calls, set the sequence.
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

void RestoreDocumentWizard::CheckTargetForPage(QWizard* owner, QWizardPage* page, TargetCheck& check,
    int folderId, const std::string& name, std::function<void(const QString&)> warn,
    std::function<void(const qelt::data::Folder&)> take)
{
    // Each check remembers its own number. If check 1 is still on its way when check 2 starts, the
    // count is 2, so the answer to check 1 returns early and leaves `checking` set for the check
    // that still matters.
    const int asked = ++check.count;
    check.checking = true;
    // The signal makes the wizard ask the page for isComplete() again, so `checking` must be
    // changed before it is emitted, here and in the answer below.
    emit page->completeChanged();
    // The answer comes only while the page, and so its check, lives.
    CheckTarget(page, folderId, name, [owner, page, &check, asked, warn, take](const Target& found) {
        // The user chose another document, folder or page meanwhile: this check no longer counts.
        if (asked != check.count || owner->currentPage() != page)
            return;
        check.checking = false;
        emit page->completeChanged();
        if (const QString why = WhyNot(found); !why.isEmpty()) {
            warn(why);
            return;
        }
        // next() runs the page's validatePage() before it leaves the page, so the folder is kept
        // and `checked` set first. Clearing the flag right afterwards limits it to this one move.
        take(found.folder);
        check.checked = true;
        owner->next();
        check.checked = false;
    });
}

void RestoreDocumentWizard::CheckTarget(
    QObject* context, int folderId, const std::string& name, std::function<void(const Target&)> done)
{
    // The two reads go together, applied in the order asked: the folder found is kept, and what
    // both found is judged as the documents' answer is applied, once the folder's was.
    const auto folder = std::make_shared<storedrecord::Stored<qelt::data::Folder>>();
    // Runs on the documents' answer and calls done once on each path. The folder comes first:
    // without its record the documents are not looked at. The shared pointer lets the folder's
    // handler fill what this one reads after CheckTarget has returned.
    const auto judge = [folder, name, done = std::move(done)](const Typed<qelt::data::SelectDocumentReply>& answer) {
        Target target;
        if (!folder->record) {
            target.verdict = folder->missing.gone ? Target::Verdict::FolderGone : Target::Verdict::NotRead;
            target.why = folder->missing.why;
            done(target);
            return;
        }
        target.folder = *folder->record;
        const auto* documents = answer.reply();
        if (!answer.done() || !documents) {
            target.verdict = Target::Verdict::NotRead;
            target.why = answer.whyNotDone().isEmpty() ? replyreason::unreadableReply() : answer.whyNotDone();
            done(target);
            return;
        }
        target.verdict = Target::Verdict::Free;
        // The names are compared exactly, so a document "Plan" does not take the name "plan". One
        // match settles the verdict.
        for (const qelt::data::Document& document : documents->document()) {
            if (document.document_name() == name) {
                target.verdict = Target::Verdict::NameTaken;
                break;
            }
        }
        done(target);
    };

    // The wizard holds no job of a window: its reads are ordered as a picker's are.
    const AppliedInOrder inOrder;
    // Only the documents are read for the home folder. A record with just the id is put in place,
    // since judge would otherwise report the folder as not read.
    if (folderId == HomeFolderId()) {
        folder->record.emplace();
        folder->record->set_folder_id(folderId);
    } else {
        storedrecord::folder(folderId).then(context,
            inOrder.next<storedrecord::Stored<qelt::data::Folder>>(
                [folder](const storedrecord::Stored<qelt::data::Folder>& stored) { *folder = stored; }));
    }
    qelt::data::SelectDocumentRequest documents;
    documents.set_document_folder_id(folderId);
    directexchange::send(documents).then(
        context, inOrder.next<Typed<qelt::data::SelectDocumentReply>>(judge));
}

QString RestoreDocumentWizard::WhyNot(const Target& target)
{
    switch (target.verdict) {
    case Target::Verdict::Free:
        return QString();
    case Target::Verdict::NameTaken:
        return RestoreDocumentSelectDocumentWizardPage::tr(
            "FolderIsParentOfDocumentWithNameOfDocumentToBeRestored");
    case Target::Verdict::FolderGone:
        return RestoreDocumentSelectDocumentWizardPage::tr("FolderDoesNotExist");
    // NotRead leaves the switch for the shared return below, so a verdict without a case of its
    // own would also be worded as a failed reading and not come back empty, which callers take as
    // free.
    case Target::Verdict::NotRead:
        break;
    }
    return Linguist::tr("ListingNotReadPane").arg(target.why);
}

bool IsRestoreSelectionComplete(const QWizard* wizard)
{
    const QVariant document = wizard->property("document");
    const QVariant name = wizard->property("documentFolderName");
    const QVariant id = wizard->property("documentFolderId");
    if (!document.canConvert<qelt::data::Document>() || !name.canConvert<QString>() || !id.canConvert<int>())
        return false;
    // The home folder passes without a name because CheckTarget hands it on with its id alone.
    // With home folder 7, id 7 and an empty name is complete, while id 8 and an empty name is not.
    if (id.toInt() == RestoreDocumentWizard::HomeFolderId())
        return true;
    return !name.toString().isEmpty();
}
