#pragma once

#include "abstractsearcheditor.h"

// The criterion editor of the document searches. Subjects, in index order: document name,
// document content, creation date, modification date. A name is compared as text (equal, not
// equal, like, not like), the content only by "contains", the dates by the six date
// comparisons (equal, not equal, less than, greater than, less or equal, greater or equal).
class DocumentSearchEditor : public AbstractSearchEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentSearchEditor)

public:
    explicit DocumentSearchEditor(QWidget* parent = nullptr);
    ~DocumentSearchEditor() override;

protected:
    void initializeMode() override;

private:
    int m_nameMode;
    int m_contentMode;
    int m_creationDateMode;
    int m_modificationDateMode;
};
