#pragma once

#include <QWizardPage>

class QLabel;
class QListWidgetItem;
class QRadioButton;
class RevisionHistoryListWidget;

// The key wizards' page that binds a document key to the document's current revision (field
// "currentRevision") or to one earlier revision, listed from the server when the owner asks
// for it (fields "revisionDateTime" and "revisionSysStart" of the selected revision).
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
    // revisions are fetched and listed; without any, the current revision is chosen again.
    void toggleCurrentRevision(bool checked);

private:
    void initializeWindow();
    void initializeWidgets();
    bool fetchRevisions();

    int m_documentId;
    QRadioButton* m_currentRevisionRadioButton;
    QRadioButton* m_previousRevisionRadioButton;
    QLabel* m_line;
    RevisionHistoryListWidget* m_revisionHistoryListWidget;
};
