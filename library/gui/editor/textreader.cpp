/*
 * Has the pane emit customContextMenuRequested instead of opening a menu itself.
 */
#include "textreader.h"

TextReader::TextReader(QWidget* parent)
    : AbstractTextReader(parent)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
}

TextReader::~TextReader() = default;
