/*
 * Turns what the authentication context reports about its two key files into one rich-text
 * message. The key state picks the main text, which is filled as needed with the file name, the
 * place that named it and the cause; a closing text on what to set follows. File names are escaped
 * before they go in, since the result is read as markup.
 */
#include "logonkeysmessage.h"

#include "security/clientauthenticationcontext.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <string>

namespace {

using LogonKeys = ClientAuthenticationContext;

// Free functions have no tr of their own, so the context is named here; a key without a
// translation comes back unchanged.
QString consoleText(const char* key)
{
    return QCoreApplication::translate("ConsoleView", key);
}

QString shownFileName(const std::string& name)
{
    return QFile::decodeName(QByteArray::fromStdString(name)).toHtmlEscaped();
}

// The environment variable, or the setting and the settings file, that named a key file.
QString keyNamedBy(
    const LogonKeys& context, const char* variable, const char* setting, const std::string& settingsFile)
{
    if (context.keySource() == LogonKeys::KeySource::Environment)
        return QString::fromLatin1(variable);
    // Both values go in with one arg call, so a percent sign followed by a digit in a file name is
    // not taken for a place to fill.
    return consoleText("LogonKeySetting").arg(QString::fromLatin1(setting), shownFileName(settingsFile));
}

// Only NotAKey needs to know which key is meant; the other causes read the same for both.
QString keyProblemCause(LogonKeys::KeyProblem problem, bool privateKey)
{
    switch (problem) {
    case LogonKeys::KeyProblem::Missing:
        return consoleText("LogonKeyFileMissing");
    case LogonKeys::KeyProblem::NotReadable:
        return consoleText("LogonKeyFileNotReadable");
    case LogonKeys::KeyProblem::NotAKey:
        return privateKey ? consoleText("LogonKeyFileNoPrivateKey") : consoleText("LogonKeyFileNoPublicKey");
    case LogonKeys::KeyProblem::NoPassphrase:
        return consoleText("LogonKeyNoPassphrase");
    case LogonKeys::KeyProblem::WrongPassphrase:
        return consoleText("LogonKeyWrongPassphrase");
    case LogonKeys::KeyProblem::None:
        break;
    }
    return QString();
}

} // namespace

namespace logonkeys {

QString message(const ClientAuthenticationContext& context)
{
    QString problem;
    switch (context.keyState()) {
    case LogonKeys::KeyState::Loaded:
        return QString();
    case LogonKeys::KeyState::NotNamed:
        problem = consoleText("LogonKeysNotNamed");
        break;
    case LogonKeys::KeyState::PublicKeyUnreadable: {
        const QString named = keyNamedBy(context, "TALVESSA_SERVER_PUBLIC_KEY_FILE",
            LogonKeys::PublicKeyFileSetting, context.publicKeySettingsFile());
        // Without a file name there is no file to report as unreadable, so the text names only the
        // variable or setting that should have held it.
        problem = context.publicKeyFileName().empty()
            ? consoleText("LogonKeyPublicNotNamed").arg(named)
            : consoleText("LogonKeyPublicUnreadable")
                  .arg(shownFileName(context.publicKeyFileName()), named,
                      keyProblemCause(context.keyProblem(), false));
        break;
    }
    case LogonKeys::KeyState::PrivateKeyUnreadable:
        problem = consoleText("LogonKeyPrivateUnreadable")
                      .arg(shownFileName(context.privateKeyFileName()),
                          keyNamedBy(context, "TALVESSA_CLIENT_PRIVATE_KEY_FILE",
                              LogonKeys::PrivateKeyFileSetting, context.privateKeySettingsFile()),
                          keyProblemCause(context.keyProblem(), true));
        break;
    }
    // The user's own settings file, and the one an administrator writes for every user.
    const QString own = QSettings().fileName();
    const QString everyone = QSettings(
        QSettings::SystemScope, QCoreApplication::organizationName(), QCoreApplication::applicationName())
                                 .fileName();
    // Only the closing text passes through this arg call; the problem is joined afterwards, so
    // place marks in its file names stay as they are.
    return problem + consoleText("LogonKeysWhatToSet").arg(own.toHtmlEscaped(), everyone.toHtmlEscaped());
}

} // namespace logonkeys
