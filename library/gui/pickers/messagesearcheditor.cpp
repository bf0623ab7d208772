/*
 * Offers five message subjects and pairs each with a way of comparing it by position alone.
 */
#include "messagesearcheditor.h"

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
    // Must keep the order of the subject names in the constructor and of the cases in
    // addMessageCriteria: index 2, the content, is compared by Contains here and read there as
    // case 2.
    initializeSubjects(
        {Comparison::Text, Comparison::Text, Comparison::Contains, Comparison::Date, Comparison::Date});
}
