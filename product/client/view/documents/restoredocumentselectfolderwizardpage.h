#pragma once

#include "restoredocumentwizard.h"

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

    // Lists the subfolders of the folder and records it in the back history once they are in;
    // a listing that failed says why over the list.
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
    // Tells the user why the folder cannot take the document.
    void warn(const QString& text);

    QListWidget* m_folderListWidget;
    QToolButton* m_backButton;
    QToolButton* m_homeButton;
    QToolButton* m_forwardButton;
    QList<qint32> m_backHistory;
    QList<qint32> m_forwardHistory;
    // The latest folder listing asked for: an earlier one's answer lands in nothing.
    int m_listing = 0;
    // The check of the chosen folder on its way (Next waits for it), and the one that found it
    // free: the page is left once it did.
    RestoreDocumentWizard::TargetCheck m_check;
};
