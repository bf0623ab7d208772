// Which of the document browser's ten switchable actions are enabled after each thing the user
// does: selecting in either pane, opening a place, a folder key, and the clipboard changing. Some
// events leave actions as they were, so each case walks the browser into a known state first
// and checks it before and after the event.

#include "browserfixture.h"
#include "browserrecords.h"

#include "support/modaldriver.h"

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QMimeData>

#include <ostream>
#include <vector>

using namespace browsertest;

namespace {

enum class Step {
    Nothing,
    HomeFolder, // click Home Folder in the side pane
    HomeGroups, // click Home Groups in the side pane
    SideReports, // click the side pane's shortcut of that name
    SideFriends,
    SideAnn,
    SideShared,
    SideClosed,
    SelectReports, // select the main-pane item of that name
    SelectNotes,
    SelectFriends,
    SelectAnn,
    SelectShared,
    SelectClosed,
    SelectMemo,
    ClearSelection, // leave nothing selected in the main pane
    OpenReports, // activate the main-pane item of that name
    OpenFriends,
    OpenAnn,
    OpenShared,
    OpenClosed,
    CopyNotes, // the Copy action on the document Notes
    ClipDocument, // some other program puts a document on the clipboard
    ClearClipboard,
    OpenHomeFolderAlone, // the open commands without the side pane's selection before them
    OpenHomeGroupsAlone,
    OpenSearchableKey, // a lent folder key, with or without Search
    OpenUnsearchableKey,
    OpenInactiveKey, // a folder key that may not be opened: the user is told so
};

struct ActionCase
{
    const char* name;
    std::vector<Step> before;
    QStringList enabledBefore;
    Step event;
    QStringList enabledAfter;
};

void PrintTo(const ActionCase& c, std::ostream* os)
{
    *os << c.name;
}

// The action names, in the order the browser's menus and tool bar show them.
const QString NF = QStringLiteral("NewFolder");
const QString ND = QStringLiteral("NewDocument");
const QString Op = QStringLiteral("OpenItem");
const QString Cp = QStringLiteral("CopyItem");
const QString Pa = QStringLiteral("PasteItem");
const QString De = QStringLiteral("DeleteItem");
const QString Rn = QStringLiteral("RenameItem");
const QString Rd = QStringLiteral("RedescribeItem");
const QString Kr = QStringLiteral("OpenItemKeyring");
const QString Se = QStringLiteral("FolderDocumentSearchItem");

// Ann's home folder holds, lent to the user, two folder keys and a document key.
const std::vector<Step> AnnListed = {Step::HomeGroups, Step::OpenFriends, Step::OpenAnn};

std::vector<Step> annListedThen(std::initializer_list<Step> more)
{
    std::vector<Step> steps = AnnListed;
    steps.insert(steps.end(), more);
    return steps;
}

std::vector<ActionCase> cases()
{
    using S = Step;
    const std::vector<Step> none;
    return {
        {"WindowBuilt", none, {}, S::Nothing, {}},

        // Nothing selected in the main pane: the item actions go; Paste and Search follow the
        // current folder, New Folder and New Document stay.
        {"NothingSelectedInAFolder", {S::HomeFolder, S::SelectNotes}, {NF, ND, Op, Cp, De, Rn, Rd, Kr},
            S::ClearSelection, {NF, ND, Se}},
        {"NothingSelectedInAFolderWithADocumentClipped", {S::ClipDocument, S::HomeFolder, S::SelectReports},
            {NF, ND, Op, De, Rn, Rd, Kr}, S::ClearSelection, {NF, ND, Pa, Se}},
        {"NothingSelectedOutsideAFolder", {S::ClipDocument, S::HomeGroups, S::SelectFriends}, {Op},
            S::ClearSelection, {}},
        {"NothingSelectedAmongAUsersKeys", annListedThen({S::SelectShared}), {Op, Se}, S::ClearSelection, {}},

        {"FolderSelected", {S::ClipDocument, S::HomeFolder}, {NF, ND, Pa, Se}, S::SelectReports,
            {NF, ND, Op, De, Rn, Rd, Kr}},
        {"DocumentSelected", {S::ClipDocument, S::HomeFolder}, {NF, ND, Pa, Se}, S::SelectNotes,
            {NF, ND, Op, Cp, De, Rn, Rd, Kr}},
        {"DocumentSelectedAfterAFolder", {S::HomeFolder, S::SelectReports}, {NF, ND, Op, De, Rn, Rd, Kr},
            S::SelectNotes, {NF, ND, Op, Cp, De, Rn, Rd, Kr}},

        {"GroupKeySelected", {S::HomeGroups}, {}, S::SelectFriends, {Op}},
        {"GroupKeyShortcutChosen", {S::HomeGroups, S::OpenFriends, S::ClipDocument, S::HomeFolder},
            {NF, ND, Pa, Se}, S::SideFriends, {Op}},
        {"UserSelected", {S::HomeGroups, S::OpenFriends}, {}, S::SelectAnn, {Op}},
        {"UserShortcutChosen", annListedThen({S::ClipDocument, S::HomeFolder}), {NF, ND, Pa, Se}, S::SideAnn,
            {Op}},
        {"DocumentKeySelected", annListedThen({S::SelectShared}), {Op, Se}, S::SelectMemo, {Op}},
        {"SearchableFolderKeySelected", AnnListed, {}, S::SelectShared, {Op, Se}},
        {"UnsearchableFolderKeySelected", annListedThen({S::SelectShared}), {Op, Se}, S::SelectClosed, {Op}},

        // Choosing a folder shortcut selects it, then opens the folder.
        {"FolderShortcutChosen", {S::HomeFolder, S::OpenReports, S::HomeGroups, S::SelectFriends}, {Op},
            S::SideReports, {NF, ND, Se}},
        {"FolderShortcutChosenWithADocumentClipped",
            {S::HomeFolder, S::OpenReports, S::ClipDocument, S::HomeGroups, S::SelectFriends}, {Op},
            S::SideReports, {NF, ND, Pa, Se}},
        // Choosing a folder-key shortcut selects it, then opens the key.
        {"SearchableFolderKeyShortcutChosen", annListedThen({S::OpenShared, S::ClipDocument, S::HomeFolder}),
            {NF, ND, Pa, Se}, S::SideShared, {Se}},
        {"UnsearchableFolderKeyShortcutChosen",
            annListedThen({S::OpenClosed, S::ClipDocument, S::HomeFolder}), {NF, ND, Pa, Se}, S::SideClosed,
            {}},

        // Choosing Home Folder selects its shortcut, then opens it.
        {"HomeFolderChosenWithADocumentSelected", {S::HomeFolder, S::SelectNotes},
            {NF, ND, Op, Cp, De, Rn, Rd, Kr}, S::HomeFolder, {NF, ND, Se}},
        {"HomeFolderChosenAfterAFolderKey", annListedThen({S::OpenClosed}), {}, S::HomeFolder, {NF, ND, Se}},
        // Opening Home Folder alone keeps Paste and Search as they were.
        {"HomeFolderOpenedKeepsPasteAndNoSearch", annListedThen({S::OpenClosed, S::ClipDocument}), {Pa},
            S::OpenHomeFolderAlone, {NF, ND, Pa}},
        {"HomeFolderOpenedKeepsSearch", annListedThen({S::OpenShared}), {Se}, S::OpenHomeFolderAlone,
            {NF, ND, Se}},
        // The selected document leaves the cleared listing before the open applies.
        {"HomeFolderOpenedWithADocumentSelected", {S::HomeFolder, S::SelectNotes},
            {NF, ND, Op, Cp, De, Rn, Rd, Kr}, S::OpenHomeFolderAlone, {NF, ND, Se}},

        // Choosing Home Groups selects an empty group key, then opens the home groups.
        {"HomeGroupsChosenWithAFolderSelected", {S::ClipDocument, S::HomeFolder, S::SelectReports},
            {NF, ND, Op, De, Rn, Rd, Kr}, S::HomeGroups, {}},
        {"HomeGroupsOpenedKeepsPasteAndSearch", {S::ClipDocument, S::HomeFolder}, {NF, ND, Pa, Se},
            S::OpenHomeGroupsAlone, {Pa, Se}},
        {"HomeGroupsOpenedWithADocumentSelected", {S::HomeFolder, S::SelectNotes},
            {NF, ND, Op, Cp, De, Rn, Rd, Kr}, S::OpenHomeGroupsAlone, {Se}},

        // Opening a folder key sets Search alone.
        {"SearchableFolderKeyOpened", {S::HomeGroups}, {}, S::OpenSearchableKey, {Se}},
        {"UnsearchableFolderKeyOpened", {S::ClipDocument, S::HomeFolder}, {NF, ND, Pa, Se},
            S::OpenUnsearchableKey, {NF, ND, Pa}},
        {"FolderKeyThatMayNotBeOpened", {S::ClipDocument, S::HomeFolder}, {NF, ND, Pa, Se},
            S::OpenInactiveKey, {NF, ND, Pa, Se}},

        // The clipboard sets Paste alone, whatever is selected or open.
        {"DocumentCopied", {S::HomeFolder, S::SelectNotes}, {NF, ND, Op, Cp, De, Rn, Rd, Kr}, S::CopyNotes,
            {NF, ND, Op, Cp, Pa, De, Rn, Rd, Kr}},
        {"DocumentClippedWithAFolderSelected", {S::HomeFolder, S::SelectReports},
            {NF, ND, Op, De, Rn, Rd, Kr}, S::ClipDocument, {NF, ND, Op, Pa, De, Rn, Rd, Kr}},
        {"DocumentClippedOutsideAFolder", {S::HomeGroups, S::SelectFriends}, {Op}, S::ClipDocument, {Op, Pa}},
        {"ClipboardCleared", {S::ClipDocument, S::HomeFolder}, {NF, ND, Pa, Se}, S::ClearClipboard,
            {NF, ND, Se}},
    };
}

class BrowserActions : public BrowserFixture, public ::testing::WithParamInterface<ActionCase>
{
protected:
    void SetUp() override
    {
        BrowserFixture::SetUp();
        m_store->addFolder(HomeFolderId, "Reports");
        m_store->addDocument(HomeFolderId, "Notes", "my notes");
        addFriendsWithAnn();
        lendFolder(210, folderKey(211, "Shared", 0x41));
        lendFolder(210, folderKey(212, "Closed", 0x01));
        lendDocument(210, documentKey(213, "Memo", 1));
        m_browser = openBrowser();
        ASSERT_TRUE(m_browser);
    }

    void clickSide(const char* text)
    {
        const QList<QListWidgetItem*> found
            = m_browser->sidePane()->findItems(QString::fromLatin1(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        BrowserFixture::clickSide(m_browser, m_browser->sidePane()->row(found.first()));
    }

    void select(const char* text)
    {
        ASSERT_TRUE(mainItem(m_browser, QString::fromLatin1(text))) << text;
        selectMain(m_browser, QString::fromLatin1(text));
    }

    void open(const char* text)
    {
        QListWidgetItem* item = mainItem(m_browser, QString::fromLatin1(text));
        ASSERT_TRUE(item) << text;
        emit m_browser->mainPane()->itemActivated(item);
        settle();
    }

    void run(Step step)
    {
        switch (step) {
        case Step::Nothing:
            return;
        case Step::HomeFolder:
            return clickHomeFolder(m_browser);
        case Step::HomeGroups:
            return BrowserFixture::clickSide(m_browser, 1);
        case Step::SideReports:
            return clickSide("Reports");
        case Step::SideFriends:
            return clickSide("Friends");
        case Step::SideAnn:
            return clickSide("Lee, Ann");
        case Step::SideShared:
            return clickSide("Shared");
        case Step::SideClosed:
            return clickSide("Closed");
        case Step::SelectReports:
            return select("Reports");
        case Step::SelectNotes:
            return select("Notes");
        case Step::SelectFriends:
            return select("Friends");
        case Step::SelectAnn:
            return select("Lee, Ann");
        case Step::SelectShared:
            return select("Shared");
        case Step::SelectClosed:
            return select("Closed");
        case Step::SelectMemo:
            return select("Memo");
        case Step::ClearSelection:
            return m_browser->mainPane()->clearSelection();
        case Step::OpenReports:
            return open("Reports");
        case Step::OpenFriends:
            return open("Friends");
        case Step::OpenAnn:
            return open("Lee, Ann");
        case Step::OpenShared:
            return open("Shared");
        case Step::OpenClosed:
            return open("Closed");
        case Step::CopyNotes:
            select("Notes");
            action(m_browser, "CopyItem")->trigger();
            settle();
            return;
        case Step::ClipDocument: {
            auto* data = new QMimeData;
            data->setData(QStringLiteral("qelt/proto/Document"), QByteArray("\x08\x2a", 2));
            QApplication::clipboard()->setMimeData(data);
            return;
        }
        case Step::ClearClipboard:
            return QApplication::clipboard()->clear();
        case Step::OpenHomeFolderAlone:
            return m_browser->openHomeFolder();
        case Step::OpenHomeGroupsAlone:
            return m_browser->openHomeGroups();
        case Step::OpenSearchableKey:
            return m_browser->openFolderKey(folderKey(500, "Searchable", 0x41));
        case Step::OpenUnsearchableKey:
            return m_browser->openFolderKey(folderKey(600, "Unsearchable", 0x01));
        case Step::OpenInactiveKey: {
            qelt::data::FolderKey key = folderKey(700, "Inactive", 0x41);
            key.mutable_folder_key_security_descriptor()->set_active(0);
            ModalDriver driver;
            driver.next().press(QDialogButtonBox::Ok);
            m_browser->openFolderKey(key);
            settle();
            EXPECT_TRUE(driver.verify());
            return;
        }
        }
    }

    DocumentBrowserView* m_browser = nullptr;
};

TEST_P(BrowserActions, FollowWhatWasSelectedAndOpened)
{
    const ActionCase& c = GetParam();
    for (Step step : c.before) {
        run(step);
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_EQ(enabledActions(m_browser), c.enabledBefore);
    run(c.event);
    EXPECT_EQ(enabledActions(m_browser), c.enabledAfter);
    EXPECT_TRUE(action(m_browser, "Close")->isEnabled());
    EXPECT_TRUE(action(m_browser, "AboutQELT")->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(DocumentBrowser, BrowserActions, ::testing::ValuesIn(cases()),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

} // namespace
