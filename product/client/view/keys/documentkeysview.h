#pragma once

#include "gui/window/abstractviewwindow.h"

#include "documentkey3.pb.h"

class DocumentKeysPaneTreeWidget;
class QAction;

// "My Document Keyring": the document keys that other users lent the logged-on user, read from
// the server when the window opens and on Refresh (it takes nothing from the bus). Open Document
// opens the current key's document through the document key opener, which checks the key and
// asks for its passcode.
class DocumentKeysView : public AbstractViewWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentKeysView)

public:
    explicit DocumentKeysView(QWidget* parent);
    ~DocumentKeysView() override;

signals:
    void addDocumentKey(const qelt::data::DocumentKey& documentKey);
    void resizeColumnsToContents();
    void viewPermissionsToggled(bool view);
    void viewDaysToggled(bool view);
    void viewMonthsToggled(bool view);

public slots:
    void openDocument();
    void refresh();

private:
    QAction* m_openDocumentAction;
    QAction* m_refreshAction;
    QAction* m_viewMonthsAction;
    QAction* m_viewDaysAction;
    QAction* m_viewPermissionsAction;
    QAction* m_aboutAction;
    DocumentKeysPaneTreeWidget* m_tree;
};
