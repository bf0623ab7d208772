#pragma once

#include "keyringmanagertemplate.h"

#include <memory>
#include <string>

namespace qelt::data {
class SelectDocumentKeyReply;
}

struct DocumentKeyringManagerTraits;

// The view manager of the document keyrings, where an owner manages the keys of a document. The
// continuation of the browser's select of a document's keys (tagged -34) opens the document's keyring
// filled with the keys listed, or raises the open one; the keyring closes itself
// when the client learns that its document is gone.
class DocumentKeyringManager : public KeyringManagerTemplate<DocumentKeyringManagerTraits>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeyringManager)

public:
    using KeyringManagerTemplate::KeyringManagerTemplate;

    // Opens the document's keyring filled with the keys of the select's reply, or raises the open
    // one: what the continuation of the browser's select of the document's keys calls, with the reply
    // its answer holds (Answer::sharedReply), which the keyring keeps until its keys are in.
    // A new keyring is attached to the bus, that of the window that asks.
    static void openOrRaise(const WindowBus* bus, int documentId, const std::string& documentName,
        std::shared_ptr<const qelt::data::SelectDocumentKeyReply> keys);
};

namespace documentkeyringmanager {

using keyringmanager::CloseKeyring;
using keyringmanager::FindKeyring;
using keyringmanager::KeyringAction;
using keyringmanager::RaiseKeyring;

// Acts on every open keyring of the document; true when there is one.
bool DocumentKeyringViewExists(int documentId, int action);

} // namespace documentkeyringmanager
