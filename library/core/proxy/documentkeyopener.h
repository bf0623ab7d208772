#pragma once

#include "core/proxy/documentkeyreader.h"

#include "component/common.h"

#include <QWidget>

class AbstractMainWindow;
class DocumentKeysView;
class DocumentBrowserView;
class MessageReaderView;

namespace qelt::data {
class DocumentKey;
}

// Opens the document of a key the user holds, from any window that offers it (the document
// browser, the list of the user's document keys, the message reader). It checks on the client
// whether the key may be used now, asks for the passcode when the key has one, and only then
// asks the server for the key's document through the window: (36, -35) with a
// SelectDocumentKeyRequest, followed for a key never opened before by (52, -33) with an
// UpdateDocumentKeyRequest that clears its "new" mark. Every refusal is told to the user in one
// warning box over the window and sends nothing.
//
// The opener borrows the key; build it on the stack for one opening (like every widget, it is
// not copied).
class DocumentKeyOpener : public QWidget
{
public:
    explicit DocumentKeyOpener(const qelt::data::DocumentKey& key)
        : QWidget(nullptr)
        , m_reader(key)
    { }

    // True when the select request was sent.
    bool open(AbstractMainWindow* window) const;
    // From the list of the user's document keys; defined with that window.
    bool open(DocumentKeysView* view) const;
    // The same from a document browser; defined with the browser in the client's view library.
    bool open(DocumentBrowserView* browser) const;
    // The same from the reader of a received message; defined with the reader.
    bool open(MessageReaderView* reader) const;

private:
    DocumentKeyReader m_reader;
};

namespace documentkeyopener {

// The check, then the requests through the window; true when the select request was sent.
bool OpenDocumentKey(const DocumentKeyReader& reader, AbstractMainWindow* window);

// For the window's reply handling: when the reply being handled answers an opener's select that
// the gateway held (its opener returned before it), and the document did not open, tells the user
// over the window why, as the opener does for a reply it waited for. True when it told.
bool TellLateReply(AbstractMainWindow* window, common::Opcode majorOpcode, common::Opcode minorOpcode);

} // namespace documentkeyopener
