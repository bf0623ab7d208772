#pragma once

#include "abstracttextreader.h"

// The read-only rich-text pane of the message windows. Its context menu is left to the window
// that owns it (custom context-menu policy), which also gives it its document.
class TextReader : public AbstractTextReader
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextReader)

public:
    explicit TextReader(QWidget* parent = nullptr);
    ~TextReader() override;
};
