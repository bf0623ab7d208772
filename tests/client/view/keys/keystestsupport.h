#pragma once

#include "client/component/applicationcomponent.h"
#include "gui/window/abstractmainwindow.h"

#include "core/proxy/keyclock.h"

#include "support/printers.h"
#include "support/records/users.h"
#include "support/server/testserver.h"
#include "support/settingsscope.h"

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"
#include "user3.pb.h"

#include <QApplication>
#include <QDate>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace keystest {

// A holder record with the three names.
using talvessa::test::user;

// A usable key of a document or folder for a holder: switched on every month and day, view
// and search, no hours, no passcode, expiring at the maximum marker, following the current
// revision.
qelt::data::DocumentKey documentKey(
    int documentId, const qelt::data::User& holder, const std::string& name = "Plans");
qelt::data::FolderKey folderKey(
    int folderId, const qelt::data::User& holder, const std::string& name = "Projects");

// One request or reply seen on the executive bus.
struct BusTraffic
{
    int majorOpcode = 0;
    int minorOpcode = 0;
    std::string request;
    int majorErcode = 0;
    int minorErcode = 0;
    bool isReply = false;
};

// The client's real bus over a loopback test server that answers the key operations from its
// record store, with the user "owner" logged on. The windows that the bus opens are closed (without
// questions) when the test ends.
class KeysFixture : public ::testing::Test
{
protected:
    KeysFixture();
    ~KeysFixture() override;

    // Sends a request into the executive bus, as a window does.
    void send(int majorOpcode, int minorOpcode, const std::string& payload);
    // Asks for a keyring as the document browser does: (36, -34) and (39, -37).
    void openDocumentKeyring(int documentId, const std::string& name);
    void openFolderKeyring(int folderId, const std::string& name);

    // The open top-level windows of a class that appeared during the test.
    template <typename Window> QList<Window*> windows() const;

    // The requests of an opcode the server received, parsed.
    template <typename Request> std::vector<Request> received(int majorOpcode) const;
    int receivedCount(int majorOpcode) const;
    std::vector<BusTraffic> requestsOnBus(int majorOpcode) const;

    // First, so that the settings emptied are those of the program's store.
    talvessa::test::ProgramIdentity m_identity;
    talvessa::test::SettingsScope m_settings;
    talvessa::test::TestServer m_server;
    // Replaces the keys the store holds.
    void setDocumentKeys(const std::vector<qelt::data::DocumentKey>& keys);
    void setFolderKeys(const std::vector<qelt::data::FolderKey>& keys);
    // The owner's document with earlier revisions that started at these instants.
    void setRevisions(int documentId, const std::vector<std::string>& starts);

    talvessa::test::Store* m_store; // the one record store of m_server
    qelt::data::User m_owner;
    std::unique_ptr<ApplicationComponent> m_component;
    std::vector<BusTraffic> m_bus;

private:
    QWidgetList m_opened; // the top-level widgets before the bus was built
    QWidgetList m_before; // and those the bus opened at start-up
};

template <typename Window> QList<Window*> KeysFixture::windows() const
{
    QList<Window*> found;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<Window*>(widget);
        if (window && !m_before.contains(widget) && window->isVisible())
            found << window;
    }
    return found;
}

template <typename Request> std::vector<Request> KeysFixture::received(int majorOpcode) const
{
    std::vector<Request> requests;
    for (const talvessa::test::ServerRequest& request : m_server.requests()) {
        if (request.majorOpcode != majorOpcode)
            continue;
        Request parsed;
        parsed.ParseFromString(request.payload);
        requests.push_back(parsed);
    }
    return requests;
}

// Today on the key's clock, as the key windows count their days: in the key's region, or on the
// machine's local clock for a key without one. The region's date comes from the system's zone files,
// apart from the client's own zone database.
QDate keyToday(const std::string& region = std::string());

// The texts of a menu's or tool bar's actions as a user sees them: separators as "|", a leading,
// trailing or doubled separator dropped as Qt hides it.
QStringList visibleTexts(const QList<QAction*>& actions);

// The number of top-level items and a short description of each column-0 text.
QStringList topLevelTexts(const QTreeWidget* tree, int column = 0);

// Whether every column is as wide as its contents and the whole row is on the page, as a
// user sees the tree once it is back in the event loop.
void expectFittedAndShown(QTreeWidget* tree, QTreeWidgetItem* row);

// The ways a user toggles the check box of a tree item: a left click on the box, or Space once
// the keyboard (Home, then Down) has made the item's row the current one.
enum class Toggle { Click, Space };
const char* toggleName(Toggle how);

// Toggles the box of the item in the column as the user does, with real mouse or key events, after
// opening its groups and scrolling it into view (the tree is shown first when it is not).
void toggle(QTreeWidget* tree, QTreeWidgetItem* item, int column, Toggle how);
// A left click in the middle of the item's cell, away from any check box.
void clickCell(QTreeWidget* tree, QTreeWidgetItem* item, int column);

} // namespace keystest
