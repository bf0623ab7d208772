#pragma once

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QFrame;
class QTextEdit;

// Shows one stored revision of a document, read-only, with the document's name and the
// revision's time (on the machine's local clock) in the title. Nothing can be selected or
// copied from the content. Run it with modal::exec().
class DocumentRevisionDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentRevisionDialog)

public:
    // dateTime is the revision's database timestamp text in UTC, body its HTML content.
    DocumentRevisionDialog(
        const QString& name, const QString& dateTime, const QString& body, QWidget* parent = nullptr);
    ~DocumentRevisionDialog() override;

private:
    QString m_documentName;
    QString m_documentRevisionDateTime;
    QString m_documentBody;
    QTextEdit* m_textEdit;
    QFrame* m_line;
    QDialogButtonBox* m_buttonBox;
};
