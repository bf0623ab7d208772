#pragma once

#include <QString>

class ClientAuthenticationContext;

// What a client without its two logon keys tells the user when he logs on, as rich text: which
// key stands in the way (or that none is named), the one cause found (no such file, a file this
// user may not read, one that holds no key, an encrypted key without its passphrase or with
// another one), where the file was named (the environment variable, or the setting and the
// settings file that holds it), and what to set where. Empty while the keys are loaded. The texts
// are those of the console (context ConsoleView).
namespace logonkeys {

QString message(const ClientAuthenticationContext& context);

} // namespace logonkeys
