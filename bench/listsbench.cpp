// Costs of filling the client's lists, each beside a bare Qt widget filled with the same rows:
//   DocumentBrowser/<n>     Home Folder clicked in a document browser on the real bus; the
//                           loopback server lists <n> documents; ends when every row is in.
//                           FirstListingMs: the window's first listing, untimed beside the others
//                           (what is done once, the heap grown to hold the rows, is in it)
//   DocumentBrowserLongName/<m> the same with one document whose name is <m> MB long (0: a
//                           short one), until it is painted; PeakGrowthKB is the growth of the
//                           peak resident set over the runs
//   DocumentBrowserScale/<n>/<m> <n> and <m> documents listed in turn in one document browser,
//                           five runs: RatioMax, RatioMin and Ratio1 to Ratio5 the ratio of <m>'s
//                           time to <n>'s, run by run; LargeListingTurnMs the longest turn while
//                           <m> went in
//   BareListWidget/<n>      a shown QListWidget given the same <n> rows (icon, name, tool tip)
//   MessageBrowser/<n>      "Messages" clicked in a message browser; the server lists <n> own
//                           messages and answers the To recipients of each row; ends when the
//                           rows in view show their To names. ListedMs: until the rows are
//                           listed; AllNamedMs: until every row is named; LongestTurnMs: the
//                           longest the event loop was busy meanwhile; ListingTurnMs: the
//                           longest while the rows were listed; NamingTurnMs: the longest from
//                           the rows listed to every row named
//   MessageBrowserAgain/<n> the same, five times in one window: LaterListingTurnMs is the longest
//                           turn of the four listings after the first
//   BareTreeWidget/<n>      a shown, sorted QTreeWidget with columns sized to their contents,
//                           given the same <n> rows with their nine permission entries
//   DocumentPicker/<n>      a document picker offering the <n> documents of the home folder
//                           (the picker and the search below exchange through the event loop,
//                           with the client's waiting dialog, as in the client)
//   BareSortedListWidget/<n> a shown, sorted QListWidget given the same <n> rows
//   DocumentPickerAddAll/<n> Add All moving the <n> offered documents to the selected list
//   BareSortedListWidgetMove/<n> all <n> rows of a shown, sorted QListWidget selected, copied to
//                           another and deleted
//   DocumentSearch/<n>      a folder search dialog showing <n> result rows
//   BareTableWidget/<n>     a shown QTableWidget given the same <n> rows of three texts
//   DocumentKeyring/<n>     a document keyring opened on the real bus as the document browser
//                           opens it, the loopback server listing <n> keys, shown with its
//                           columns fitted and the last key in view, then closed and gone
//   DocumentKeys/<n>        Refresh in the list of the user's document keys; the server lists
//                           <n> keys
//   BareKeyTree/<n>         a shown QTreeWidget with the keyring's seven columns given the same
//                           <n> rows, each with its three groups of 8, 7 and 12 check boxes;
//                           the columns sized once and the last row scrolled to, then
//                           cleared
// Each pair is held to the targets in the README; 10000 against 1000 shows whether the cost
// grows in proportion to the rows. The lists but the message list's report LongestTurnMs, the
// longest the event loop went without taking an event while they were listed: how long the
// window stayed unpainted and the user's input waited. The browsers' benchmarks are in
// listsbench_browsers.cpp.

#include "benchrecords.h"
#include "guibenchmain.h"
#include "listsbench.h"
#include "loggedonbus.h"
#include "turnwatch.h"

#include "client/component/applicationcomponent.h"
#include "client/component/actionprogress.h"
#include "client/view/console/consoleview.h"
#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/sidepanelistwidget.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/documents/mainpanelistwidget.h"
#include "client/view/messages/messagebrowsermainpanetreewidget.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"

#include "core/lib/registry.h"
#include "core/lib/timezonedatabase.h"
#include "gui/pickers/folderdocumentsearchdialog.h"
#include "gui/pickers/selectdocumentswidget.h"
#include "gui/utils.h"
#include "gui/window/listingslices.h"
#include "network/exchangeflight.h"

#include "windowopening.h"

#include "support/requestonbus.h"
#include "support/server/clientsession.h"
#include "support/server/testserver.h"
#include "support/settle.h"

#include "opcode.h"
#include "tag.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectdocumentreply3.pb.h"
#include "selectfolderreply3.pb.h"
#include "selectmessagefolderreply3.pb.h"
#include "selectmessagereply3.pb.h"
#include "selectmessageuserreply3.pb.h"
#include "selectmessageuserrequest3.pb.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QListWidget>
#include <QPointer>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTranslator>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <functional>
#include <string>

using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;
using talvessa::test::TestServer;

namespace op = common::opcode;

namespace {

using benchrecords::documentsReply;
using listsbench::rows;
using listsbench::timeListing;
using benchrecords::numbered;
using benchrecords::serialized;
using benchsession::benchUser;
using benchsession::HomeFolderId;
using benchsession::LoggedOnBus;
using benchsession::Password;
using benchsession::quietServer;
using benchsession::RootMessageFolderId;
using benchsession::UserName;

// A session logged on without the bus, for the pickers' and dialogs' own exchanges, which wait
// through the event loop with the waiting dialog the client installs, as in the client.
struct LoggedOnSession
{
    LoggedOnSession()
        : server(quietServer())
    {
        talvessa::test::resetClientSession();
        server.addUser(UserName, Password, benchUser());
        loggedOn = talvessa::test::logOn(server, UserName, Password).installed;
    }
    ~LoggedOnSession() { talvessa::test::resetClientSession(); }

    TestServer server;
    const ActionProgress progress;
    bool loggedOn = false;
};

// A document picker whose home folder holds the documents, in a shown host.
struct PickerUnderTest
{
    PickerUnderTest()
        : picker(new SelectDocumentsWidget(&host))
    {
        host.setLayout(picker->getLayout());
        host.resize(900, 500);
        host.show();
    }

    QWidget host;
    SelectDocumentsWidget* picker;
};

void DocumentPicker(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    LoggedOnSession session;
    const benchrecords::ServedFolder served(session.server, documentsReply(count));
    if (!session.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    benchturns::TurnWatch turns;
    for (auto _ : state) {
        PickerUnderTest under;
        turns.start();
        under.picker->init();
        // The picker lists through the event loop: the run lasts until its documents are offered.
        auto* offered = under.host.findChild<QListWidget*>(QStringLiteral("unselectedDocumentsListWidget"));
        const QDeadlineTimer deadline(30000);
        while (offered->count() != count && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        turns.stop();
        if (offered->count() != count) {
            state.SkipWithError("the documents were not all offered");
            break;
        }
    }
    state.counters["LongestTurnMs"] = turns.longestMs();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(DocumentPicker)->Apply(rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareSortedListWidget(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const qelt::data::SelectDocumentReply reply = documentsReply(count);
    QListWidget list;
    list.setSortingEnabled(true);
    list.resize(300, 400);
    list.show();
    QCoreApplication::processEvents();
    const QIcon icon(QStringLiteral(":icons/32x32/document_empty.png"));
    for (auto _ : state) {
        list.clear();
        for (const qelt::data::Document& document : reply.document())
            list.addItem(new QListWidgetItem(icon, QString::fromStdString(document.document_name())));
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BareSortedListWidget)->Apply(rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void DocumentPickerAddAll(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    LoggedOnSession session;
    const benchrecords::ServedFolder served(session.server, documentsReply(count));
    if (!session.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    benchturns::TurnWatch turns;
    for (auto _ : state) {
        state.PauseTiming();
        auto under = std::make_unique<PickerUnderTest>();
        under->picker->init();
        auto* offered = under->host.findChild<QListWidget*>(QStringLiteral("unselectedDocumentsListWidget"));
        auto* selected = under->host.findChild<QListWidget*>(QStringLiteral("selectedDocumentsListWidget"));
        const QDeadlineTimer listing(30000);
        while (offered->count() != count && !listing.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        state.ResumeTiming();
        turns.start();
        under->picker->addAll();
        // Until every document stands in the selected list and none in the offered one.
        const QDeadlineTimer moving(30000);
        do
            QCoreApplication::processEvents();
        while ((selected->count() != count || offered->count() != 0) && !moving.hasExpired());
        turns.stop();
        if (under->picker->selectedDocuments().document_size() != count) {
            state.SkipWithError("the documents were not all added");
            break;
        }
        state.PauseTiming();
        under.reset();
        state.ResumeTiming();
    }
    state.counters["LongestTurnMs"] = turns.longestMs();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(DocumentPickerAddAll)->Apply(rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareSortedListWidgetMove(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const qelt::data::SelectDocumentReply reply = documentsReply(count);
    const QIcon icon(QStringLiteral(":icons/32x32/document_empty.png"));
    QWidget host;
    auto* from = new QListWidget(&host);
    auto* to = new QListWidget(&host);
    auto* layout = new QHBoxLayout(&host);
    for (QListWidget* list : {from, to}) {
        list->setSortingEnabled(true);
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        layout->addWidget(list);
    }
    host.resize(600, 400);
    host.show();
    for (auto _ : state) {
        state.PauseTiming();
        to->clear();
        for (const qelt::data::Document& document : reply.document())
            from->addItem(new QListWidgetItem(icon, QString::fromStdString(document.document_name())));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        from->selectAll();
        const QList<QListWidgetItem*> moved = from->selectedItems();
        for (const QListWidgetItem* item : moved)
            to->addItem(new QListWidgetItem(icon, item->text()));
        qDeleteAll(moved);
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BareSortedListWidgetMove)->Apply(rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void DocumentSearch(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    LoggedOnSession session;
    const std::string documents = serialized(documentsReply(count));
    session.server.setHandler(
        op::SelectDocument, [&](const ServerRequest&) { return ServerReply::ok(documents); });
    if (!session.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    qelt::data::Folder home;
    home.set_folder_id(HomeFolderId);
    FolderDocumentSearchDialog dialog(home);
    dialog.show();
    QCoreApplication::processEvents();
    auto* results = dialog.findChild<QTableWidget*>(QStringLiteral("resultTableWidget"));
    timeListing(
        state, count, [&] { dialog.search(); }, [&] { return results->rowCount(); },
        "the results were not listed");
}
BENCHMARK(DocumentSearch)->Apply(rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareTableWidget(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const qelt::data::SelectDocumentReply reply = documentsReply(count);
    QTableWidget table;
    table.setColumnCount(3);
    table.setSortingEnabled(true);
    table.resize(640, 480);
    table.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        table.setRowCount(0);
        table.setSortingEnabled(false);
        table.setRowCount(count);
        int row = 0;
        for (const qelt::data::Document& document : reply.document()) {
            table.setItem(row, 0, new QTableWidgetItem(QString::fromStdString(document.document_name())));
            table.setItem(
                row, 1, new QTableWidgetItem(QString::fromStdString(document.document_creation_date())));
            table.setItem(
                row, 2, new QTableWidgetItem(QString::fromStdString(document.document_modification_date())));
            ++row;
        }
        table.setSortingEnabled(true);
        table.resizeColumnsToContents();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BareTableWidget)->Apply(rows)->Unit(benchmark::kMillisecond)->UseRealTime();

// Which keys a reply lists: those given out on one document (a keyring), or those the user holds,
// one per document (his list of document keys).
enum class KeysOf { OneDocument, OneHolder };

// The keys as the server lists them (names not in id order), each switched on for view and
// search every day and month: on one document, one per holder, or held by the user, one per
// document.
qelt::data::SelectDocumentKeyReply documentKeysReply(int count, KeysOf keysOf)
{
    qelt::data::SelectDocumentKeyReply reply;
    for (int index = 0; index < count; ++index) {
        qelt::data::DocumentKey* key = reply.add_document_key();
        const bool oneDocument = keysOf == KeysOf::OneDocument;
        key->mutable_document_key_document()->set_document_id(oneDocument ? 1000 : 1000 + index);
        key->mutable_document_key_document()->set_document_name(
            oneDocument ? std::string("Plans") : numbered("Plans", (index * 7919) % count));
        qelt::data::User* holder = key->mutable_document_key_user();
        holder->set_user_id(oneDocument ? 2000 + index : 2000);
        holder->set_user_last_name(oneDocument ? numbered("Holder", (index * 7919) % count) : "Holder");
        holder->set_user_first_name("Ann");
        key->mutable_document_key_owner()->set_user_last_name(
            oneDocument ? std::string("Last") : numbered("Owner", index));
        key->mutable_document_key_owner()->set_user_first_name("First");
        key->set_document_key_document_revision("9999-12-31 00:00:00");
        key->set_document_key_creation_date("2026-01-05 10:00:00");
        qelt::data::SecurityDescriptor* descriptor = key->mutable_document_key_security_descriptor();
        descriptor->set_active((1 << 20) - 1);
        descriptor->set_active_from("09:00:00");
        descriptor->set_active_to("17:00:00");
        descriptor->set_active_region("America/New_York");
        descriptor->set_permissions((1 << 0) | (1 << 6));
        descriptor->set_session_duration(3600);
        descriptor->set_expiration_date("2027-12-31 00:00:00");
    }
    return reply;
}

void DocumentKeyring(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    LoggedOnBus bus;
    const std::string keys = serialized(documentKeysReply(count, KeysOf::OneDocument));
    // The server thread may answer after this function returned: the handler holds its own copy.
    bus.server.setHandler(op::SelectDocumentKey, [keys](const ServerRequest&) { return ServerReply::ok(keys); });
    if (!bus.loggedOn) {
        state.SkipWithError("no session");
        return;
    }
    benchturns::TurnWatch turns;
    turns.start();
    for (auto _ : state) {
        // As the document browser opens a keyring.
        talvessa::test::openDocumentKeyring(bus.console, 1000, "Plans");
        talvessa::test::settle();
        DocumentKeyringView* keyring = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<DocumentKeyringView*>(widget); window && window->isVisible())
                keyring = window;
        }
        auto* tree = keyring ? keyring->findChild<QTreeWidget*>() : nullptr;
        if (!tree || tree->topLevelItemCount() != count) {
            state.SkipWithError("the keyring was not listed");
            break;
        }
        // Closed as the user closes it, and gone: the user waits for that as well.
        QPointer<DocumentKeyringView> closing = keyring;
        keyring->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (closing) {
            state.SkipWithError("the keyring outlived its close");
            break;
        }
    }
    turns.stop();
    state.counters["LongestTurnMs"] = turns.longestMs();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(DocumentKeyring)->Apply(rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void DocumentKeys(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    LoggedOnBus bus;
    const std::string keys = serialized(documentKeysReply(count, KeysOf::OneHolder));
    // The server thread may answer after this function returned: the handler holds its own copy.
    bus.server.setHandler(op::SelectDocumentKey, [keys](const ServerRequest&) { return ServerReply::ok(keys); });
    auto* list = bus.loggedOn ? bus.open<DocumentKeysView>(-27) : nullptr;
    auto* refresh = list ? list->findChild<QAction*>(QStringLiteral("Refresh")) : nullptr;
    auto* tree = list ? list->findChild<QTreeWidget*>() : nullptr;
    if (!refresh || !tree) {
        state.SkipWithError("no list");
        return;
    }
    // The window lists its keys as it opens: a Refresh pressed meanwhile would ask nothing.
    const QDeadlineTimer opened(30000);
    while ((tree->topLevelItemCount() != count || ListingSlices::listsBusy() > 0) && !opened.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    // The rows listed before the refresh do not count: only those of its own listing, which
    // begins by emptying the list. The flag outlives this function: the window, emptied again as
    // it goes, is deleted after it returns.
    const auto emptied = std::make_shared<bool>(false);
    QObject::connect(tree->model(), &QAbstractItemModel::modelReset, tree, [emptied] { *emptied = true; });
    timeListing(
        state, count,
        [&] {
            *emptied = false;
            refresh->trigger();
        },
        [&] { return *emptied ? tree->topLevelItemCount() : -1; }, "the keys were not listed");
}
BENCHMARK(DocumentKeys)->Apply(rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BareKeyTree(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const qelt::data::SelectDocumentKeyReply reply = documentKeysReply(count, KeysOf::OneDocument);
    QTreeWidget tree;
    tree.setHeaderLabels({"User", "Active", "Revision", "Hours", "Region", "Duration", "Expiration"});
    tree.setAlternatingRowColors(true);
    tree.resize(640, 480);
    tree.show();
    QCoreApplication::processEvents();
    const QIcon icon(QStringLiteral(":icons/32x32/key.png"));
    const struct
    {
        const char* name;
        int column;
        int boxes;
    } groups[] = {{"Permissions", 0, 8}, {"Days", 1, 7}, {"Months", 1, 12}};
    for (auto _ : state) {
        QTreeWidgetItem* row = nullptr;
        for (const qelt::data::DocumentKey& key : reply.document_key()) {
            row = new QTreeWidgetItem(&tree);
            row->setText(0,
                QString::fromStdString(key.document_key_user().user_last_name()) + QStringLiteral(", Ann"));
            row->setIcon(0, icon);
            row->setCheckState(1, Qt::Checked);
            row->setText(3, QStringLiteral("9:00 AM - 5:00 PM"));
            row->setText(4, QString::fromStdString(key.document_key_security_descriptor().active_region()));
            row->setText(5, QStringLiteral("1 hour"));
            row->setText(6, QString::fromStdString(key.document_key_security_descriptor().expiration_date()));
            for (const auto& group : groups) {
                auto* node = new QTreeWidgetItem(row);
                node->setText(group.column, QLatin1String(group.name));
                for (int box = 0; box < group.boxes; ++box) {
                    auto* item = new QTreeWidgetItem(node);
                    item->setText(group.column, QStringLiteral("Entry"));
                    item->setCheckState(group.column, Qt::Checked);
                }
            }
        }
        for (int column = 0; column < tree.columnCount(); ++column)
            tree.resizeColumnToContents(column);
        tree.scrollToItem(row);
        QCoreApplication::processEvents();
        tree.clear();
        QCoreApplication::processEvents();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BareKeyTree)->Apply(rows)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}
