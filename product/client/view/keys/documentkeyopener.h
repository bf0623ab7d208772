#pragma once

#include "documentkey3.pb.h"

#include <functional>

class AbstractMainWindow;

// Opens the document of a key the user holds, from any window that offers it (the document
// browser, the list of the user's document keys, the message reader). It checks on the client
// whether the key may be used now, asks for the passcode when the key has one, and only then
// asks the server for the key's document through the window: (36, -35) with a
// SelectDocumentKeyRequest, whose continuation opens the document in its editor under the key's
// descriptor (DocumentEditorManager::openOrRaise). A key never opened before
// then loses its "new" mark: its properties word is read as the server holds it and written back
// with that bit alone cleared, (52, -33) with an UpdateDocumentKeyRequest. A refusal of the key
// is told in one warning box over the window and sends nothing; a document that did not open is
// told over the window too, once its answer came.
class DocumentKeyOpener
{
public:
    explicit DocumentKeyOpener(const qelt::data::DocumentKey& key)
        : m_key(key)
    { }

    // Checks the key and asks for its document through the window; false, with nothing sent,
    // when the key may not be opened now. The answer comes later: opened runs once, from the
    // event loop, with whether the document opened, unless the window has gone by then.
    bool open(AbstractMainWindow* window, std::function<void(bool opened)> opened = {}) const;

private:
    qelt::data::DocumentKey m_key;
};
