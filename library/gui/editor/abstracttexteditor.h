#pragma once

#include "abstracttextreader.h"

#include <QString>
#include <QTextCursor>
#include <QTextListFormat>

class AbstractTextEditorView;
class QContextMenuEvent;
class QDropEvent;
class QKeyEvent;
class QMimeData;
class QTextCharFormat;

// The editable rich-text widget of the editor windows. On top of the reader's find, export,
// print and copy it adds character and paragraph formatting, lists, horizontal rules, icons and
// table rows and columns, driven by the actions and boxes of its view.
//
// Copy, cut and paste are one operation each however the user asks for it (the view's menu and
// tool bar actions, the context menu, the keys, a drag or a drop): the same permission, the
// view's Copy, Cut and Paste actions, lets it pass, and the same signal reports the amount of
// text, in UTF-16 code units, for the window's audit request. A drag of the selection counts as a
// copy when it starts; a drop from elsewhere, or a paste from the platform's selection clipboard,
// counts as a paste. Text moved by a drag within the editor is neither.
class AbstractTextEditor : public AbstractTextReader
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractTextEditor)

public:
    // The view owns the editor as a Qt child.
    explicit AbstractTextEditor(AbstractTextEditorView* view);
    ~AbstractTextEditor() override;

signals:
    void cursorPositionChanged(QTextCursor textCursor);
    void cutBytesToClipboard(unsigned int bytesOut);
    void pasteBytesFromClipboard(unsigned int bytesIn);

public slots:
    virtual void cutToClipboard();
    virtual void pasteFromClipboard();
    void handleCursorPositionChanged();
    void insertHorizontalRuler();
    void insertTextListDisc();
    void insertTextListCircle();
    void insertTextListSquare();
    void insertTextListDecimal();
    void insertTextListUpperAlpha();
    void insertTextListLowerAlpha();
    void insertTextListUpperRoman();
    void insertTextListLowerRoman();
    void insertTextList(QTextListFormat::Style style);
    // The character formats apply to the selection, or to the word under a collapsed cursor,
    // and to the text typed next.
    void formatBold(bool isChecked);
    void formatItalic(bool isChecked);
    void formatUnderline(bool isChecked);
    void formatFont(QString qstring);
    void formatFontSize(QString qstring);
    void formatFontColor(QString qstring);
    void formatIncreaseIndent();
    void formatDecreaseIndent();
    // Each makes the cursor's paragraphs a new list of the style when its flag is true.
    void formatTextListDisc(bool isChecked);
    void formatTextListCircle(bool isChecked);
    void formatTextListSquare(bool isChecked);
    void formatTextListDecimal(bool isChecked);
    void formatTextListUpperAlpha(bool isChecked);
    void formatTextListLowerAlpha(bool isChecked);
    void formatTextListUpperRoman(bool isChecked);
    void formatTextListLowerRoman(bool isChecked);
    void formatTextList(QTextListFormat::Style style);
    void unformatTextList();
    // Rows and columns of the table at the cursor; the first row and column are never deleted.
    void insertRows();
    void insertColumns();
    void deleteRows();
    void deleteColumns();
    // Inserts an image whose source is the given path of the icon catalogue.
    void insertIcon(QString qstring);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    bool mayCopy() const override;

    AbstractTextEditorView* getView() const;

private:
    void mergeFormatOnWordOrSelection(const QTextCharFormat& format);
    // Tab and Shift+Tab inside a table move to the next and the previous cell; Tab in the last
    // cell adds a row. False when the key is not one of them or the cursor is in no table.
    bool moveBetweenCells(const QKeyEvent* event);

    AbstractTextEditorView* m_view;
    // Set while a drop whose drag started in this editor is inserted.
    bool m_dropFromSelf = false;
};
