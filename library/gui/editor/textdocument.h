#pragma once

#include <QTextDocument>

// The document that every reader and editor of the client shows: a rich-text document whose
// default font is the client's text font, Verdana at 10 points.
class TextDocument : public QTextDocument
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextDocument)

public:
    explicit TextDocument(QObject* parent = nullptr);
    ~TextDocument() override;
};
