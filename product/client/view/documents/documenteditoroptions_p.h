#pragma once

// The document editor's options as the settings keep them, under "DocumentEditor/Options/":
// written by the options dialog, read by the dialog and by every editor window, so that both
// name each option the same way. Private to the document editor's files.

#include "network/storedsetting.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace editoroptions {

QString key(const char* name);
// The stored choice, or fallback when none is stored or it is neither true nor false; what was
// not used goes to refused, when given.
bool readBool(const char* name, bool fallback, QList<storedsetting::Refusal>* refused = nullptr);
// The stored area (1 left, 2 right, 4 top, 8 bottom), or fallback when none is stored or it is
// no area; what was not used goes to refused, when given.
int readArea(const char* name, int fallback, QList<storedsetting::Refusal>* refused = nullptr);
void write(const char* name, const QVariant& value);

} // namespace editoroptions
