#include "documentkeyringmanager.h"

#include "documentkeyringview.h"

#include "client/component/applicationcomponent.h"
#include "database/lib/dbid.h"

#include "deletedocumentrequest3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"

#include "opcode.h"

#include <QApplication>
#include <QPointer>

namespace {

// The tag with which the document browser asks for a document's keys to open its keyring.
constexpr common::Opcode KeyringTag = -34;

} // namespace

DocumentKeyringManager::DocumentKeyringManager(ApplicationComponent* applicationComponent)
    : AbstractViewManager(applicationComponent)
{ }

DocumentKeyringManager::~DocumentKeyringManager() = default;

void DocumentKeyringManager::processReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, const std::string& reply)
{
    switch (majorOpcode) {
    case common::opcode::DeleteDocument:
        handleDeleteDocumentReply(majorOpcode, minorOpcode, request, reply);
        break;
    case common::opcode::SelectDocumentKey:
        handleSelectDocumentKeyReply(majorOpcode, minorOpcode, request, reply);
        break;
    default:
        break;
    }
}

void DocumentKeyringManager::handleSelectDocumentKeyReply(common::Opcode majorOpcode,
    common::Opcode minorOpcode, const std::string& request, const std::string& reply)
{
    if (majorOpcode != common::opcode::SelectDocumentKey || minorOpcode != KeyringTag)
        return;
    qelt::data::SelectDocumentKeyRequest select;
    if (!select.ParseFromString(request))
        return;
    const DbId documentId(select.document_key_document_id());
    if (documentkeyringmanager::DocumentKeyringViewExists(documentId, documentkeyringmanager::RaiseKeyring))
        return;
    qelt::data::SelectDocumentKeyReply keys;
    if (!keys.ParseFromString(reply))
        return;
    auto* keyring = new DocumentKeyringView(
        documentId, QString::fromStdString(select.document_key_document_name()), nullptr);
    for (const qelt::data::DocumentKey& key : keys.document_key())
        emit keyring->addDocumentKey(key);
    connectView(keyring);
    keyring->show();
}

void DocumentKeyringManager::handleDeleteDocumentReply(
    common::Opcode, common::Opcode, const std::string& request, const std::string&)
{
    qelt::data::DeleteDocumentRequest remove;
    if (!remove.ParseFromString(request))
        return;
    const DbId documentId(remove.document_id());
    if (!documentId.null())
        documentkeyringmanager::DocumentKeyringViewExists(documentId, documentkeyringmanager::CloseKeyring);
}

bool documentkeyringmanager::DocumentKeyringViewExists(int documentId, int action)
{
    bool found = false;
    // Guarded: closing one keyring may destroy it while the list is being walked.
    QList<QPointer<DocumentKeyringView>> keyrings;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* keyring = qobject_cast<DocumentKeyringView*>(widget);
        if (keyring && keyring->getDocumentId() == documentId)
            keyrings << keyring;
    }
    for (const QPointer<DocumentKeyringView>& keyring : keyrings) {
        if (!keyring)
            continue;
        found = true;
        if (action == RaiseKeyring) {
            keyring->activateWindow();
            keyring->raise();
        } else if (action == CloseKeyring) {
            keyring->close();
        }
    }
    return found;
}
