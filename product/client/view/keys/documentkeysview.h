#pragma once

#include "heldkeysview.h"

#include "documentkey3.pb.h"

class DocumentKeysPaneTreeWidget;

// "My Document Keyring": the document keys that other users lent the logged-on user, read from
// the server when the window opens and on Refresh (it takes nothing from the bus). Open Document
// opens the current key's document through the document key opener, which checks the key and
// asks for its passcode.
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
    // The replies to this list's own requests: a key's document that did not open is told here.
    void receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode, const std::string& request,
        common::Ercode majorErcode, common::Ercode minorErcode, const std::string& reply) override;

protected:
    // The key of a document that is gone, or the key itself, leaves the list.
    void recordGone(const GoneRecord& record) override;

private:
    QString listKeys() override;

    DocumentKeysPaneTreeWidget* m_tree;
};
