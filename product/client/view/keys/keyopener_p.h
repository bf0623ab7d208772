#pragma once

// What the document and folder key openers share: the check of the key's conditions now and its
// passcode. Private to the openers.

#include "core/lib/timezonedatabase.h"
#include "core/proxy/passcodedialog.h"
#include "gui/window/abstractmainwindow.h"
#include "gui/window/modalrun.h"
#include "security/cryptographer.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>
#include <QWidget>
#include <QtGlobal>

#include <exception>
#include <string>

namespace keyopener {

// The length of a stored passcode verifier: a 32-character salt and a 32-character digest.
constexpr std::string::size_type VerifierLength = 64;

inline QString linguist(const char* key)
{
    return QCoreApplication::translate("Linguist", key);
}

inline void warn(QWidget* parent, const QString& title, const QString& text)
{
    modal::warning(parent, title, text, QMessageBox::Ok);
}

// The text naming the first failing condition of a validator's word, in the order in which the
// user is told about them.
inline QString conditionText(int flags)
{
    struct Condition
    {
        int bit;
        const char* key;
    };
    static const Condition conditions[] = {
        {0x01, QT_TRANSLATE_NOOP("Linguist", "ConditionKeyNotActive")},
        {0x02, QT_TRANSLATE_NOOP("Linguist", "ConditionKeyNotActiveMonth")},
        {0x04, QT_TRANSLATE_NOOP("Linguist", "ConditionKeyNotActiveDay")},
        {0x08, QT_TRANSLATE_NOOP("Linguist", "ConditionKeyNotActiveNow")},
        {0x20, QT_TRANSLATE_NOOP("Linguist", "ConditionKeyHasExpiredDate")},
        {0x40, QT_TRANSLATE_NOOP("Linguist", "ConditionKeyViewPermissionDenied")},
    };
    for (const Condition& condition : conditions) {
        if (flags & condition.bit)
            return linguist(condition.key);
    }
    return linguist("AccessDenied");
}

// Whether the key of the reader may be opened now: every condition holds and, when the key has
// a passcode, the user typed it on the keypad. Each refusal is told to the user in one warning
// box over the window, a wrong passcode over the keypad, which then asks again. A key that cannot
// be read (a malformed verifier, anything that throws) is refused as well: nothing leaves this
// function but the answer.
template <typename Validator, typename Reader> bool CheckKey(const Reader& reader, QWidget* window)
{
    int flags = 0;
    std::string verifier;
    try {
        const typename Reader::Record& key = reader;
        const Validator validator(key, TimeZoneDatabase::instance()->getTimeZoneDatabase());
        flags = validator.flags();
        verifier = reader.password();
    } catch (const std::exception& error) {
        qWarning("KeyOpener::check: unreadable key: %s", error.what());
        warn(window, linguist("AccessDenied"), linguist("AccessDenied"));
        return false;
    }
    if (flags != 0) {
        warn(window, linguist("AccessDenied"), conditionText(flags));
        return false;
    }
    if (verifier.empty())
        return true;
    if (verifier.size() != VerifierLength) {
        // No passcode can ever match it; asking for one would only mislead the user.
        qWarning(
            "KeyOpener::check: stored passcode verifier is not %d characters long!", int(VerifierLength));
        warn(window, linguist("AccessDenied"), linguist("AccessDenied"));
        return false;
    }

    // The pad checks each passcode typed on it and asks again, over itself, after a wrong one; a
    // pad cancelled has told every wrong passcode already and closes without another word.
    bool unverified = false;
    PasscodeDialog dialog(window);
    dialog.setCheck([&verifier, &unverified](const QString& passcode) {
        try {
            const Cryptographer* cryptographer = Cryptographer::instance();
            const std::string hash = cryptographer->hashPassword(passcode.toUtf8().toStdString());
            return cryptographer->decodePassword(hash, verifier);
        } catch (const std::exception& error) {
            qWarning("KeyOpener::check: passcode not verified: %s", error.what());
            unverified = true;
            // Asking again could never do better: the pad closes and the key is refused.
            return true;
        }
    });
    const int result = modal::exec(dialog);
    // The window may have closed while the dialog ran (its session may end on a clock tick).
    if (modal::closing(window) || result != QDialog::Accepted)
        return false;
    if (unverified) {
        warn(window, linguist("AccessDenied"), linguist("AccessDenied"));
        return false;
    }
    return true;
}

// CheckKey before a request goes through the window: false for no window, for a refused key and
// when the window is closing after the check (the passcode dialog runs an event loop).
template <typename Validator, typename Reader>
bool CheckKeyFor(const Reader& reader, AbstractMainWindow* window)
{
    return window && CheckKey<Validator>(reader, window) && !window->isClosing();
}

} // namespace keyopener
