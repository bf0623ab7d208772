// What a client whose logon keys cannot be read says at logon: the file, the environment variable
// or the setting and settings file that named it, and the one cause found.

#include "client/view/console/logonkeysmessage.h"

#include "security/clientauthenticationcontext.h"

#include "support/logcapture.h"
#include "support/server/testserver.h"
#include "support/settingsscope.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

using talvessa::test::ServerKeys;

class LogonKeysMessage : public testing::Test
{
protected:
    LogonKeysMessage()
    {
        for (const char* name : EnvironmentNames) {
            const char* value = std::getenv(name);
            m_environment.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            ::unsetenv(name);
        }
    }
    ~LogonKeysMessage() override
    {
        for (const auto& [name, value] : m_environment) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }

    QString file(const char* name, const QByteArray& text) const
    {
        QFile out(m_folder.filePath(QLatin1String(name)));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return out.fileName();
    }

    static constexpr const char* EnvironmentNames[] = {"TALVESSA_CLIENT_PRIVATE_KEY_FILE",
        "TALVESSA_SERVER_PUBLIC_KEY_FILE", "TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE"};

    talvessa::test::ProgramIdentity m_identity;
    talvessa::test::SettingsScope m_settings;
    talvessa::test::SystemSettingsScope m_administrator;
    QTemporaryDir m_folder;
    std::vector<std::pair<const char*, std::optional<std::string>>> m_environment;
};

} // namespace

TEST_F(LogonKeysMessage, NamesTheFileWhereItWasNamedAndTheOneCause)
{
    const QString local = QString::fromStdString(ServerKeys::localKeyDirectory());
    const QString keyFiles = QString::fromStdString(ServerKeys::keyFileDirectory());
    const QString localPrivate = local + QStringLiteral("/client_private.pem");
    const QString localPublic = local + QStringLiteral("/server_public.pem");
    const QString encrypted = keyFiles + QStringLiteral("/client_private.pem");
    const QString encryptedsPublic = keyFiles + QStringLiteral("/server_public.pem");
    const QString missing = m_folder.filePath(QStringLiteral("missing.pem"));
    const QString text = file("notes.txt", "Not a key at all.\n");
    const QString unreadable = file("unreadable.pem", "-----BEGIN PRIVATE KEY-----\n");
    ASSERT_TRUE(QFile::setPermissions(unreadable, QFileDevice::WriteOwner));
    const QString own = QSettings().fileName();
    const QString everyone = QSettings(
        QSettings::SystemScope, QCoreApplication::organizationName(), QCoreApplication::applicationName())
                                 .fileName();

    enum class Where { Environment, Own, Everyone };
    const QString privateInSettings = QStringLiteral(
        "The client's private key %1, named by the setting LogonKeys/ClientPrivateKeyFile in %2");
    const QString privateInEnvironment
        = QStringLiteral("The client's private key %1, named by TALVESSA_CLIENT_PRIVATE_KEY_FILE")
              .arg(encrypted);
    const struct
    {
        const char* what;
        Where where;
        QString privateFile;
        QString publicFile;
        std::optional<const char*> passphrase;
        // The key, where it was named, and the cause found.
        QString named;
        const char* cause;
    } cases[] = {
        {"a missing private key in the user's own settings", Where::Own, missing, localPublic, std::nullopt,
            privateInSettings.arg(missing, own), "there is no such file."},
        {"a private key this user may not read, for every user", Where::Everyone, unreadable, localPublic,
            std::nullopt, privateInSettings.arg(unreadable, everyone), "this user may not read the file."},
        {"a private key file that holds no key", Where::Own, text, localPublic, std::nullopt,
            privateInSettings.arg(text, own), "the file holds no private key in PEM form."},
        {"an encrypted key without its passphrase", Where::Environment, encrypted, encryptedsPublic,
            std::nullopt, privateInEnvironment,
            "the key is encrypted, and TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE gives no passphrase."},
        {"an encrypted key with another passphrase", Where::Environment, encrypted, encryptedsPublic,
            "not the passphrase", privateInEnvironment,
            "the key is encrypted, and the passphrase TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE gives is not "
            "its "
            "passphrase."},
        {"a public key file that holds no key", Where::Everyone, localPrivate, text, std::nullopt,
            QStringLiteral(
                "The server's public key %1, named by the setting LogonKeys/ServerPublicKeyFile in %2")
                .arg(text, everyone),
            "the file holds no public key in PEM form."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A file's permissions hold nothing back from the superuser.
        if (c.privateFile == unreadable && ::geteuid() == 0)
            continue;
        QSettings own;
        QSettings administrator(QSettings::SystemScope, QCoreApplication::organizationName(),
            QCoreApplication::applicationName());
        own.clear();
        administrator.clear();
        QSettings& named = c.where == Where::Everyone ? administrator : own;
        if (c.where == Where::Environment) {
            ::setenv("TALVESSA_CLIENT_PRIVATE_KEY_FILE", QFile::encodeName(c.privateFile).constData(), 1);
            ::setenv("TALVESSA_SERVER_PUBLIC_KEY_FILE", QFile::encodeName(c.publicFile).constData(), 1);
        } else {
            ::unsetenv("TALVESSA_CLIENT_PRIVATE_KEY_FILE");
            ::unsetenv("TALVESSA_SERVER_PUBLIC_KEY_FILE");
            named.setValue(
                QString::fromLatin1(ClientAuthenticationContext::PrivateKeyFileSetting), c.privateFile);
            named.setValue(
                QString::fromLatin1(ClientAuthenticationContext::PublicKeyFileSetting), c.publicFile);
        }
        own.sync();
        administrator.sync();
        if (c.passphrase)
            ::setenv("TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE", *c.passphrase, 1);
        else
            ::unsetenv("TALVESSA_CLIENT_PRIVATE_KEY_PASSPHRASE");
        talvessa::test::LogCapture capture;
        const ClientAuthenticationContext context;
        EXPECT_EQ(capture.qtTexts(QtWarningMsg).size(), 1) << capture.qtTexts().join('\n').toStdString();
        const QString message = logonkeys::message(context);
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("<p>%1, cannot be read: %2</p>").arg(c.named, QString::fromUtf8(c.cause))))
            << message.toStdString();
        // And what to set where.
        EXPECT_TRUE(message.contains(QStringLiteral("Your administrator gives you two files")))
            << message.toStdString();
    }
}
