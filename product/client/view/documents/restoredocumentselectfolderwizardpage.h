#pragma once

#include <QList>
#include <QWizardPage>

class QListWidget;
class QListWidgetItem;
class QToolButton;

// The folder page of the restore-document wizard: the user walks down his folders from his home
// folder, with back, home and forward, and picks the folder to restore the document in. The home
// folder itself can be chosen while it is shown without a forward history.
class RestoreDocumentSelectFolderWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RestoreDocumentSelectFolderWizardPage)

public:
    explicit RestoreDocumentSelectFolderWizardPage(QWidget* parent);
    ~RestoreDocumentSelectFolderWizardPage() override;

    void initializePage() override;
    bool isComplete() const override;
    bool validatePage() override;

    // Lists the subfolders of the folder and records it in the back history.
    void selectFolder(int folderId);
    bool isHomeFolderSelected() const;

public slots:
    void folderItemClicked(QListWidgetItem* item);
    void folderItemDoubleClicked(QListWidgetItem* item);
    void undoSelectFolder();
    void selectHomeFolder();
    void redoSelectFolder();

private:
    void initializeWindow();
    void initializeLayout();

    QListWidget* m_folderListWidget;
    QToolButton* m_backButton;
    QToolButton* m_homeButton;
    QToolButton* m_forwardButton;
    QList<qint32> m_backHistory;
    QList<qint32> m_forwardHistory;
};
