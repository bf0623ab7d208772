// The shared fixtures are what every other test leans on; make sure they see what they claim.

#include "support/logcapture.h"
#include "support/settingsscope.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <ace/Log_Msg.h>

#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

using talvessa::test::LogCapture;
using talvessa::test::SettingsScope;

TEST(LogCapture, SeesAceLinesWithTheirPriority)
{
    LogCapture capture;
    ACE_DEBUG((LM_ERROR, ACE_TEXT("first %d\n"), 1));
    ACE_DEBUG((LM_WARNING, ACE_TEXT("second\n")));
    EXPECT_EQ(capture.aceTexts(), (QStringList{"first 1", "second"}));
    EXPECT_EQ(capture.aceTexts(LM_ERROR), QStringList{"first 1"});
}

TEST(LogCapture, SeesQtMessagesAndStopsWhenGone)
{
    {
        LogCapture capture;
        qWarning("careful");
        EXPECT_EQ(capture.qtTexts(QtWarningMsg), QStringList{"careful"});
        EXPECT_TRUE(capture.contains("care"));
    }
    LogCapture later;
    EXPECT_TRUE(later.lines().empty());
}

TEST(SettingsScope, StoreIsPrivateToTheTestProcess)
{
    SettingsScope scope;
    // The store lies below the process's own temporary home, never below the account's home.
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    const QString accountHome = QString::fromLocal8Bit(account->pw_dir);
    EXPECT_NE(QDir::homePath(), accountHome);
    EXPECT_TRUE(QSettings().fileName().startsWith(QDir::homePath() + "/")) << QSettings().fileName().toStdString();
    EXPECT_FALSE(QSettings().fileName().startsWith(accountHome + "/")) << QSettings().fileName().toStdString();
    QSettings().setValue("Some/Key", 3);
    EXPECT_EQ(QSettings().value("Some/Key").toInt(), 3);
}

TEST(SettingsScope, EachScopeStartsEmpty)
{
    { SettingsScope scope; QSettings().setValue("Other/Key", 1); }
    SettingsScope scope;
    EXPECT_FALSE(QSettings().contains("Other/Key"));
}
