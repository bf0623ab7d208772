#pragma once

#include "abstractsearcheditor.h"

// The criterion editor of the message search. Subjects, in index order: sender, subject,
// content, creation date, modification date. Sender and subject are compared as text (equal,
// not equal, like, not like), the content only by "contains", the dates by the six date
// comparisons.
class MessageSearchEditor : public AbstractSearchEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageSearchEditor)

public:
    explicit MessageSearchEditor(QWidget* parent = nullptr);
    ~MessageSearchEditor() override;

protected:
    void initializeMode() override;

private:
    int m_fromMode;
    int m_subjectMode;
    int m_contentMode;
    int m_creationDateMode;
    int m_modificationDateMode;
};
