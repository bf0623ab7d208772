#include "documentsearcheditor.h"

#include "searchpredicates_p.h"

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
    registerFieldVisibility({true, true, false, false});
    connect(m_mode, &Mode::enterMode, this, &DocumentSearchEditor::enterMode);
    setMode(m_nameMode);
}

QStringList DocumentSearchEditor::predicatesOf(int mode) const
{
    if (mode == m_nameMode)
        return searchpredicates::textComparisons();
    if (mode == m_contentMode)
        return searchpredicates::contains();
    if (mode == m_creationDateMode || mode == m_modificationDateMode)
        return searchpredicates::dateComparisons();
    return {};
}

void DocumentSearchEditor::enterMode(int mode)
{
    setPredicates(predicatesOf(mode));
}

void DocumentSearchEditor::setSubject(int index)
{
    if (index < m_nameMode || index > m_modificationDateMode) {
        qWarning("DocumentSearchEditor::setSubject(%d): invalid index", index);
        return;
    }
    m_subjectComboBox->setCurrentIndex(index);
}

void DocumentSearchEditor::setPredicate(int index)
{
    const int subject = getSubject();
    if (subject < m_nameMode || subject > m_modificationDateMode) {
        qWarning("DocumentSearchEditor::setPredicate(%d): invalid index", index);
        return;
    }
    if (index >= 0 && index < predicatesOf(subject).size())
        m_predicateComboBox->setCurrentIndex(index);
}
