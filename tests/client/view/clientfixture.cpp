/*
 * Prepares the process once for window tests, then gives each test a cleared session and a
 * loopback server, and removes what the test opened. A test calls startClient() before send() and
 * the helpers that open documents and keyrings, as these work through the component or the console
 * it creates. The opening helpers settle before they return, so a test can check the result at
 * once. Requests can be checked at two points: as the server received them, or as m_bus recorded
 * them on the executive bus. Two lists of top-level widgets decide which windows are deleted, one
 * during a test and one at its end.
 */
#include "clientfixture.h"

#include "windowopening.h"

#include "client/component/actionprogress.h"
#include "client/component/executiveconnector.h"
#include "client/view/console/consoleview.h"
#include "client/view/keys/documentkeyopener.h"
#include "core/lib/timezonedatabase.h"
#include "gui/settings.h"
#include "gui/spellchecker.h"
#include "gui/utils.h"
#include "gui/window/clientstyle.h"
#include "gui/window/requestledger.h"
#include "network/exchangeflight.h"

#include "support/requestonbus.h"
#include "support/server/clientsession.h"
#include "support/settle.h"
#include "support/timeoutfactor.h"
#include "support/waituntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QMainWindow>
#include <QTemporaryFile>
#include <QTranslator>

#include <chrono>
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
    ActionProgress::setDialogDelay(scaled(ActionProgress::m_DialogDelay));
    // Tests end their event loops themselves; a closed last window must not end one.
    QApplication::setQuitOnLastWindowClosed(false);
    // Drawn as the program draws.
    QApplication::setStyle(new ClientStyle);

    g_translator = new QTranslator;
    // A failed ASSERT returns from SetUp() at once, so the steps after it are not done.
    ASSERT_TRUE(g_translator->load(QStringLiteral(":build/client_en.qm")));
    QCoreApplication::installTranslator(g_translator);

    // This file object lives only until SetUp() returns, unlike the spelling files below, so the
    // database has to take in what it needs during loadFromFile().
    QTemporaryFile zones;
    const QString zonesPath
        = utils::CopyResourceToTempororyFile(QStringLiteral(":resources/resource.tmz"), zones);
    ASSERT_FALSE(zonesPath.isEmpty());
    TimeZoneDatabase::instance()->loadFromFile(zonesPath.toStdString());
    TimeZoneDatabase::instance()->setDefaultTimeZone("America/New_York");

    // The variable counts as set even when its value is empty.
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
    // Without the spell checker these pointers are still null, and resetting them does nothing.
    g_dictionaryFile.reset();
    g_affixFile.reset();
}

// Both lists start out equal, so in a test that never calls startClient() every later window
// counts as opened by the test.
ClientFixture::ClientFixture()
    : m_store(&m_server.store())
    , m_beforeFixture(QApplication::topLevelWidgets())
    , m_beforeWindows(m_beforeFixture)
{
    resetClientSession();
}

ClientFixture::~ClientFixture()
{
    // Windows closed during the test are deleted later; that goes first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Uses the list from before the client started, so the console goes too, while the component
    // still exists.
    deleteWindowsOpenedSince(m_beforeFixture);
    // Exchanges the test's windows left on their way (reads waiting for their turn) are given up
    // and land now: none boards later against the next test's server.
    ExchangeFlight::giveUpAll();
    settle(std::chrono::seconds(5));
    // Comes after the settling above, so that exchanges given up land while the bus is still
    // there.
    m_component.reset();
    resetClientSession();
    SpellChecker* const spellChecker = SpellChecker::instance();
    // Where no engine was set up, the spell checker is left alone.
    if (spellChecker->getSpellChecker())
        spellChecker->reset();
    // Search paths belong to the whole process; an empty list takes the prefix away before the
    // next test.
    QDir::setSearchPaths(QStringLiteral("pictures"), QStringList());
    // Windows closed during their deletion go now, while their settings may still be written, and
    // the program's settings object, which keeps what it was given until it syncs, writes it now:
    // both before the store is emptied, not into the next test's store.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Settings::instance()->sync();
}

ConsoleView* ClientFixture::startClient()
{
    // The windows the component opens are found by comparing the top-level widgets before and
    // after its construction. All new ones join m_beforeWindows, so windows<>() and
    // deleteOpenedWindows() pass over them; the console among them is returned, or null if none
    // appeared.
    const QWidgetList before = QApplication::topLevelWidgets();
    m_component = std::make_unique<ApplicationComponent>(nullptr);
    ConsoleView* console = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (before.contains(widget))
            continue;
        m_beforeWindows << widget;
        if (auto* opened = qobject_cast<ConsoleView*>(widget))
            console = opened;
    }
    m_startConsole = console;
    // Connected once the component is built, so requests delivered during its construction are not
    // in m_bus.
    QObject::connect(m_component->findChild<ExecutiveConnector*>(), &ExecutiveConnector::deliverRequest,
        [this](common::Opcode major, common::Opcode minor, const std::string& request) {
            m_bus.push_back(BusRequest {major, minor, request});
        });
    return console;
}

void ClientFixture::send(int majorOpcode, int minorOpcode, const std::string& payload)
{
    ExecutiveConnector* const bus = m_component->findChild<ExecutiveConnector*>();
    askOnBus(
        majorOpcode, minorOpcode, payload, [&] { bus->receiveRequest(majorOpcode, minorOpcode, payload); });
}

// A failed ASSERT ends only this helper; the test body that called it goes on.
void ClientFixture::openDocumentEditor(int documentId)
{
    ASSERT_TRUE(m_startConsole);
    // Qualified because the plain name would find this member function, not the free one.
    talvessa::test::openDocumentEditor(m_startConsole, documentId);
    settleOnceAnswered();
}

void ClientFixture::openDocumentEditorThroughKey(int documentId, int holderId)
{
    ASSERT_TRUE(m_startConsole);
    // Both ids must match, and the first such key is opened: with keys to document 5 held by users
    // 1 and 2, holder 2 gets the second. No match is a non-fatal failure.
    for (const qelt::data::DocumentKey& key : m_store->documentKeys()) {
        if (key.document_key_document().document_id() == documentId
            && key.document_key_user().user_id() == holderId) {
            DocumentKeyOpener(key).open(m_startConsole);
            settle();
            return;
        }
    }
    ADD_FAILURE() << "no key of user " << holderId << " to document " << documentId;
}

void ClientFixture::openDocumentKeyring(int documentId, const std::string& name)
{
    ASSERT_TRUE(m_startConsole);
    talvessa::test::openDocumentKeyring(m_startConsole, documentId, name);
    settleOnceAnswered();
}

void ClientFixture::openFolderKeyring(int folderId, const std::string& name)
{
    ASSERT_TRUE(m_startConsole);
    talvessa::test::openFolderKeyring(m_startConsole, folderId, name);
    settleOnceAnswered();
}

void ClientFixture::settleOnceAnswered()
{
    // A console that has gone counts as answered, since its QPointer is null. EXPECT records a
    // time-out but still lets the settling run.
    EXPECT_TRUE(waitUntil([this] { return !m_startConsole || !m_startConsole->requests().waits(); }));
    settle();
}

void ClientFixture::makeActive(QWidget* window)
{
    window->activateWindow();
    // Sets Qt's own notion of the active window directly, without waiting for the window system to
    // act on the request above.
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
}

void ClientFixture::openMessage(int majorOpcode, const qelt::data::Message& message)
{
    // Before startClient() there is no component, so a null bus is passed. A false result is
    // reported as a failure, and the settling follows either way.
    if (!talvessa::test::openMessage(m_component ? m_component->windowBus() : nullptr, majorOpcode, message))
        ADD_FAILURE() << "no window opens a message with " << majorOpcode;
    settle();
}

// The QPointers turn null when a widget dies, so deleting one window that takes another along
// leaves no dangling entry.
QList<QPointer<QWidget>> ClientFixture::openedSince(const QWidgetList& before)
{
    QList<QPointer<QWidget>> opened;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!before.contains(widget) && !widget->parentWidget())
            opened << widget;
    }
    return opened;
}

void ClientFixture::deleteOpenedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    deleteWindowsOpenedSince(m_beforeWindows);
}

void ClientFixture::deleteWindowsOpenedSince(const QWidgetList& before)
{
    // Main windows go first: a tool bar a window never took over has no parent, so it is listed
    // too, and the window frees it itself.
    for (const QPointer<QWidget>& widget : openedSince(before)) {
        if (qobject_cast<QMainWindow*>(widget.data()))
            delete widget.data();
    }
    // Listed afresh, so what the main windows freed is no longer in it; an entry that dies during
    // this loop is null, and deleting null does nothing.
    for (const QPointer<QWidget>& widget : openedSince(before))
        delete widget.data();
}

std::vector<std::pair<int, std::string>> ClientFixture::received(int majorOpcode) const
{
    std::vector<std::pair<int, std::string>> requests;
    for (const ServerRequest& request : m_server.requests()) {
        if (request.majorOpcode == majorOpcode)
            requests.emplace_back(request.minorOpcode, request.payload);
    }
    return requests;
}

int ClientFixture::receivedCount(int majorOpcode) const
{
    int count = 0;
    for (const ServerRequest& request : m_server.requests())
        count += request.majorOpcode == majorOpcode ? 1 : 0;
    return count;
}

// Shows what was sent on the bus, in order, whether or not it reached the server; received() shows
// what did.
std::vector<BusRequest> ClientFixture::requestsOnBus(int majorOpcode) const
{
    std::vector<BusRequest> found;
    for (const BusRequest& request : m_bus) {
        if (request.majorOpcode == majorOpcode)
            found.push_back(request);
    }
    return found;
}

} // namespace talvessa::test

namespace {

// The initializer registers the environment before main() runs the tests. GoogleTest owns the
// object from then on, so it must not be deleted here.
[[maybe_unused]] ::testing::Environment* const g_environment
    = ::testing::AddGlobalTestEnvironment(new talvessa::test::ClientEnvironment);

} // namespace
