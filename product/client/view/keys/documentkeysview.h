#pragma once

#include "heldkeysview.h"

#include "documentkey3.pb.h"

class DocumentKeysPaneTreeWidget;

// "My Document Keyring": the document keys that other users lent the logged-on user, read from
// the server when the window opens and on Refresh; of the client's news it takes the end of a key
// or its document, and what a write changed in a key (the opener's clearing of its "new" mark).
// Open Document opens the current key's document through the document key opener, which checks
// the key and asks for its passcode.
class DocumentKeysView : public HeldKeysView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeysView)

public:
    explicit DocumentKeysView(QWidget* parent);
    ~DocumentKeysView() override;

signals:
    void addDocumentKey(const qelt::data::DocumentKey& documentKey);

public slots:
    void openDocument();

protected:
    // The key of a document that is gone, or the key itself, leaves the list; a change of one of
    // the user's keys is put over its row's key.
    void recordNews(const RecordNotice& notice) override;

private:
    void listKeys() override;

    DocumentKeysPaneTreeWidget* m_tree;
};
