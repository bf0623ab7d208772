#include "documentsearcheditor.h"

#include <QComboBox>

DocumentSearchEditor::DocumentSearchEditor(QWidget* parent)
    : AbstractSearchEditor(parent)
    , m_nameMode(registerMode(-1, ""))
    , m_contentMode(registerMode(-1, ""))
    , m_creationDateMode(registerMode(-1, ""))
    , m_modificationDateMode(registerMode(-1, ""))
{
    // Translated on the first editor of the process and kept for the rest of the run.
    static const QStringList subjects = {tr("DocumentName"), tr("DocumentContent"),
        tr("DocumentCreationDate"), tr("DocumentModificationDate")};
    initializeMode();
    m_subjectComboBox->addItems(subjects);
}

DocumentSearchEditor::~DocumentSearchEditor() = default;

void DocumentSearchEditor::initializeMode()
{
    initializeSubjects({Comparison::Text, Comparison::Contains, Comparison::Date, Comparison::Date});
}
