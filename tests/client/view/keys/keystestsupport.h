#pragma once

#include "../clientfixture.h"

#include "core/proxy/keyclock.h"

#include "support/printers.h"
#include "support/records/users.h"

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"
#include "user3.pb.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

// The client's real bus over a loopback test server that answers the key operations from its
// record store, with the user "owner" logged on.
class KeysFixture : public talvessa::test::ClientFixture
{
protected:
    KeysFixture();

    // Replaces the keys the store holds.
    void setDocumentKeys(const std::vector<qelt::data::DocumentKey>& keys);
    void setFolderKeys(const std::vector<qelt::data::FolderKey>& keys);
    // The owner's document with earlier revisions that started at these instants.
    void setRevisions(int documentId, const std::vector<std::string>& starts);

    qelt::data::User m_owner;
};

// What becomes of a request the client sends: done, refused by the server, left without a reply
// (the server carried it out and closed the connection without a word), or never sent (nothing
// listens where the client connects).
enum class Fate { Done, Refused, Unknown, NotSent };

// Makes the requests of the opcode meet the fate, on the server of the fixture; endFate() puts
// the server back.
void meetFate(talvessa::test::TestServer& server, int opcode, Fate fate);
void endFate(talvessa::test::TestServer& server);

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

// Runs the event loop until the passcode page under the widget has settled: its state machine,
// which moves through the event loop a step at a time, running and out of its validating states,
// and what it posted on the way (the keyboard's move to the entry) delivered. True when in time.
bool passcodePageSettled(const QWidget* page);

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
