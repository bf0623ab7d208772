#include "textdocument.h"

#include <QFont>

namespace {

// One font for the whole process, built on first use and shared by every document.
const QFont& defaultTextFont()
{
    static const QFont font(QStringLiteral("Verdana"), 10);
    return font;
}

} // namespace

TextDocument::TextDocument(QObject* parent)
    : QTextDocument(parent)
{
    setDefaultFont(defaultTextFont());
}

TextDocument::~TextDocument() = default;
