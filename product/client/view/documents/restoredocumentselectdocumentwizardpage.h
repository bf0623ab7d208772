#pragma once

#include "restoredocumentwizard.h"

#include <QDateTime>
#include <QWizardPage>

#include <optional>

class QDateTimeEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

namespace qelt::data {
class Document;
}

// The document page of the restore-document wizard: the documents deleted between two dates,
// the revisions of the one clicked, and whether to restore it in its own folder or in one chosen
// on the next page.
class RestoreDocumentSelectDocumentWizardPage : public QWizardPage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RestoreDocumentSelectDocumentWizardPage)

public:
    explicit RestoreDocumentSelectDocumentWizardPage(QWidget* parent);
    ~RestoreDocumentSelectDocumentWizardPage() override;

    // Searches the deleted documents of the period shown; a search that failed says why over the
    // table.
    void initializePage() override;
    bool isComplete() const override;
    bool validatePage() override;
    int nextId() const override;

public slots:
    void fromDateTimeChanged(const QDateTime& dateTime);
    void toDateTimeChanged(const QDateTime& dateTime);
    // Lists the revisions of the document of the row selected.
    void documentSelectionChanged();
    void revisionsListWidgetItemDoubleClicked(QListWidgetItem* item);

private:
    void warn(const QString& text);
    // Searches again when the period shown is not the one searched last.
    void searchShownPeriod();
    // Lists the revisions of the deleted document, and reads whether its own folder still
    // exists, together.
    void listRevisions(const qelt::data::Document& document);

    // What the page knows of the folder the chosen document was deleted from.
    enum class OriginalFolder { Unknown, Reading, Exists, Gone };

    QDateTimeEdit* m_fromDateTimeEdit;
    QDateTimeEdit* m_toDateTimeEdit;
    QTableWidget* m_documentsTableWidget;
    QListWidget* m_revisionsListWidget;
    QRadioButton* m_originalFolderRadioButton;
    QRadioButton* m_selectedFolderRadioButton;
    OriginalFolder m_originalFolder = OriginalFolder::Unknown;
    // The latest search and revision listing asked for: an earlier one's answer lands in nothing.
    int m_search = 0;
    int m_revisionListing = 0;
    // The period of the latest search.
    QDateTime m_searchedFrom;
    QDateTime m_searchedTo;
    // The document whose revisions the list shows or is being read; none before one is chosen.
    std::optional<int> m_listedDocumentId;
    // The check of the original folder on its way (Next waits for it), and the one that found it
    // free: the page is left once it did.
    RestoreDocumentWizard::TargetCheck m_check;
};
