#pragma once

#include "abstracttexteditor.h"

// The concrete rich-text editor of the client. It inserts pictures by reference (the document
// names a picture "pictures:" and its file name, found through Qt's search path "pictures"),
// inserts tables, sets the width of a table column, and opens the replace and spell-check
// dialogs.
class TextEditor : public AbstractTextEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextEditor)

public:
    explicit TextEditor(AbstractTextEditorView* view);
    ~TextEditor() override;

public slots:
    // Starts in the folder of the last picture inserted in any editor of the process, else in
    // the home picture folder, else in "."; the picture's folder joins the stored picture folders.
    virtual void insertPicture();
    virtual void insertTable();
    virtual void setColumnWidth();
    virtual void replaceText();
    // The cursor is put back where it was once the dialog closes.
    virtual void checkSpelling();

    void hidePane();
    void showPane();
    void resetPane();
};
