/*
 * Passes the view on to the base class and adds nothing.
 */
#include "documenteditor.h"

DocumentEditor::DocumentEditor(AbstractTextEditorView* view)
    : TextEditor(view)
{ }

DocumentEditor::~DocumentEditor() = default;
