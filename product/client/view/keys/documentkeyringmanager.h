#pragma once

#include "keyringmanagertemplate.h"

struct DocumentKeyringManagerTraits;

// The view manager of the document keyrings, where an owner manages the keys of a document. A
// successful select-document-key reply tagged -34 opens the document's keyring filled with the
// reply's keys, or raises the open one; a successful delete of a document closes its keyring.
class DocumentKeyringManager : public KeyringManagerTemplate<DocumentKeyringManagerTraits>
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeyringManager)

public:
    using KeyringManagerTemplate::KeyringManagerTemplate;
};

namespace documentkeyringmanager {

using keyringmanager::CloseKeyring;
using keyringmanager::FindKeyring;
using keyringmanager::KeyringAction;
using keyringmanager::RaiseKeyring;

// Acts on every open keyring of the document; true when there is one.
bool DocumentKeyringViewExists(int documentId, int action);

} // namespace documentkeyringmanager
