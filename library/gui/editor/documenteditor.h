#pragma once

#include "texteditor.h"

// The editor widget of the document editor window.
class DocumentEditor : public TextEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DocumentEditor)

public:
    explicit DocumentEditor(AbstractTextEditorView* view);
    ~DocumentEditor() override;
};
