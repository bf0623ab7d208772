#include "viewtestsupport.h"

#include "client/component/exchangeprogress.h"
#include "core/lib/timezonedatabase.h"
#include "gui/settings.h"
#include "gui/spellchecker.h"
#include "gui/utils.h"
#include "gui/window/clientstyle.h"

#include "support/server/clientsession.h"
#include "support/timeoutfactor.h"

#include "opcode.h"
#include "securitydescriptor3.pb.h"
#include "selectusergrouprequest3.pb.h"

#include <QTextDocument>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStatusBar>
#include <QTemporaryFile>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace talvessa::test {

namespace {

QTranslator* g_translator = nullptr;
// The spelling engine reads its files by path; they stay until the last test has run.
std::unique_ptr<QTemporaryFile> g_dictionaryFile;
std::unique_ptr<QTemporaryFile> g_affixFile;

} // namespace

void ClientEnvironment::SetUp()
{
    // The waiting dialog's delay stretches as the tests' exchange time-outs do.
    ExchangeProgress::setDialogDelay(scaled(ExchangeProgress::m_DialogDelay));
    // Tests end their event loops themselves; a closed last window must not end one.
    QApplication::setQuitOnLastWindowClosed(false);
    // Drawn as the program draws.
    QApplication::setStyle(new ClientStyle);

    g_translator = new QTranslator;
    ASSERT_TRUE(g_translator->load(QStringLiteral(":build/client_en.qm")));
    QCoreApplication::installTranslator(g_translator);

    QTemporaryFile zones;
    const QString zonesPath
        = utils::CopyResourceToTempororyFile(QStringLiteral(":resources/resource.tmz"), zones);
    ASSERT_FALSE(zonesPath.isEmpty());
    TimeZoneDatabase::instance()->loadFromFile(zonesPath.toStdString());

    if (!qEnvironmentVariableIsSet("TALVESSA_TEST_NO_SPELLCHECKER")) {
        g_dictionaryFile = std::make_unique<QTemporaryFile>();
        g_affixFile = std::make_unique<QTemporaryFile>();
        SpellChecker* const spellChecker = SpellChecker::instance();
        spellChecker->setDictionaryFile(
            utils::CopyResourceToTempororyFile(QStringLiteral(":resources/resource.dic"), *g_dictionaryFile)
                .toStdString());
        spellChecker->setAffixFile(
            utils::CopyResourceToTempororyFile(QStringLiteral(":resources/resource.aff"), *g_affixFile)
                .toStdString());
        spellChecker->reset();
    }
}

void ClientEnvironment::TearDown()
{
    QCoreApplication::removeTranslator(g_translator);
    delete g_translator;
    g_translator = nullptr;
    g_dictionaryFile.reset();
    g_affixFile.reset();
}

int runInEventLoop(const std::function<void()>& code)
{
    QTimer start;
    start.setSingleShot(true);
    // Ends the loop when the code did not; it dies with this function, so it never reaches a
    // later loop.
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, [] { QCoreApplication::exit(LoopNotEnded); });
    QObject::connect(&start, &QTimer::timeout, [&] {
        code();
        end.start(0);
    });
    start.start(0);
    return QCoreApplication::exec();
}

QStringList clientLogLines(const LogCapture& log)
{
    QStringList lines;
    for (const CapturedLog& line : log.lines()) {
        if (!line.text.contains(QLatin1String("does not support propagateSizeHints")))
            lines << line.text;
    }
    return lines;
}

void doubleClick(QWidget* widget, const QPoint& point)
{
    QWidget* window = widget->window();
    if (!window->windowHandle()) {
        ADD_FAILURE() << "double-click on a widget that is not shown";
        return;
    }
    QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(window, point));
}

int messageBoxIcon(QWidget* dialog)
{
    auto* box = qobject_cast<QMessageBox*>(dialog);
    return box ? int(box->icon()) : -1;
}

ConsoleFixture::ConsoleFixture()
{
    resetClientSession();
    qelt::data::User record;
    record.set_user_first_name("First");
    record.set_user_middle_name("Middle");
    record.set_user_last_name("Last");
    record.set_user_folder_id(7);
    record.mutable_user_security_descriptor()->set_active(1);
    record.mutable_user_security_descriptor()->set_audits(-1);
    m_user = m_server.addUser(UserName, Password, record);

    const QWidgetList before = QApplication::topLevelWidgets();
    m_component = std::make_unique<ApplicationComponent>(nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* console = qobject_cast<ConsoleView*>(widget);
        if (console && !before.contains(widget))
            m_console = console;
    }
}

ConsoleFixture::~ConsoleFixture()
{
    delete m_console.data();
    m_component.reset();
    resetClientSession();
    SpellChecker* const spellChecker = SpellChecker::instance();
    if (spellChecker->getSpellChecker())
        spellChecker->reset();
    QDir::setSearchPaths(QStringLiteral("pictures"), QStringList());
    // Windows closed during the test go now, while their settings may still be written, and the
    // program's settings object, which keeps what it was given until it syncs, writes it now:
    // both before the store is emptied, not into the next test's store.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settings::instance()->sync();
}

QAction* ConsoleFixture::action(const char* name) const
{
    return m_console ? m_console->findChild<QAction*>(QLatin1String(name)) : nullptr;
}

QString ConsoleFixture::statusText() const
{
    return m_console ? m_console->statusBar()->currentMessage() : QString();
}

QString ConsoleFixture::logText() const
{
    auto* pane = m_console ? m_console->findChild<QTextEdit*>(QStringLiteral("logTextEdit")) : nullptr;
    return pane ? pane->toPlainText() : QString();
}

bool ConsoleFixture::logOn(const QString& name, const QString& password)
{
    return m_console->logOnWithNamePassword(name, password, QString::fromLatin1(TestServer::host()),
        m_server.port(), QStringLiteral("America/New_York"));
}

bool ConsoleFixture::loggedOn() const
{
    return m_console && m_console->getMode() == m_console->getLoggedOnMode();
}

std::vector<int> ConsoleFixture::receivedOpcodes() const
{
    std::vector<int> opcodes;
    for (const ServerRequest& request : m_server.requests())
        opcodes.push_back(request.majorOpcode);
    return opcodes;
}

void ConsoleFixture::exchangeElsewhere()
{
    qelt::data::SelectUserGroupRequest select;
    select.set_user_group_user_id(m_user.user_id());
    emit m_console->deliverRequest(common::opcode::SelectUserGroup, 1, select.SerializeAsString());
}

MessageBoxLook lookOf(QWidget* dialog)
{
    MessageBoxLook seen;
    const auto* box = qobject_cast<QMessageBox*>(dialog);
    if (!box)
        return seen;
    seen.title = box->windowTitle();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.format = box->textFormat();
    seen.text = box->text();
    seen.informative = box->informativeText();
    if (Qt::mightBeRichText(seen.informative)) {
        QTextDocument document;
        document.setHtml(seen.informative);
        seen.informative = document.toPlainText();
    }
    return seen;
}

void expectPlainWarning(const MessageBoxLook& box)
{
    EXPECT_EQ(box.title, QStringLiteral("Talvessa Client"));
    EXPECT_EQ(box.icon, int(QMessageBox::Warning));
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box.format, Qt::PlainText);
}

ModalAnswer& walkPasswordWizardToCommit(ModalDriver& driver, const QString& current, const QString& fresh)
{
    return driver.next()
        .press(QWizard::NextButton)
        .fill(QStringLiteral("userNameLineEdit"), QStringLiteral("jdoe"))
        .fill(QStringLiteral("currentPasswordLineEdit"), current)
        .press(QWizard::NextButton)
        .fill(QStringLiteral("enterNewPasswordLineEdit"), fresh)
        .fill(QStringLiteral("confirmNewPasswordLineEdit"), fresh)
        .press(QWizard::CommitButton);
}

} // namespace talvessa::test

namespace {

[[maybe_unused]] ::testing::Environment* const g_environment
    = ::testing::AddGlobalTestEnvironment(new talvessa::test::ClientEnvironment);

} // namespace
