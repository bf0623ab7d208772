#include "messagesearcheditor.h"

#include "searchpredicates_p.h"

#include <QComboBox>

MessageSearchEditor::MessageSearchEditor(QWidget* parent)
    : AbstractSearchEditor(parent)
    , m_fromMode(registerMode(-1, ""))
    , m_subjectMode(registerMode(-1, ""))
    , m_contentMode(registerMode(-1, ""))
    , m_creationDateMode(registerMode(-1, ""))
    , m_modificationDateMode(registerMode(-1, ""))
{
    // Translated on the first editor of the process and kept for the rest of the run.
    static const QStringList subjects = {tr("MessageFrom"), tr("MessageSubject"), tr("MessageContent"),
        tr("MessageCreationDate"), tr("MessageModificationDate")};
    initializeMode();
    m_subjectComboBox->addItems(subjects);
}

MessageSearchEditor::~MessageSearchEditor() = default;

void MessageSearchEditor::initializeMode()
{
    registerFieldVisibility({true, true, true, false, false});
    connect(m_mode, &Mode::enterMode, this, &MessageSearchEditor::enterMode);
    setMode(m_fromMode);
}

QStringList MessageSearchEditor::predicatesOf(int mode) const
{
    if (mode == m_fromMode || mode == m_subjectMode)
        return searchpredicates::textComparisons();
    if (mode == m_contentMode)
        return searchpredicates::contains();
    if (mode == m_creationDateMode || mode == m_modificationDateMode)
        return searchpredicates::dateComparisons();
    return {};
}

void MessageSearchEditor::enterMode(int mode)
{
    setPredicates(predicatesOf(mode));
}

void MessageSearchEditor::setSubject(int index)
{
    if (index < m_fromMode || index > m_modificationDateMode) {
        qWarning("MessageSearchEditor::setSubject(%d): invalid index", index);
        return;
    }
    m_subjectComboBox->setCurrentIndex(index);
}

void MessageSearchEditor::setPredicate(int index)
{
    const int subject = getSubject();
    if (subject < m_fromMode || subject > m_modificationDateMode) {
        qWarning("MessageSearchEditor::setPredicate(%d): invalid index", index);
        return;
    }
    if (index >= 0 && index < predicatesOf(subject).size())
        m_predicateComboBox->setCurrentIndex(index);
}
