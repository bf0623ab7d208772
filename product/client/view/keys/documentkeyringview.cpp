#include "documentkeyringview.h"

#include "client/view/keys/wizards/createdocumentkeywizard.h"
#include "client/view/keys/wizards/setrevisionwizard.h"
#include "documentkeyringpanetreewidget.h"
#include "keyringviewtemplate_p.h"

#include "client/view/storedrecord_p.h"

#include "core/proxy/documentkeyreader.h"
#include "core/proxy/documentkeywriter.h"
#include "database/lib/dbtimestamp.h"
#include "gui/itemicons.h"
#include "gui/utils.h"
#include "gui/window/modalrun.h"

#include "deletedocumentkeyreply3.pb.h"
#include "deletedocumentkeyrequest3.pb.h"
#include "insertdocumentkeyreply3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "updatedocumentkeyreply3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"

#include "opcode.h"

#include <memory>
#include <string>

// What the shared keyring code needs of a document key.
template <> struct KeyringViewTraits<qelt::data::DocumentKey>
{
    using Key = qelt::data::DocumentKey;
    using View = DocumentKeyringView;
    using Reader = DocumentKeyReader;
    using InsertRequest = qelt::data::InsertDocumentKeyRequest;
    using InsertReply = qelt::data::InsertDocumentKeyReply;
    using UpdateRequest = qelt::data::UpdateDocumentKeyRequest;
    using UpdateReply = qelt::data::UpdateDocumentKeyReply;
    using DeleteRequest = qelt::data::DeleteDocumentKeyRequest;

    static constexpr common::Opcode InsertOpcode = common::opcode::InsertDocumentKey;
    static constexpr common::Opcode UpdateOpcode = common::opcode::UpdateDocumentKey;
    static constexpr common::Opcode DeleteOpcode = common::opcode::DeleteDocumentKey;
    static constexpr auto keyAdded = &View::addDocumentKey;
    static constexpr auto keyUpdated = &View::updateDocumentKey;
    static constexpr auto keyReverted = &View::revertDocumentKey;
    static constexpr auto keyDeleted = &View::deleteDocumentKey;
    static constexpr const char* Title = "%1 Document Keyring";
    static constexpr const char* TreeName = "documentKeyringPaneTreeWidget";
    static constexpr const char* DeleteQuestionTitle = "DeleteDocumentKeyConfirmationWindowTitle";
    static constexpr const char* DeleteQuestion = "DeleteDocumentKeyConfirmation";
    // Save sends a document key whether or not it was changed.
    static constexpr bool SavesUnchangedKeys = true;

    static DocumentKeyWriter writer(Key& key)
    {
        return DocumentKeyWriter(key, DocumentKeyProxy::InitializeNone);
    }
    static const qelt::data::SecurityDescriptor& descriptor(const Key& key)
    {
        return key.document_key_security_descriptor();
    }
    static int objectId(const Key& key) { return DocumentKeyReader(key).documentId(); }
    static int objectId(const DeleteRequest& request) { return request.document_key_document_id(); }
    static int userId(const DeleteRequest& request) { return request.document_key_user_id(); }
    template <typename Request> static const Key& key(const Request& request)
    {
        return request.document_key();
    }
    template <typename Request> static Key* mutableKey(Request& request)
    {
        return request.mutable_document_key();
    }
    // The ids that name the key's row: its document and its holder.
    static void identify(Key& to, const Key& from)
    {
        to.mutable_document_key_document()->set_document_id(from.document_key_document().document_id());
        to.mutable_document_key_user()->set_user_id(from.document_key_user().user_id());
    }

    // The document and its keys as the news of their end names them.
    static GoneRecord object(int documentId) { return GoneRecord::document(documentId); }
    static constexpr GoneRecord::Kind KeyKind = GoneRecord::Kind::DocumentKey;
    // The document as the server holds it now, or why it is missing (gone: it was deleted).
    static Pending<storedrecord::Stored<qelt::data::Document>> objectStored(int documentId)
    {
        return storedrecord::document(documentId);
    }

    // The key with the ids of the key given, as the server holds it now.
    static Pending<storedrecord::Stored<Key>> stored(const Key& key)
    {
        return storedrecord::documentKey(
            key.document_key_document().document_id(), key.document_key_user().user_id());
    }

    // The key's ids, as a delete names them.
    static Key keyOf(const DeleteRequest& request)
    {
        Key key;
        key.mutable_document_key_document()->set_document_id(request.document_key_document_id());
        key.mutable_document_key_user()->set_user_id(request.document_key_user_id());
        return key;
    }
    static DeleteRequest deleteRequest(const Key& key)
    {
        DeleteRequest request;
        request.set_document_key_document_id(key.document_key_document().document_id());
        request.set_document_key_user_id(key.document_key_user().user_id());
        return request;
    }
};

template class KeyringViewTemplate<qelt::data::DocumentKey, DocumentKeyringPaneTreeWidget>;

DocumentKeyringView::DocumentKeyringView(int documentId, const QString& documentName, QWidget* parent)
    : KeyringViewTemplate(documentId, documentName, parent)
    , m_setRevisionAction(addAction(this, m_editMenu,
          itemicons::icon(QStringLiteral(":icons/32x32/document_empty_clock_back.png")), tr("SetRevision"),
          QString()))
{
    m_setRevisionAction->setObjectName(QStringLiteral("SetRevision"));
    connect(m_setRevisionAction, &QAction::triggered, this, &DocumentKeyringView::setRevision);
    initialize();
    writes().add(m_setRevisionAction, [this] { return currentKeyItem() != nullptr; });
    initializeSetRevisionAction();
    initializeDocumentKeyringPaneTreeWidget();
}

DocumentKeyringView::~DocumentKeyringView()
{
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
}

// Set Revision, which only the document keyring has, stands before Set Active Hours in the Edit
// menu and on the tool bar.
void DocumentKeyringView::initializeSetRevisionAction()
{
    m_setRevisionAction->setIconVisibleInMenu(true);
    m_setRevisionAction->setToolTip(tr("SetRevisionToolTip"));
    m_setRevisionAction->setStatusTip(tr("SetRevisionStatusTip"));
    m_editMenu->removeAction(m_setRevisionAction);
    m_editMenu->insertAction(m_setActiveHoursAction, m_setRevisionAction);
    m_standardToolBar->insertAction(m_setActiveHoursAction, m_setRevisionAction);
}

void DocumentKeyringView::initializeDocumentKeyringPaneTreeWidget()
{
    connect(
        this, &DocumentKeyringView::addDocumentKey, m_tree, &DocumentKeyringPaneTreeWidget::addDocumentKey);
    connect(this, &DocumentKeyringView::updateDocumentKey, m_tree,
        &DocumentKeyringPaneTreeWidget::updateDocumentKey);
    connect(this, &DocumentKeyringView::revertDocumentKey, m_tree,
        &DocumentKeyringPaneTreeWidget::revertDocumentKey);
    connect(this, &DocumentKeyringView::deleteDocumentKey, m_tree,
        &DocumentKeyringPaneTreeWidget::deleteDocumentKey);
}

void DocumentKeyringView::newKey()
{
    CreateDocumentKeyWizard wizard(m_objectId, m_objectName, this);
    if (modal::exec(wizard) == QDialog::Accepted)
        insertKeys(wizard.documentKeys());
}

void DocumentKeyringView::setRevision()
{
    // A key fixed to a previous revision lends a text that is no longer the document's: with
    // Update it would write that text over the current one. Update goes off with the revision, in
    // the same write, as a new key's permission page turns it off; the confirmation page says so.
    // A key set to follow the current revision keeps Update as it is.
    const auto previous = std::make_shared<bool>(false);
    editCurrentKey(
        [this](const qelt::data::DocumentKey& key) {
            const DocumentKeyReader reader(key);
            return SetRevisionWizard(utils::ShownText(reader.documentName()),
                utils::ShownText(reader.userDisplayName()), this, reader.documentId());
        },
        [previous](const SetRevisionWizard& wizard, DocumentKeyWriter& writer) {
            const std::string revision = wizard.currentRevision() ? std::string(DbTimestamp::m_MaxTimestamp)
                                                                  : wizard.revisionSysStart();
            // A previous revision without a selected one would store no revision at all.
            if (revision.empty())
                return false;
            writer.setDocumentRevision(revision);
            *previous = !wizard.currentRevision();
            if (*previous)
                writer.setPermission(DocumentKeyProxy::PermissionUpdate, false);
            return true;
        },
        KeepDefaults(),
        [previous](const qelt::data::DocumentKey&, const qelt::data::DocumentKey& current,
            qelt::data::DocumentKey& changes) {
            // The save sends the permission word only where the owner's listing changed it: Update
            // that another session granted since the listing is cleared here, in the server's
            // current word, whose other bits stay as they are.
            if (!*previous || !DocumentKeyReader(current).permission(DocumentKeyProxy::PermissionUpdate))
                return;
            qelt::data::SecurityDescriptor* descriptor = changes.mutable_document_key_security_descriptor();
            if (!descriptor->has_permissions())
                descriptor->set_permissions(current.document_key_security_descriptor().permissions());
            DocumentKeyWriter(changes, DocumentKeyProxy::InitializeNone)
                .setPermission(DocumentKeyProxy::PermissionUpdate, false);
        });
}
