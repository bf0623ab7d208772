#pragma once

#include "keyringpanetreewidget.h"

#include "documentkey3.pb.h"

class QTreeWidgetItem;

// The key tree of a document keyring: one top-level item per key given out on the document,
// each with its Permissions, Days and Months groups of check boxes. An item keeps the key as
// last saved (StoredKeyRole) and the key with the owner's edits (EditedKeyRole); a check box
// toggled by a click or from the keyboard edits the latter, and an item whose two descriptors
// differ shows the key_edit icon.
// The tree sends nothing: its window fills and refreshes it through the slots.
class DocumentKeyringPaneTreeWidget : public KeyringPaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeyringPaneTreeWidget)

public:
    explicit DocumentKeyringPaneTreeWidget(QWidget* parent);
    ~DocumentKeyringPaneTreeWidget() override;

public slots:
    void addDocumentKey(const qelt::data::DocumentKey& documentKey);
    // Makes the key both the stored and the edited key of the item of its holder.
    void updateDocumentKey(const qelt::data::DocumentKey& documentKey);
    void revertDocumentKey(const qelt::data::DocumentKey& documentKeyBase);
    // Removes the first item whose holder has this user id.
    void deleteDocumentKey(int userId);
    void documentKeyChanged(QTreeWidgetItem* item, int column);
};

// The edited key (EditedKeyRole) and the stored key (StoredKeyRole) of an item; an empty key
// when the item holds none.
qelt::data::DocumentKey GetDocumentKey(QTreeWidgetItem* item);
qelt::data::DocumentKey GetDocumentKeyBase(QTreeWidgetItem* item);
// A top-level item of kind 0 in column 0.
bool IsDocumentKeyTreeWidgetItem(const QTreeWidgetItem* item);
// The top-level item above (or at) any item.
QTreeWidgetItem* GetDocumentKeyTreeWidgetItem(QTreeWidgetItem* item);
// The fixed revision in the machine's local time; empty for the current revision, an unset or
// unreadable text, either marker, or a time the local clock cannot show.
QString GetDocumentRevisionText(const qelt::data::DocumentKey& documentKey);
