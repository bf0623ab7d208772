#pragma once

#include <string>

class AbstractMainWindow;
class WindowBus;

namespace qelt::data {
class Message;
}

// The windows that result from a request, opened as the window that asks opens them: it sends its
// read through its own ledger, and the read's continuation hands what it read to the plain call of
// the window's manager (a document browser's open of a document, of a document's or a folder's
// keys). Each returns at once; the window opens once the answer came, from the event loop. For
// the tests and benchmarks that open those windows without the browser.
namespace talvessa::test {

void openDocumentEditor(AbstractMainWindow* asking, int documentId);
void openDocumentKeyring(AbstractMainWindow* asking, int documentId, const std::string& name);
void openFolderKeyring(AbstractMainWindow* asking, int folderId, const std::string& name);
// A message opens at once, as the message browser opens what it lists, through the manager the
// opcode names (-41 the editor's, -43 the reader's) on the bus; false for another opcode.
bool openMessage(const WindowBus* bus, int majorOpcode, const qelt::data::Message& message);

} // namespace talvessa::test
