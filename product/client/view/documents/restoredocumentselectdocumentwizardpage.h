#pragma once

#include <QDateTime>
#include <QWizardPage>

class QDateTimeEdit;
class QListWidget;
class QListWidgetItem;
class QRadioButton;
class QTableWidget;
class QTableWidgetItem;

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

    // Searches the deleted documents of the period shown.
    void initializePage() override;
    bool isComplete() const override;
    bool validatePage() override;
    int nextId() const override;

public slots:
    void fromDateTimeChanged(const QDateTime& dateTime);
    void toDateTimeChanged(const QDateTime& dateTime);
    void documentsTableWidgetItemClicked(QTableWidgetItem* tableWidgetItem);
    void revisionsListWidgetItemDoubleClicked(QListWidgetItem* item);

private:
    void warn(const QString& text);

    QDateTimeEdit* m_fromDateTimeEdit;
    QDateTimeEdit* m_toDateTimeEdit;
    QTableWidget* m_documentsTableWidget;
    QListWidget* m_revisionsListWidget;
    QRadioButton* m_originalFolderRadioButton;
    QRadioButton* m_selectedFolderRadioButton;
};
