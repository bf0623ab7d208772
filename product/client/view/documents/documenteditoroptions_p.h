#pragma once

// The document editor's options as the settings keep them, under "DocumentEditor/Options/":
// written by the options dialog, read by the dialog and by every editor window, so that both
// name each option the same way. Private to the document editor's files.

#include <QString>
#include <QVariant>

namespace editoroptions {

QString key(const char* name);
bool readBool(const char* name, bool fallback);
// The stored number, or fallback when none is stored or it is not a number.
int readInt(const char* name, int fallback);
void write(const char* name, const QVariant& value);

} // namespace editoroptions
