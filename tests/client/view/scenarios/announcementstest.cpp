// Every status line of the client tells a screen reader when what it says changes, through Qt's
// accessibility events, as the user would hear it: a window's status bar, a label in one, a notice
// over a pane, the console's line over its log, a prompt that follows what the user types.

#include "everyplace.h"

#include "../keys/keystestsupport.h"

#include "client/view/keys/documentkeysview.h"
#include "client/view/keys/pages/selectpasscodewizardpage.h"
#include "gui/window/panenotice.h"

#include "support/screenreader.h"
#include "support/waituntil.h"

#include "opcode.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QStatusBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <QWizard>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace talvessa::test {

namespace {

struct StatusLine
{
    const char* name;
    // Changes what the line says, once a window is open, and gives what it says now.
    std::function<QString(PlaceFixture&)> change;
};

void PrintTo(const StatusLine& line, std::ostream* os)
{
    *os << line.name;
}

class Announcements : public PlaceFixture, public ::testing::WithParamInterface<StatusLine>
{
public:
    void TearDown() override
    {
        m_wizard.reset();
        PlaceFixture::TearDown();
    }

    std::unique_ptr<QWizard> m_wizard;
};

QString consoleLogon(PlaceFixture& f)
{
    EXPECT_TRUE(f.logOn());
    return f.console()->statusBar()->currentMessage();
}

QString logPaneViewed(PlaceFixture& f)
{
    EXPECT_TRUE(f.logOn());
    WindowCloseFixture::findAction(f.console(), "ViewLog")->setChecked(true);
    return panenotice::text(f.console()->findChild<QTextEdit*>(QStringLiteral("logTextEdit")));
}

// The held keys listed anew, the server refusing: the status bar's line and the pane's notice.
QString keysNotRefreshed(PlaceFixture& f, bool notice)
{
    EXPECT_TRUE(f.logOn());
    const QList<DocumentKeysView*> opened = f.request<DocumentKeysView>(-27, 1, std::string());
    if (opened.size() != 1)
        return QString();
    DocumentKeysView* keys = opened.first();
    f.m_server.scriptNext(common::opcode::SelectDocumentKey, ServerReply::error(9, 2));
    WindowCloseFixture::findAction(keys, "Refresh")->trigger();
    talvessa::test::settle();
    if (notice)
        return panenotice::text(keys->findChild<QTreeWidget*>());
    auto* state = keys->findChild<QLabel*>(QStringLiteral("listState"));
    return state ? state->text() : QString();
}

QString passcodePrompt(PlaceFixture& f)
{
    auto& fixture = static_cast<Announcements&>(f);
    fixture.m_wizard = std::make_unique<QWizard>();
    auto* page = new SelectPasscodeWizardPage(fixture.m_wizard.get());
    fixture.m_wizard->addPage(page);
    fixture.m_wizard->show();
    if (!keystest::passcodePageSettled(page))
        return QString();
    const auto key = [page](const char* name) {
        page->findChild<QAbstractButton*>(QLatin1String(name))->click();
        return keystest::passcodePageSettled(page);
    };
    if (!key("passcodeRadioButton") || !key("passcode1Button") || !key("passcode10Button"))
        return QString();
    return page->findChild<QLabel*>(QStringLiteral("promptLabel"))->text();
}

TEST_P(Announcements, WhatTheStatusLineSaysNowIsAnnounced)
{
    const ScreenReaderScope reader;
    const QString says = GetParam().change(*this);
    ASSERT_FALSE(says.isEmpty());
    // A label is heard once it shows its new text.
    EXPECT_TRUE(waitUntil([&] { return reader.heard(says); }))
        << "heard only: " << reader.heard().join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryStatusLine, Announcements,
    ::testing::Values(StatusLine {"ConsoleStatusBarAfterTheLogon", consoleLogon},
        StatusLine {"ConsoleLineOverItsLog", logPaneViewed},
        StatusLine {"HeldKeysLineInTheStatusBar", [](PlaceFixture& f) { return keysNotRefreshed(f, false); }},
        StatusLine {"HeldKeysNoticeOverTheirPane", [](PlaceFixture& f) { return keysNotRefreshed(f, true); }},
        StatusLine {"PasscodePagePrompt", passcodePrompt}),
    [](const ::testing::TestParamInfo<StatusLine>& info) { return std::string(info.param.name); });

} // namespace

} // namespace talvessa::test
