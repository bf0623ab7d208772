/*
 * Only hands the view to TextEditor and defines the destructor.
 */
#include "messageeditor.h"

MessageEditor::MessageEditor(AbstractTextEditorView* view)
    : TextEditor(view)
{ }

MessageEditor::~MessageEditor() = default;
