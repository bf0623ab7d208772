#pragma once

#include <QWizardPage>

class QLabel;
class QListWidgetItem;
class QRadioButton;
class RevisionHistoryListWidget;
template <typename Reply> struct Typed;

namespace qelt::data {
class SelectDocumentReply;
}

// The key wizards' page that binds a document key to the document's current revision (field
// "currentRevision") or to one earlier revision, listed from the server when the owner asks
// for it (fields "revisionDateTime" and "revisionSysStart" of the selected revision). The list
// shows once its answer came; a list that could not be read is said in the page, which goes
// back to the current revision.
class SelectRevisionWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SelectRevisionWizardPage)

public:
    SelectRevisionWizardPage(QWidget* parent, int documentId);
    ~SelectRevisionWizardPage() override;

    // The first selected revision, or null.
    QListWidgetItem* revisionHistoryListWidgetItem() const;

    void cleanupPage() override;

public slots:
    // Current revision: the list is hidden and emptied. Previous revision: the document's
    // revisions are asked for and listed once they came; without any, or when they could not
    // be read, the current revision is chosen again.
    void toggleCurrentRevision(bool checked);

private:
    void initializeWindow();
    void initializeWidgets();
    void askForRevisions();
    void listRevisions(const Typed<qelt::data::SelectDocumentReply>& answer);

    int m_documentId;
    QRadioButton* m_currentRevisionRadioButton;
    QRadioButton* m_previousRevisionRadioButton;
    QLabel* m_line;
    RevisionHistoryListWidget* m_revisionHistoryListWidget;
    // Counts the asks: only the answer to the last one is listed.
    int m_asked = 0;
};
