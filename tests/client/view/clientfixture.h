#pragma once

#include "client/component/applicationcomponent.h"

#include "support/server/testserver.h"
#include "support/settingsscope.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class ConsoleView;

namespace qelt::data {
class Message;
}

namespace talvessa::test {

// Loads what the program loads at start-up before its bus is built: the shipped translation,
// the time-zone database with New York as its default zone (as the tests' logons set it) and the
// spelling dictionary. Without TALVESSA_TEST_NO_SPELLCHECKER set, the spell checker gets its
// engine. Registered for every test program that links a client fixture.
class ClientEnvironment : public ::testing::Environment
{
public:
    void SetUp() override;
    void TearDown() override;
};

// One request seen on the client's executive bus.
struct BusRequest
{
    int majorOpcode = 0;
    int minorOpcode = 0;
    std::string payload;
};

// What every window test starts from: the program's names and an empty settings store, a
// loopback test server with its record store, and, once startClient() has run, the client's real
// bus, every request on its executive bus recorded. Every window that appears during the test,
// the console the bus opens included, is deleted without questions when the test ends; then the
// bus goes and the process's session is cleared.
class ClientFixture : public ::testing::Test
{
protected:
    ClientFixture();
    ~ClientFixture() override;

    // Builds the client's bus, which opens the console, and returns that console. The windows open
    // by then are not among those windows<>() finds.
    ConsoleView* startClient();
    // Sends a request into the executive bus with its receipt, as a window does, and settles once
    // the gateway started it (talvessa::test::askOnBus).
    void send(int majorOpcode, int minorOpcode, const std::string& payload);
    // Opens a window as the continuation of a window's read does (the browser's open of a
    // document, of its keys; the key list's open of a key), the console asking
    // (talvessa::test::openDocumentEditor and the like), and settles once it has read what it
    // shows.
    void openDocumentEditor(int documentId);
    // Through the holder's key that the store holds, as the list of his keys opens it.
    void openDocumentEditorThroughKey(int documentId, int holderId);
    void openDocumentKeyring(int documentId, const std::string& name);
    void openFolderKeyring(int folderId, const std::string& name);
    // Opens the message as the message browser opens what it lists, through the plain call of the
    // manager the opcode names (-41 the editor's, -43 the reader's), and settles once the window
    // has read what it shows.
    void openMessage(int majorOpcode, const qelt::data::Message& message);
    // The windows of a class that open while open runs (and its reads settle); the one window
    // opened is made the active one, as the user's click makes it.
    template <typename Window> QList<Window*> openedBy(const std::function<void()>& open);

    // The shown top-level windows of a class that appeared since the client started.
    template <typename Window> QList<Window*> windows() const;
    // Deletes, without questions, every window that appeared since the client started (the
    // console stays), after the windows closed meanwhile have gone.
    void deleteOpenedWindows();

    // Settles once the console's requests were answered.
    void settleOnceAnswered();
    // Makes the window the active one, as the window system does when the user clicks it.
    static void makeActive(QWidget* window);

    // The requests of an opcode the server received: parsed, or as (tag, payload).
    template <typename Request> std::vector<Request> received(int majorOpcode) const;
    std::vector<std::pair<int, std::string>> received(int majorOpcode) const;
    int receivedCount(int majorOpcode) const;
    // The requests of an opcode seen on the executive bus since the client started.
    std::vector<BusRequest> requestsOnBus(int majorOpcode) const;

    // First, so that the settings emptied are those of the program's store.
    ProgramIdentity m_identity;
    SettingsScope m_settings;
    TestServer m_server;
    Store* m_store; // the one record store of m_server
    std::unique_ptr<ApplicationComponent> m_component;
    std::vector<BusRequest> m_bus;
    // The console the client opened at its start.
    QPointer<ConsoleView> m_startConsole;

private:
    // The parentless top-level widgets that appeared since the list was taken; menus and combo
    // boxes' popups are top-level widgets too, but have a parent that deletes them.
    static QList<QPointer<QWidget>> openedSince(const QWidgetList& before);
    // Deletes the windows opened since then, each once.
    static void deleteWindowsOpenedSince(const QWidgetList& before);

    QWidgetList m_beforeFixture; // the top-level widgets before the test
    QWidgetList m_beforeWindows; // and those open once the client had started
};

template <typename Window> QList<Window*> ClientFixture::windows() const
{
    QList<Window*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(widget);
        if (window && !m_beforeWindows.contains(widget) && window->isVisible())
            found << window;
    }
    return found;
}

template <typename Window> QList<Window*> ClientFixture::openedBy(const std::function<void()>& open)
{
    const QList<Window*> before = windows<Window>();
    open();
    QList<Window*> opened;
    for (Window* window : windows<Window>()) {
        if (!before.contains(window))
            opened << window;
    }
    if (opened.size() == 1)
        makeActive(opened.first());
    return opened;
}

template <typename Request> std::vector<Request> ClientFixture::received(int majorOpcode) const
{
    std::vector<Request> requests;
    for (const ServerRequest& request : m_server.requests()) {
        if (request.majorOpcode != majorOpcode)
            continue;
        Request parsed;
        parsed.ParseFromString(request.payload);
        requests.push_back(parsed);
    }
    return requests;
}

} // namespace talvessa::test
