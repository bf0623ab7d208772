#pragma once

// What the console's dialogs do with a password the user typed: take it out of a line edit,
// convert it, and overwrite every copy once it is used, so that none is left in freed memory.
// Private to the console.

#include <QByteArray>
#include <QLineEdit>
#include <QString>

#include <openssl/crypto.h>

#include <string>

namespace secrettext {

inline void wipe(std::string& secret)
{
    OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

// Overwrites the characters of the text, then empties it. A text still shared with another
// holder is copied first and only the copy is overwritten: let the other holder go first (clear()).
inline void wipe(QString& secret)
{
    if (!secret.isEmpty())
        OPENSSL_cleanse(secret.data(), sizeof(QChar) * static_cast<size_t>(secret.size()));
    secret.clear();
}

// The text in UTF-8; the byte array of the conversion is overwritten before it is freed.
inline std::string utf8(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    std::string converted(bytes.constData(), static_cast<size_t>(bytes.size()));
    OPENSSL_cleanse(bytes.data(), static_cast<size_t>(bytes.size()));
    return converted;
}

// Empties the line edit and overwrites the characters it held.
inline void clear(QLineEdit* edit)
{
    QString held = edit->text();
    edit->clear();
    wipe(held);
}

} // namespace secrettext
