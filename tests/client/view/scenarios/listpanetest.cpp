// Every list of the client that is read from the server, its listing refused or given up by the
// user while it waited: the pane says that it could not be read, and why, rather than look like an
// empty list (no earlier revisions, no web page, no key, no member, nothing found).

#include "scenariofixture.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/urldockwidget.h"
#include "client/view/documents/urllistwidget.h"
#include "client/view/keys/documentkeysview.h"
#include "client/view/keys/folderkeysview.h"
#include "client/view/messages/messagebrowsersidepanetreewidget.h"
#include "client/view/messages/messagebrowserview.h"
#include "client/view/messages/messageeditorview.h"
#include "client/view/usergroups/usergroupbrowserview.h"
#include "gui/window/panenotice.h"

#include "support/modaldriver.h"
#include "support/records/messages.h"
#include "support/records/securitydescriptors.h"
#include "support/server/replygate.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "document3.pb.h"
#include "opcode.h"
#include "selectdocumentrequest3.pb.h"
#include "tag.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace talvessa::test {

namespace {

namespace op = common::opcode;

constexpr std::size_t MajorOpcodeField = 5;

enum class Failure {
    Refused, // the server refuses the listing by its error pair
    Cancelled, // its reply does not come, and the user gives up waiting
};

class ListPanes;

struct ListPane
{
    const char* name;
    int opcode; // of the listing
    // Opens what comes before the listing.
    std::function<QWidget*(ListPanes&)> prepare;
    // What the user does that lists; for a pane in a dialog, it opens the dialog, which the
    // driver's answer `inDialog` takes.
    std::function<void(ListPanes&, QWidget*)> list;
    // The pane, in the window (or in the dialog, for a pane of a dialog).
    std::function<QAbstractScrollArea*(QWidget*)> pane;
    // The pane is in a dialog: the driver's answer to it (the pane is checked inside it).
    std::function<void(ModalAnswer&, const std::function<void(QWidget*)>& check)> inDialog = nullptr;
    // Boxes that tell the failure besides the pane (a window that tells its user, a search).
    int boxes = 0;
    // The wait and the failure box come from inside the dialog's answer (a search, a picker that
    // lists as it opens).
    bool boxInDialog = false;
};

struct PaneCase
{
    ListPane pane;
    Failure failure;
};

void PrintTo(const PaneCase& c, std::ostream* os)
{
    *os << c.pane.name << (c.failure == Failure::Refused ? "Refused" : "Cancelled");
}

class ListPanes : public ScenarioFixture, public ::testing::WithParamInterface<PaneCase>
{
public:
    using ScenarioFixture::action;
    using ScenarioFixture::click;
    using ScenarioFixture::console;
    using ScenarioFixture::m_user;
    using ScenarioFixture::openedBy;
    using ScenarioFixture::openMessage;
    using ScenarioFixture::request;
    using ScenarioFixture::store;

    QWidget* planEditor()
    {
        qelt::data::Document record;
        record.set_document_folder_id(m_user.user_folder_id());
        record.set_document_name("Plan");
        *record.mutable_document_security_descriptor() = openDescriptor(0xFFFF);
        qelt::data::SelectDocumentRequest select;
        select.set_document_id(store().addDocument(record));
        const QList<DocumentEditorView*> editors
            = openedBy<DocumentEditorView>([&] { openDocumentEditor(select.document_id()); });
        return editors.size() == 1 ? editors.first() : nullptr;
    }
};

QAbstractScrollArea* childPane(QWidget* window, const char* name)
{
    return window->findChild<QAbstractScrollArea*>(QLatin1String(name));
}

// A picker lists as it opens: the pane is checked once the listing's answer came.
std::function<void(ModalAnswer&, const std::function<void(QWidget*)>&)> checkThenClose()
{
    return [](ModalAnswer& answer, const std::function<void(QWidget*)>& check) {
        answer.run(talvessa::test::settleStep, QStringLiteral("listed"))
            .run(check, QStringLiteral("check the pane"))
            .reject();
    };
}

const ListPane listPanes[] = {
    {"RevisionHistory", op::SelectDocument, [](ListPanes& t) { return t.planEditor(); },
        [](ListPanes&, QWidget* window) {
            static_cast<DocumentEditorView*>(window)->revisionDockWidget()->toggleViewAction()->trigger();
            settle();
        },
        [](QWidget* window) -> QAbstractScrollArea* {
            return static_cast<DocumentEditorView*>(window)->revisionListWidget();
        }},
    {"WebPages", op::SelectDocumentWebpage, [](ListPanes& t) { return t.planEditor(); },
        [](ListPanes&, QWidget* window) {
            static_cast<DocumentEditorView*>(window)->urlDockWidget()->toggleViewAction()->trigger();
            settle();
        },
        [](QWidget* window) -> QAbstractScrollArea* {
            return static_cast<DocumentEditorView*>(window)->urlDockWidget()->urlListWidget();
        }},
    {"HeldDocumentKeys", op::SelectDocumentKey, [](ListPanes& t) -> QWidget* { return t.console(); },
        [](ListPanes& t, QWidget*) { ListPanes::action(t.console(), "DocumentKeys")->trigger(); },
        [](QWidget*) -> QAbstractScrollArea* {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* keys = qobject_cast<DocumentKeysView*>(widget))
                    return keys->findChild<QTreeWidget*>();
            }
            return nullptr;
        }},
    {"HeldFolderKeys", op::SelectFolderKey, [](ListPanes& t) -> QWidget* { return t.console(); },
        [](ListPanes& t, QWidget*) { ListPanes::action(t.console(), "FolderKeys")->trigger(); },
        [](QWidget*) -> QAbstractScrollArea* {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* keys = qobject_cast<FolderKeysView*>(widget))
                    return keys->findChild<QTreeWidget*>();
            }
            return nullptr;
        }},
    // The browser lists the members of the group clicked, another than the one it opened on.
    {"GroupMembers", op::SelectUserGroupUser,
        [](ListPanes& t) -> QWidget* {
            t.store().addUserGroup(t.m_user.user_id(), "Club");
            t.store().addUserGroup(t.m_user.user_id(), "Friends");
            const QList<UserGroupBrowserView*> browsers
                = t.request<UserGroupBrowserView>(-31, 1, std::string());
            if (browsers.size() != 1)
                return nullptr;
            auto* groups = browsers.first()->findChild<QTreeWidget*>();
            ListPanes::click(groups, groups->topLevelItem(0));
            return browsers.first();
        },
        [](ListPanes&, QWidget* window) {
            auto* groups = window->findChild<QTreeWidget*>();
            ListPanes::click(groups, groups->topLevelItem(1));
        },
        [](QWidget* window) -> QAbstractScrollArea* { return window->findChild<QListWidget*>(); }, nullptr,
        1},
    // The user picker lists the user's home groups as it opens.
    {"PickerGroups", op::SelectGroupKey,
        [](ListPanes& t) -> QWidget* {
            const qelt::data::Message plans = t.store().addMessage(messageOf(t.m_user, "Plans"));
            const QList<MessageEditorView*> editors
                = t.openedBy<MessageEditorView>([&] { t.openMessage(op::OpenMessageEditor, plans); });
            return editors.size() == 1 ? editors.first() : nullptr;
        },
        [](ListPanes&, QWidget* window) { window->findChild<QPushButton*>(QStringLiteral("To"))->click(); },
        [](QWidget* dialog) { return childPane(dialog, "groupsListWidget"); }, checkThenClose(), 0, true},
    // The document picker lists the user's home folders as it opens.
    {"PickerFolders", op::SelectFolder,
        [](ListPanes& t) -> QWidget* {
            const qelt::data::Message plans = t.store().addMessage(messageOf(t.m_user, "Plans"));
            const QList<MessageEditorView*> editors
                = t.openedBy<MessageEditorView>([&] { t.openMessage(op::OpenMessageEditor, plans); });
            return editors.size() == 1 ? editors.first() : nullptr;
        },
        [](ListPanes&, QWidget* window) { ListPanes::action(window, "AttachDocument")->trigger(); },
        [](QWidget* dialog) { return childPane(dialog, "foldersListWidget"); }, checkThenClose(), 0, true},
    // The document search's results, in the browser's folder.
    {"DocumentSearchResults", op::SelectDocument,
        [](ListPanes& t) -> QWidget* {
            const QList<DocumentBrowserView*> browsers
                = t.request<DocumentBrowserView>(-26, 1, std::string());
            if (browsers.size() != 1)
                return nullptr;
            clickFirstPlace(browsers.first()->sidePane());
            return browsers.first();
        },
        [](ListPanes&, QWidget* window) { ListPanes::action(window, "FolderDocumentSearchItem")->trigger(); },
        [](QWidget* dialog) -> QAbstractScrollArea* { return dialog->findChild<QTableWidget*>(); },
        [](ModalAnswer& answer, const std::function<void(QWidget*)>& check) {
            answer.press(QDialogButtonBox::Apply)
                .run(talvessa::test::settleStep, QStringLiteral("searched"))
                .run(check, QStringLiteral("check the pane"))
                .reject();
        },
        1, true},
    // The message search's results.
    {"MessageSearchResults", op::SelectMessage,
        [](ListPanes& t) -> QWidget* {
            const QList<MessageBrowserView*> browsers = t.request<MessageBrowserView>(-29, 1, std::string());
            if (browsers.size() != 1)
                return nullptr;
            auto* folders = browsers.first()->findChild<MessageBrowserSidePaneTreeWidget*>();
            ListPanes::click(folders, folders->getRootItem());
            return browsers.first();
        },
        [](ListPanes&, QWidget* window) { ListPanes::action(window, "SearchMessages")->trigger(); },
        [](QWidget* dialog) -> QAbstractScrollArea* { return dialog->findChild<QTableWidget*>(); },
        [](ModalAnswer& answer, const std::function<void(QWidget*)>& check) {
            answer.press(QDialogButtonBox::Apply)
                .run(talvessa::test::settleStep, QStringLiteral("searched"))
                .run(check, QStringLiteral("check the pane"))
                .reject();
        },
        1, true},
};

std::vector<PaneCase> paneCases()
{
    std::vector<PaneCase> cases;
    for (const ListPane& pane : listPanes) {
        cases.push_back({pane, Failure::Refused});
        cases.push_back({pane, Failure::Cancelled});
    }
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<PaneCase>& info)
{
    return std::string(info.param.pane.name)
        + (info.param.failure == Failure::Refused ? "Refused" : "Cancelled");
}

} // namespace

TEST_P(ListPanes, AListingNotReadSaysSoInItsPane)
{
    const ListPane& pane = GetParam().pane;
    const bool refused = GetParam().failure == Failure::Refused;
    QWidget* window = pane.prepare(*this);
    ASSERT_NE(window, nullptr);
    activate(window);

    const auto gate = std::make_shared<ReplyGate>();
    if (refused) {
        m_server.scriptNext(pane.opcode, ServerReply::error(5, 2));
    } else {
        // The first reply of the listing waits; the user gives up before it comes.
        const int opcode = pane.opcode;
        const auto held = std::make_shared<std::atomic<bool>>(false);
        m_server.setFrameHook([opcode, gate, held](ReplyFrame& frame) {
            if (frame.header[MajorOpcodeField] == opcode && !held->exchange(true))
                gate->hold();
        });
    }
    // A window tells the user's Cancel on its status line, never over a pane or in a box; a dialog's
    // pane says it.
    const bool cancelledInWindow = !refused && !pane.inDialog;
    const QString told = cancelledInWindow ? QString()
                                           : QStringLiteral("This could not be read from the server: ")
            + (refused ? QStringLiteral("The server refused the request: unknown error (error 5, 2).")
                       : QStringLiteral("Cancelled before the server answered."));

    QString shown;
    const auto check = [&shown, &pane](QWidget* dialog) {
        if (QAbstractScrollArea* list = pane.pane(dialog))
            shown = panenotice::text(list);
    };
    ModalDriver driver;
    // In a dialog, the wait comes inside it (a search, a picker that lists as it opens) or before
    // it.
    if (pane.inDialog && pane.boxInDialog)
        pane.inDialog(driver.next(), check);
    // The user gives up waiting; the server then answers (too late), and goes on with what else
    // is asked of it.
    if (!refused) {
        driver.next()
            .run([gate](QWidget*) { QTimer::singleShot(100, [gate] { gate->open(); }); },
                QStringLiteral("let the server go on later"))
            .press(QStringLiteral("Cancel"));
    }
    for (int box = 0; box < (cancelledInWindow ? 0 : pane.boxes); ++box)
        driver.next().press(QDialogButtonBox::Ok);
    if (pane.inDialog && !pane.boxInDialog)
        pane.inDialog(driver.next(), check);
    pane.list(*this, window);
    EXPECT_TRUE(driver.waitForAnswers());
    // A listing sent beside the bus is told once its answer came.
    talvessa::test::settle();
    gate->open();
    m_server.setFrameHook({});
    EXPECT_TRUE(driver.verify()) << driver.texts().join(" | ").toStdString();

    if (!pane.inDialog) {
        QAbstractScrollArea* list = pane.pane(window);
        ASSERT_NE(list, nullptr);
        shown = panenotice::text(list);
    }
    EXPECT_EQ(shown, told);
    if (cancelledInWindow) {
        // The window of the pane says it (a pane of the console's is a window of its own).
        QWidget* owner = pane.pane(window);
        while (owner && !qobject_cast<QMainWindow*>(owner))
            owner = owner->parentWidget();
        ASSERT_NE(owner, nullptr);
        EXPECT_EQ(static_cast<QMainWindow*>(owner)->statusBar()->currentMessage(),
            QStringLiteral("The action was cancelled."));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryListPane, ListPanes, ::testing::ValuesIn(paneCases()), caseName);

} // namespace talvessa::test
