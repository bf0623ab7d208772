// The standalone test server lets its demo user log on, as someone trying the client by hand
// would.

#include "support/server/clientsession.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

TEST(TestServerApp, LetsTheDemoUserLogOnOnTheLoopbackAddress)
{
    QProcess app;
    app.start(QStringLiteral(TALVESSA_TEST_SERVER_APP), {QStringLiteral("0")});
    ASSERT_TRUE(app.waitForStarted(10000));
    QString banner;
    while (!banner.contains('\n') && app.waitForReadyRead(10000))
        banner += QString::fromUtf8(app.readAllStandardOutput());
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+);")).match(banner);
    ASSERT_TRUE(match.hasMatch()) << banner.toStdString();

    const auto outcome = talvessa::test::logOn("127.0.0.1", match.captured(1).toInt(), "demo", "demo");
    EXPECT_TRUE(outcome.installed);
    EXPECT_EQ(outcome.user.user_first_name(), "Demo");
    EXPECT_TRUE(talvessa::test::logOff());

    app.terminate();
    EXPECT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitCode(), 0);
}

} // namespace
