#pragma once

#include "texteditor.h"

// The editor widget of the message editor window.
class MessageEditor : public TextEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MessageEditor)

public:
    explicit MessageEditor(AbstractTextEditorView* view);
    ~MessageEditor() override;
};
