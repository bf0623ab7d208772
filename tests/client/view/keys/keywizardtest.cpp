// The key wizards: the keys the create-key wizards build from their pages, the confirmation
// summaries, the property pages' own behaviour and the set-property wizards' sentences.

#include "keystestsupport.h"

#include "client/view/keys/wizards/createdocumentkeyconfirmationwizardpage.h"
#include "client/view/keys/wizards/createdocumentkeywizard.h"
#include "client/view/keys/wizards/createfolderkeyconfirmationwizardpage.h"
#include "client/view/keys/wizards/createfolderkeywizard.h"
#include "client/view/keys/documentkeyringview.h"
#include "client/view/keys/keypropertyvalues.h"
#include "client/view/keys/pages/selectactivehourswizardpage.h"
#include "client/view/keys/pages/selectactivemonthswizardpage.h"
#include "client/view/keys/pages/selectdocumentkeyuserwizardpage.h"
#include "client/view/keys/pages/selectexpirationdatewizardpage.h"
#include "client/view/keys/pages/selectfolderkeyuserwizardpage.h"
#include "client/view/keys/pages/selectpasscodewizardpage.h"
#include "client/view/keys/wizards/setexpirationdatewizard.h"
#include "client/view/keys/wizards/setrevisionwizard.h"
#include "client/view/keys/wizards/setsessiondurationwizard.h"

#include "core/lib/timezonedatabase.h"
#include "gui/pickers/selectuserswidget.h"
#include "network/messagedispatcher.h"
#include "security/cryptographer.h"

#include "support/keyclockscope.h"
#include "support/modaldriver.h"
#include "support/pinnedkeyclock.h"
#include "support/settle.h"
#include "support/slowrows.h"
#include "support/timeoutfactor.h"
#include "support/waituntil.h"

#include "insertdocumentkeyrequest3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"

#include "opcode.h"
#include "sqlstate.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QAbstractTextDocumentLayout>
#include <QtMath>
#include <QTableView>
#include <QTextEdit>
#include <QTest>
#include <QTimeEdit>
#include <QTimeZone>
#include <QTreeWidget>
#include <QWizard>
#include <QWizardPage>

#include <boost/date_time/posix_time/posix_time.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

using keystest::documentKey;
using keystest::KeysFixture;
using keystest::user;
using talvessa::test::ModalDriver;

namespace {

class WizardFixture : public KeysFixture
{
protected:
    WizardFixture()
    {
        setDocumentKeys({documentKey(5, user(21, "Stone", "Sam"))});
        // The owner's document, so that keys to it can be created.
        setRevisions(5, {});
    }

    static void choose(CreateDocumentKeyWizard& wizard, const std::vector<qelt::data::User>& users)
    {
        for (const qelt::data::User& user : users)
            wizard.getSelectDocumentKeyUserWizardPage()->getSelectUsersWidget()->addUser(user);
    }

    static QString summary(QWizardPage* page)
    {
        page->initializePage();
        return page->findChild<QTextEdit*>(QStringLiteral("textEdit"))->toPlainText();
    }
};

} // namespace

TEST_F(WizardFixture, TheDocumentKeyTemplateFollowsTheFields)
{
    const struct
    {
        const char* name;
        std::function<void(QWizard&)> set;
        std::function<void(const qelt::data::DocumentKey&)> check;
    } cases[] = {
        {"defaults", [](QWizard&) {},
            [](const qelt::data::DocumentKey& key) {
                const auto& descriptor = key.document_key_security_descriptor();
                EXPECT_EQ(key.document_key_document_revision(), "9999-12-31 00:00:00");
                EXPECT_EQ(descriptor.active(), (1 << 20) - 1);
                EXPECT_EQ(descriptor.permissions(), (1 << 0) | (1 << 6));
                EXPECT_EQ(descriptor.active_from(), "00:00:00");
                EXPECT_EQ(descriptor.active_to(), "00:00:00");
                EXPECT_TRUE(descriptor.has_active_region());
                EXPECT_EQ(descriptor.active_region(), "");
                EXPECT_TRUE(descriptor.has_password());
                EXPECT_EQ(descriptor.password(), "");
                EXPECT_EQ(descriptor.session_duration(), 0);
                EXPECT_TRUE(descriptor.has_audits());
                EXPECT_TRUE(descriptor.has_expiration_action());
                EXPECT_FALSE(key.has_document_key_document());
                EXPECT_FALSE(key.has_document_key_user());
                EXPECT_FALSE(key.has_document_key_owner());
                EXPECT_FALSE(key.has_document_key_security_descriptor_password_length());
            }},
        {"hours",
            [](QWizard& wizard) {
                wizard.setField("restrictedHours", true);
                wizard.setField("toTime", QTime(17, 0));
                wizard.setField("fromTime", QTime(9, 0));
                wizard.setField("region", "Atlantic/Reykjavik");
            },
            [](const qelt::data::DocumentKey& key) {
                const auto& descriptor = key.document_key_security_descriptor();
                EXPECT_EQ(descriptor.active_from(), "09:00:00");
                EXPECT_EQ(descriptor.active_to(), "17:00:00");
                EXPECT_EQ(descriptor.active_region(), "Atlantic/Reykjavik");
            }},
        {"hours that form no window",
            [](QWizard& wizard) {
                wizard.setField("restrictedHours", true);
                wizard.setField("fromTime", QTime(8, 0));
                wizard.setField("toTime", QTime(8, 0));
            },
            [](const qelt::data::DocumentKey& key) {
                EXPECT_EQ(key.document_key_security_descriptor().active_from(), "00:00:00");
                EXPECT_EQ(key.document_key_security_descriptor().active_region(), "");
            }},
        {"duration in minutes",
            [](QWizard& wizard) {
                wizard.setField("restrictedDuration", true);
                wizard.setField("durationSpinBox", 90);
            },
            [](const qelt::data::DocumentKey& key) {
                EXPECT_EQ(key.document_key_security_descriptor().session_duration(), 5400);
            }},
        {"duration in hours",
            [](QWizard& wizard) {
                wizard.setField("restrictedDuration", true);
                wizard.setField("durationSpinBox", 2);
                wizard.setField("durationComboBox", 1);
            },
            [](const qelt::data::DocumentKey& key) {
                EXPECT_EQ(key.document_key_security_descriptor().session_duration(), 7200);
            }},
        {"duration not restricted", [](QWizard& wizard) { wizard.setField("durationSpinBox", 60); },
            [](const qelt::data::DocumentKey& key) {
                EXPECT_EQ(key.document_key_security_descriptor().session_duration(), 0);
            }},
        {"bits",
            [](QWizard& wizard) {
                wizard.setField("active", false);
                wizard.setField("march", false);
                wizard.setField("sunday", false);
                wizard.setField("permissionViewDocumentContents", false);
                wizard.setField("permissionPrintDocumentContents", true);
                wizard.setField("permissionCopyDocumentContentsFromClipboard", true);
            },
            [](const qelt::data::DocumentKey& key) {
                const auto& descriptor = key.document_key_security_descriptor();
                EXPECT_EQ(descriptor.active(), ((1 << 20) - 1) & ~((1 << 0) | (1 << 3) | (1 << 13)));
                EXPECT_EQ(descriptor.permissions(), (1 << 6) | (1 << 7) | (1 << 11));
            }},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        CreateDocumentKeyWizard wizard(5, QStringLiteral("Plans"), nullptr);
        // Who holds a key already is known once its answer came.
        talvessa::test::settle();
        testCase.set(wizard);
        testCase.check(wizard.documentKey());
    }
}

// The key stores the instant its day begins on the owner's machine, time of day included:
// 2027-03-09 22:00:00 at UTC+2, 2027-03-10 05:00:00 at UTC-5. The key clock stands in January
// 2027, so that the day is one the calendar offers whenever the test runs.
TEST_F(WizardFixture, LocalClockTheExpirationDateIsTheInstantOfLocalMidnight)
{
    const talvessa::test::PinnedKeyClock clock(boost::posix_time::time_from_string("2027-01-15 12:00:00"));
    const talvessa::test::KeyClockScope pinned(clock);
    CreateDocumentKeyWizard wizard(5, QStringLiteral("Plans"), nullptr);
    // Who holds a key already is known once its answer came.
    talvessa::test::settle();
    const QDate chosen(2027, 3, 10);
    ASSERT_LT(keystest::keyToday(), chosen);
    wizard.setField("expirationDateCalendar", chosen);
    const int offset = QDateTime(chosen, QTime(0, 0), Qt::LocalTime).offsetFromUtc();
    const QDateTime expected = QDateTime(chosen, QTime(0, 0), Qt::UTC).addSecs(-offset);
    const std::string stored = wizard.documentKey().document_key_security_descriptor().expiration_date();
    EXPECT_EQ(stored, expected.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
    // Read back on the same machine it is the chosen day's midnight.
    const QDateTime readBack
        = QDateTime::fromString(QString::fromStdString(stored), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    ASSERT_TRUE(readBack.isValid());
    EXPECT_EQ(QDateTime(readBack.date(), readBack.time(), Qt::UTC).toLocalTime(),
        QDateTime(chosen, QTime(0, 0), Qt::LocalTime));
}

// A listing a key wizard's page asks for is judged by its whole answer: one refused or lost is
// said in the page and never taken as an empty list. The user page then offers nobody and stays
// incomplete (a user it offered might hold a key already); the revision page stays on the
// current revision.
TEST_F(WizardFixture, AListingAPageCouldNotReadIsSaidInThePage)
{
    const QString noReply = QStringLiteral("No reply was received from the server.");
    const QString notAllowed = QStringLiteral("You are not allowed to do this.");
    const unsigned short port = m_server.port();
    const struct
    {
        const char* name;
        bool lost; // no server, else refused
        int opcode;
        QString why;
    } cases[] = {
        {"holders refused", false, common::opcode::SelectDocumentKey, notAllowed},
        {"holders lost", true, common::opcode::SelectDocumentKey, noReply},
        {"revisions refused", false, common::opcode::SelectDocument, notAllowed},
        {"revisions lost", true, common::opcode::SelectDocument, noReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setRevisions(5, {"2026-02-20 17:45:00"});
        const auto fail = [&] {
            if (c.lost)
                MessageDispatcher::setServerPort(talvessa::test::TestServer::unusedPort());
            else
                m_server.refuseNext(c.opcode, *common::sqlstate::pack("42501"));
        };
        if (c.opcode == common::opcode::SelectDocumentKey) {
            fail();
            CreateDocumentKeyWizard wizard(5, QStringLiteral("Plans"), nullptr);
            talvessa::test::settle();
            MessageDispatcher::setServerPort(port);
            SelectKeyUserWizardPage* page = wizard.getSelectDocumentKeyUserWizardPage();
            EXPECT_FALSE(page->holdersKnown());
            EXPECT_EQ(page->subTitle(),
                QStringLiteral("The users who already hold a key could not be read, so no user can be "
                               "chosen: ")
                    + c.why);
            choose(wizard, {user(31, "Alpha", "Al")});
            EXPECT_FALSE(page->isComplete());
            continue;
        }
        SetRevisionWizard wizard(QStringLiteral("Plans"), QStringLiteral("Sam Stone"), nullptr, 5);
        auto* previous
            = wizard.page(1)->findChild<QRadioButton*>(QStringLiteral("previousRevisionRadioButton"));
        fail();
        previous->setChecked(true);
        talvessa::test::settle();
        MessageDispatcher::setServerPort(port);
        EXPECT_FALSE(previous->isChecked());
        EXPECT_TRUE(wizard.currentRevision());
        EXPECT_EQ(wizard.page(1)->subTitle(),
            QStringLiteral("The earlier revisions of the document could not be read: ") + c.why
                + QStringLiteral(" The key stays bound to the current revision."));
        // Read again once the server answers.
        previous->setChecked(true);
        talvessa::test::settle();
        EXPECT_TRUE(previous->isChecked());
        EXPECT_EQ(wizard.page(1)->findChild<QListWidget*>()->count(), 1);
    }
}

TEST_F(WizardFixture, OneKeyPerChosenUserSharingOneTemplate)
{
    CreateDocumentKeyWizard wizard(5, QStringLiteral("Plans"), nullptr);
    // Who holds a key already is known once its answer came.
    talvessa::test::settle();
    EXPECT_TRUE(wizard.documentKeys().isEmpty());
    EXPECT_FALSE(wizard.getSelectDocumentKeyUserWizardPage()->isComplete());
    qelt::data::User noId;
    noId.set_user_last_name("Lost");
    noId.set_user_first_name("Lou");
    choose(wizard, {user(31, "Alpha", "Al"), user(32, "Beta", "Bo", "B"), noId});
    EXPECT_TRUE(wizard.getSelectDocumentKeyUserWizardPage()->isComplete());
    wizard.setField("passcodeIsValid", true);
    wizard.setField("passcode", "1234");

    const QList<qelt::data::DocumentKey> keys = wizard.documentKeys();
    ASSERT_EQ(keys.size(), 3);
    for (const qelt::data::DocumentKey& key : keys) {
        EXPECT_EQ(key.document_key_document().document_id(), 5);
        EXPECT_EQ(key.document_key_description(), "");
        EXPECT_EQ(key.document_key_properties(), 0);
        EXPECT_FALSE(key.has_document_key_owner());
        EXPECT_EQ(key.document_key_creation_date(), keys[0].document_key_creation_date());
        EXPECT_EQ(key.document_key_security_descriptor().password(),
            keys[0].document_key_security_descriptor().password());
    }
    std::set<int> ids;
    for (const auto& key : keys)
        ids.insert(key.document_key_user().user_id());
    EXPECT_EQ(ids, std::set<int>({0, 31, 32}));
    const Cryptographer* cryptographer = Cryptographer::instance();
    EXPECT_TRUE(cryptographer->decodePassword(
        cryptographer->hashPassword("1234"), keys[0].document_key_security_descriptor().password()));
}

// Users still moving between the picker's lists (Add All of a few hundred, each entering the
// chosen list at a millisecond's cost) keep the page incomplete: Next and Finish never read half
// a move. Once the move ended the page is complete and the wizard heard it.
TEST_F(WizardFixture, TheUserPageWaitsForTheUsersStillMoving)
{
    CreateDocumentKeyWizard wizard(5, QStringLiteral("Plans"), nullptr);
    wizard.show();
    ASSERT_TRUE(talvessa::test::settle());
    SelectKeyUserWizardPage* page = wizard.getSelectDocumentKeyUserWizardPage();
    std::vector<qelt::data::User> many;
    for (int id = 1000; id < 1300; ++id)
        many.push_back(user(id, "Member " + std::to_string(id), "Pat"));
    choose(wizard, many);
    auto* removeAll = page->findChild<QAbstractButton*>(QStringLiteral("removeAllPushButton"));
    removeAll->click();
    ASSERT_TRUE(talvessa::test::settle());
    ASSERT_FALSE(page->isComplete());
    auto* chosen = page->findChild<QListWidget*>(QStringLiteral("selectedUsersListWidget"));
    auto* offered = page->findChild<QListWidget*>(QStringLiteral("unselectedUsersListWidget"));
    ASSERT_EQ(offered->count(), 300);
    std::vector<bool> heard;
    QObject::connect(page, &QWizardPage::completeChanged, page, [&] { heard.push_back(page->isComplete()); });
    const talvessa::test::SlowRows slow(chosen->model());

    auto* addAll = page->findChild<QAbstractButton*>(QStringLiteral("addAllPushButton"));
    ASSERT_TRUE(addAll->isEnabled());
    addAll->click();
    ASSERT_GT(chosen->count(), 0) << "the first rows move at once";
    ASSERT_GT(offered->count(), 0) << "the move goes over several turns";
    EXPECT_FALSE(page->isComplete());

    ASSERT_TRUE(talvessa::test::settle());
    EXPECT_EQ(chosen->count(), 300);
    EXPECT_EQ(offered->count(), 0);
    EXPECT_TRUE(page->isComplete());
    ASSERT_FALSE(heard.empty());
    EXPECT_TRUE(heard.back());
    EXPECT_EQ(page->selectedItems().size(), 300);
}

TEST_F(WizardFixture, TheUserPageAsksWhoHoldsAKeyAlready)
{
    m_server.clearRequests();
    CreateDocumentKeyWizard wizard(5, QStringLiteral("Plans"), nullptr);
    // Who holds a key already is known once its answer came.
    talvessa::test::settle();
    bool asked = false;
    for (const auto& request : m_server.requests()) {
        qelt::data::SelectDocumentKeyRequest select;
        if (request.majorOpcode == common::opcode::SelectDocumentKey && request.minorOpcode == 1
            && select.ParseFromString(request.payload) && select.document_key_document_id() == 5)
            asked = true;
    }
    EXPECT_TRUE(asked);
}

TEST_F(WizardFixture, TheFolderKeyCarriesTheFolderAndItsTwoPermissions)
{
    CreateFolderKeyWizard wizard(8, QStringLiteral("Projects"), nullptr);
    // Who holds a key already is known once its answer came.
    talvessa::test::settle();
    wizard.getSelectFolderKeyUserWizardPage()->getSelectUsersWidget()->addUser(user(31, "Alpha", "Al"));
    wizard.setField("permissionViewFolderContents", false);
    const QList<qelt::data::FolderKey> keys = wizard.folderKeys();
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0].folder_key_folder().folder_id(), 8);
    EXPECT_EQ(keys[0].folder_key_folder().folder_name(), "Projects");
    EXPECT_EQ(keys[0].folder_key_user().user_id(), 31);
    EXPECT_TRUE(keys[0].has_folder_key_description());
    EXPECT_EQ(keys[0].folder_key_security_descriptor().permissions(), 1 << 6);

    const QString text = summary(wizard.getCreateFolderKeyConfirmationWizardPage());
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("The folder key will have the following permissions associated with it:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Allow the contents of the folder to be searched")));
    EXPECT_FALSE(text.contains(QStringLiteral("Allow the contents of the folder to be viewed")));
}

// The summary's scroll bar stands for the text shown: the view opens on the top of the text with
// the thumb at the top, and the range is the text's height past the view's, in both wizards,
// reached page by page as the user reaches it. The page sets its text while it is still hidden,
// at whatever height its view has then.
TEST_F(WizardFixture, TheSummarysScrollBarMatchesTheTextShown)
{
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<QWizard>()> make;
    } wizards[] = {
        {"document key",
            [] {
                auto wizard = std::make_unique<CreateDocumentKeyWizard>(5, QStringLiteral("Plans"), nullptr);
                // Who holds a key already is known once its answer came.
                talvessa::test::settle();
                choose(*wizard, {user(32, "Beta", "Bo")});
                return std::unique_ptr<QWizard>(std::move(wizard));
            }},
        {"folder key",
            [] {
                auto wizard = std::make_unique<CreateFolderKeyWizard>(6, QStringLiteral("Shared"), nullptr);
                // Who holds a key already is known once its answer came.
                talvessa::test::settle();
                wizard->getSelectFolderKeyUserWizardPage()->getSelectUsersWidget()->addUser(
                    user(32, "Beta", "Bo"));
                return std::unique_ptr<QWizard>(std::move(wizard));
            }},
    };
    for (const auto& w : wizards) {
        SCOPED_TRACE(w.name);
        const std::unique_ptr<QWizard> wizard = w.make();
        wizard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        // Each page laid out and painted before the user moves on.
        const auto settle = [] { ASSERT_TRUE(talvessa::test::waitForPostedEvents()); };
        settle();
        for (int step = 0; step < 20 && wizard->nextId() >= 0; ++step) {
            // A picture of each page, as the picture book takes it: it lays out the pages not
            // shown yet at the small size of a new widget.
            wizard->grab();
            wizard->next();
            settle();
        }
        auto* text = wizard->currentPage()->findChild<QTextEdit*>(QStringLiteral("textEdit"));
        ASSERT_TRUE(text) << "not on the confirmation page";
        const QScrollBar* bar = text->verticalScrollBar();
        const int viewHeight = text->viewport()->height();
        const int textHeight = qCeil(text->document()->documentLayout()->documentSize().height());
        ASSERT_GT(textHeight, viewHeight) << "a summary that fits shows no thumb to judge";
        EXPECT_EQ(bar->pageStep(), viewHeight);
        EXPECT_EQ(bar->maximum(), textHeight - viewHeight);
        EXPECT_EQ(bar->value(), 0) << "the thumb is not where the text shown is";
        EXPECT_EQ(text->cursorForPosition(QPoint(0, 0)).position(), 0);
    }
}

TEST_F(WizardFixture, TheSummaryDescribesTheKeyThatWillBeCreated)
{
    // The key clock at noon UTC on 14 June 2027, still that day in New York, the key's region.
    const talvessa::test::PinnedKeyClock clock(boost::posix_time::time_from_string("2027-06-14 12:00:00"));
    const talvessa::test::KeyClockScope pinned(clock);
    CreateDocumentKeyWizard wizard(5, QStringLiteral("Plans"), nullptr);
    // Who holds a key already is known once its answer came.
    talvessa::test::settle();
    QWizardPage* page = wizard.getCreateDocumentKeyConfirmationWizardPage();
    QString text = summary(page);
    for (const char* expected : {"The document key will access the current revision of the document.",
             "Allow the contents of the document to be viewed",
             "Allow the contents of the document to be searched",
             "The document key will have an active status.", "December",
             "The document key will not be restricted to a time interval during the day.",
             "The document key will not have a session duration associated with it.",
             "The document key will not have a passcode.", "No users have been selected."})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    EXPECT_LT(text.indexOf(QStringLiteral("viewed")), text.indexOf(QStringLiteral("searched")));

    for (const char* month : {"january", "february", "march", "april", "may", "june", "july", "august",
             "september", "october", "november", "december"})
        wizard.setField(month, false);
    for (const char* day : {"tuesday", "wednesday", "thursday", "friday", "saturday"})
        wizard.setField(day, false);
    wizard.setField("restrictedHours", true);
    wizard.setField("toTime", QTime(17, 0));
    wizard.setField("fromTime", QTime(9, 0));
    wizard.setField("restrictedDuration", true);
    wizard.setField("durationSpinBox", 1);
    wizard.setField("durationComboBox", 1);
    // As a user comes to it, after the hours: the expiration page then reads its days on New
    // York's clock, on which 15 June is tomorrow (this machine's may be a day ahead).
    wizard.restart();
    QWizardPage* const expirationPage = wizard.getSelectExpirationDateWizardPage();
    for (int step = 0; step < 20 && wizard.currentPage() != expirationPage; ++step)
        wizard.next();
    ASSERT_EQ(wizard.currentPage(), expirationPage);
    wizard.setField("expirationDateCalendar", QDate(2027, 6, 15));
    ASSERT_EQ(wizard.field("expirationDateCalendar").toDate(), QDate(2027, 6, 15));
    choose(wizard, {user(32, "Beta", "Bo")});
    text = summary(page);
    EXPECT_TRUE(text.contains(QStringLiteral("will not be active during any months")));
    EXPECT_LT(text.indexOf(QStringLiteral("Monday")), text.indexOf(QStringLiteral("Sunday")));
    EXPECT_TRUE(text.contains(QStringLiteral("from 9:00 AM to 5:00 PM in the time zone America/New_York.")));
    EXPECT_TRUE(page->isComplete());
    EXPECT_TRUE(text.contains(QStringLiteral("session duration of 1 hours")));
    EXPECT_TRUE(text.contains(QStringLiteral(", tommorrow."))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Beta, Bo ")));

    // Hours that form no window are said to be wrong, and Finish waits until they are mended.
    wizard.setField("toTime", QTime(9, 0));
    text = summary(page);
    EXPECT_TRUE(text.contains(QStringLiteral("The document key cannot be active from 9:00 AM to 9:00 AM: the "
                                             "hours must start before they end.")))
        << text.toStdString();
    EXPECT_FALSE(page->isComplete());
    wizard.getSelectActiveHoursWizardPage()
        ->findChild<QRadioButton*>(QStringLiteral("unrestrictedHoursRadioButton"))
        ->setChecked(true);
    EXPECT_TRUE(summary(page).contains(QStringLiteral("not be restricted to a time interval")));
    EXPECT_TRUE(page->isComplete());
}

TEST_F(WizardFixture, NewKeysFromTheKeyringAreInsertedAndAppear)
{
    openDocumentKeyring(5, "Plans");
    const QList<DocumentKeyringView*> keyrings = windows<DocumentKeyringView>();
    ASSERT_EQ(keyrings.size(), 1);
    auto* tree = keyrings.first()->findChild<QTreeWidget*>();
    m_server.clearRequests();
    ModalDriver driver(10000);
    auto& answer = driver.next();
    for (int page = 0; page < 10; ++page)
        answer.press(QWizard::NextButton);
    answer.run([](QWidget* dialog) {
        auto* wizard = qobject_cast<CreateDocumentKeyWizard*>(dialog);
        ASSERT_NE(wizard, nullptr);
        SelectKeyUserWizardPage* page = wizard->getSelectDocumentKeyUserWizardPage();
        ASSERT_TRUE(talvessa::test::waitUntil([page] { return page->holdersKnown(); }));
        EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
        wizard->getSelectDocumentKeyUserWizardPage()->getSelectUsersWidget()->addUser(
            user(31, "Alpha", "Al"));
        wizard->getSelectDocumentKeyUserWizardPage()->getSelectUsersWidget()->addUser(user(32, "Beta", "Bo"));
        emit wizard->getSelectDocumentKeyUserWizardPage()->completeChanged();
    });
    answer.press(QWizard::NextButton).press(QWizard::FinishButton);
    keyrings.first()->findChild<QAction*>(QStringLiteral("New"))->trigger();
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    const auto inserts = received<qelt::data::InsertDocumentKeyRequest>(common::opcode::InsertDocumentKey);
    // The inserts go together, each on a connection of its own: the server may take them in
    // either order.
    std::vector<int> holders;
    for (const auto& insert : inserts)
        holders.push_back(insert.document_key().document_key_user().user_id());
    std::sort(holders.begin(), holders.end());
    EXPECT_EQ(holders, (std::vector<int> {31, 32}));
    EXPECT_EQ(keystest::topLevelTexts(tree), QStringList({"Stone, Sam", "Alpha, Al", "Beta, Bo"}));
}

TEST(KeyPropertyPages, TheMonthsGroupBoxTicksAndUnticksEveryMonth)
{
    QWizard wizard;
    auto* page = new SelectActiveMonthsWizardPage(&wizard);
    wizard.addPage(page);
    auto* group = page->findChild<QGroupBox*>();
    group->setChecked(false);
    EXPECT_FALSE(wizard.field("may").toBool());
    page->findChild<QCheckBox*>(QStringLiteral("may"))->setChecked(true);
    group->setChecked(true);
    for (const char* month : {"january", "may", "december"})
        EXPECT_TRUE(wizard.field(month).toBool()) << month;
}

TEST(KeyPropertyPages, TheExpirationDateDefaultsToNextYearAndNeverToday)
{
    QWizard wizard;
    auto* page = new SelectExpirationDateWizardPage(&wizard);
    wizard.addPage(page);
    // A key without hours: its days are those of the machine's local clock.
    const QDate today = keystest::keyToday();
    EXPECT_EQ(wizard.field("expirationDateCalendar").toDate(), today.addYears(1));
    auto* calendar = page->findChild<QCalendarWidget*>();
    EXPECT_EQ(calendar->minimumDate(), today.addDays(1));
    EXPECT_EQ(calendar->selectionMode(), QCalendarWidget::NoSelection);
    page->findChild<QRadioButton*>(QStringLiteral("oneMonthRadioButton"))->setChecked(true);
    EXPECT_EQ(wizard.field("expirationDateCalendar").toDate(), today.addMonths(1));
    page->findChild<QRadioButton*>(QStringLiteral("selectRadioButton"))->setChecked(true);
    EXPECT_EQ(calendar->selectionMode(), QCalendarWidget::SingleSelection);
    EXPECT_EQ(wizard.field("expirationDateCalendar").toDate(), today.addMonths(1));
}

// The key's today has a date at every instant a timestamp can hold, also where it lies outside the
// years Boost's calendar names (1 January 10000 in Gaza at the last second of 9999 UTC, 31
// December 1399 at Pago Pago at the first of 1400); the expiration page opens there, and offers
// no day a key could store.
TEST(KeyPropertyPages, TodayHasADateAtEveryInstant)
{
    const struct
    {
        const char* now;
        const char* region;
        QDate today;
    } cases[] = {
        {"9999-12-31 23:59:59", "Asia/Gaza", QDate(10000, 1, 1)},
        {"9999-12-31 23:59:59", "Europe/London", QDate(9999, 12, 31)},
        {"1400-01-01 00:00:00", "Pacific/Pago_Pago", QDate(1399, 12, 31)},
        {"1400-01-01 00:00:00", "Pacific/Kiritimati", QDate(1400, 1, 1)},
        {"2027-06-14 12:00:00", "Pacific/Kiritimati", QDate(2027, 6, 15)},
        {"2027-06-14 12:00:00", "Pacific/Pago_Pago", QDate(2027, 6, 14)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.now) + " " + c.region);
        const talvessa::test::PinnedKeyClock clock(boost::posix_time::time_from_string(c.now));
        const talvessa::test::KeyClockScope pinned(clock);
        QDate today;
        EXPECT_NO_THROW(today = keypropertyvalues::today(c.region));
        EXPECT_EQ(today, c.today);

        QWizard wizard;
        auto* page = new SelectExpirationDateWizardPage(&wizard);
        wizard.addPage(page);
        EXPECT_NO_THROW(page->setRegion(QString::fromLatin1(c.region)));
        EXPECT_EQ(page->findChild<QCalendarWidget*>()->minimumDate(), c.today.addDays(1));
        const QDate offered = wizard.field("expirationDateCalendar").toDate();
        EXPECT_EQ(keypropertyvalues::expirationDate(offered, c.region).empty(), offered.year() > 9999);
    }
}

TEST(KeyPropertyPages, TheActiveHoursKeepTheirOrderAndShowEveryRegion)
{
    QWizard wizard;
    auto* page = new SelectActiveHoursWizardPage(&wizard);
    wizard.addPage(page);
    auto* from = page->findChild<QTimeEdit*>(QStringLiteral("fromTimeEdit"));
    auto* to = page->findChild<QTimeEdit*>(QStringLiteral("toTimeEdit"));
    auto* table = page->findChild<QTableView*>();
    EXPECT_TRUE(table->isHidden());
    EXPECT_TRUE(from->isHidden());
    EXPECT_EQ(wizard.field("region").toString(), QStringLiteral("America/New_York"));

    QAbstractItemModel* model = table->model();
    int newYork = -1;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() == QLatin1String("America/New_York"))
            newYork = row;
    }
    ASSERT_GE(newYork, 0);
    EXPECT_EQ(model->index(newYork, 3).data().toString(), QStringLiteral("08:00 AM - 05:00 PM"));
    EXPECT_EQ(model->index(0, 4).data().toString(), QStringLiteral("09:00"));

    from->setTime(QTime(18, 0));
    EXPECT_EQ(to->time(), QTime(18, 0));
    to->setTime(QTime(7, 30));
    EXPECT_EQ(from->time(), QTime(7, 30));
    EXPECT_EQ(model->index(0, 4).data().toString(), QStringLiteral("00:00"));

    page->findChild<QRadioButton*>(QStringLiteral("restrictedHoursRadioButton"))->setChecked(true);
    EXPECT_FALSE(table->isHidden());
    page->findChild<QGroupBox*>(QStringLiteral("filterGroupBox"))->setChecked(true);
    EXPECT_EQ(model->rowCount(), table->model()->rowCount());
    auto* continents = page->findChild<QComboBox*>(QStringLiteral("continentComboBox"));
    const int europe = continents->findText(QStringLiteral("Europe"));
    ASSERT_GE(europe, 0);
    continents->setCurrentIndex(europe);
    page->filterTableByContinentActivated(europe);
    ASSERT_GT(model->rowCount(), 0);
    for (int row = 0; row < model->rowCount(); ++row)
        EXPECT_TRUE(model->index(row, 0).data().toString().startsWith(QLatin1String("Europe/")));
    page->findChild<QRadioButton*>(QStringLiteral("unrestrictedHoursRadioButton"))->setChecked(true);
    EXPECT_TRUE(table->isHidden());
    EXPECT_EQ(wizard.field("fromTime").toTime(), QTime(7, 30));
}

namespace {

// Shows the hours page of a wizard with restricted hours, as a user gets to see its table, and
// tells whether the region is the one row selected, in view, in a table sorted by region from A
// to Z whose every cell is enabled.
::testing::AssertionResult showsRegionSelected(
    QWizard& wizard, SelectActiveHoursWizardPage* page, const QString& region)
{
    page->findChild<QRadioButton*>(QStringLiteral("restrictedHoursRadioButton"))->setChecked(true);
    wizard.show();
    auto* table = page->findChild<QTableView*>();
    // The row is brought into view once the table is laid out.
    if (!QTest::qWaitFor([table] { return table->isVisible() && table->viewport()->height() > 100; },
            talvessa::test::scaledMs(5000)))
        return ::testing::AssertionFailure() << "the table never got its size";
    QCoreApplication::processEvents();
    const QAbstractItemModel* model = table->model();
    if (table->horizontalHeader()->sortIndicatorSection() != 0
        || table->horizontalHeader()->sortIndicatorOrder() != Qt::AscendingOrder)
        return ::testing::AssertionFailure() << "the table is not sorted by region from A to Z";
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        rows << model->index(row, 0).data().toString();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (!(model->flags(model->index(row, column)) & Qt::ItemIsEnabled))
                return ::testing::AssertionFailure()
                    << "row " << row << " column " << column << " looks disabled";
        }
    }
    QStringList sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    if (rows != sorted)
        return ::testing::AssertionFailure()
            << "the rows are not in ascending order: first " << rows.value(0).toStdString();
    const QModelIndexList selected = table->selectionModel()->selectedRows(0);
    if (selected.size() != 1 || selected.first().data().toString() != region)
        return ::testing::AssertionFailure()
            << selected.size() << " rows selected, the first "
            << (selected.isEmpty() ? std::string("none") : selected.first().data().toString().toStdString());
    const QRect cell = table->visualRect(selected.first());
    if (!table->viewport()->rect().contains(cell))
        return ::testing::AssertionFailure() << region.toStdString() << " is out of view";
    return ::testing::AssertionSuccess();
}

} // namespace

// The regions table opens sorted from A to Z, its rows looking enabled, with the region of the
// hours selected and in view: the user's default region on a new page, the key's region on a
// page started from a key, a region chosen in the list, and that region again under a filter.
TEST(KeyPropertyPages, TheRegionsTableShowsTheChosenRegionSelectedInASortedTable)
{
    {
        SCOPED_TRACE("a new page");
        QWizard wizard;
        auto* page = new SelectActiveHoursWizardPage(&wizard);
        wizard.addPage(page);
        EXPECT_TRUE(showsRegionSelected(wizard, page, QStringLiteral("America/New_York")));
    }
    {
        SCOPED_TRACE("a page started from a key in Tokyo");
        QWizard wizard;
        auto* page = new SelectActiveHoursWizardPage(&wizard);
        wizard.addPage(page);
        page->setActiveHours(true, QTime(9, 0), QTime(17, 0), QStringLiteral("Asia/Tokyo"));
        EXPECT_TRUE(showsRegionSelected(wizard, page, QStringLiteral("Asia/Tokyo")));
    }
    {
        SCOPED_TRACE("a region chosen in the list, then filtered by its continent");
        QWizard wizard;
        auto* page = new SelectActiveHoursWizardPage(&wizard);
        wizard.addPage(page);
        EXPECT_TRUE(showsRegionSelected(wizard, page, QStringLiteral("America/New_York")));
        auto* regions = page->findChild<QComboBox*>(QStringLiteral("regionComboBox"));
        regions->setCurrentText(QStringLiteral("Pacific/Apia"));
        EXPECT_TRUE(showsRegionSelected(wizard, page, QStringLiteral("Pacific/Apia")));
        page->findChild<QGroupBox*>(QStringLiteral("filterGroupBox"))->setChecked(true);
        auto* continents = page->findChild<QComboBox*>(QStringLiteral("continentComboBox"));
        continents->setCurrentIndex(continents->findText(QStringLiteral("Pacific")));
        page->filterTableByContinentActivated(continents->currentIndex());
        EXPECT_TRUE(showsRegionSelected(wizard, page, QStringLiteral("Pacific/Apia")));
    }
}

// Without a default region the table opens on the machine's own zone where the database lists
// it (the Santiago run), else on its first region.
TEST(KeyPropertyPages, LocalClockWithoutADefaultRegionTheTableOpensOnTheMachinesZone)
{
    const std::string defaultRegion = TimeZoneDatabase::instance()->getDefaultTimeZoneRegion();
    TimeZoneDatabase::instance()->setDefaultTimeZone("Nowhere/City");
    {
        QWizard wizard;
        auto* page = new SelectActiveHoursWizardPage(&wizard);
        wizard.addPage(page);
        const std::vector<std::string> regions
            = TimeZoneDatabase::instance()->getTimeZoneDatabase().region_list();
        const std::string machine = QTimeZone::systemTimeZoneId().toStdString();
        const bool listed = std::find(regions.begin(), regions.end(), machine) != regions.end();
        const QString expected = QString::fromStdString(listed ? machine : regions.front());
        EXPECT_EQ(wizard.field("region").toString(), expected);
        EXPECT_TRUE(showsRegionSelected(wizard, page, expected));
    }
    TimeZoneDatabase::instance()->setDefaultTimeZone(defaultRegion);
}

// Opened with restricted hours, the wizard is big enough for the regions table to show eight
// whole rows, not three and the cut top of a fourth.
TEST(KeyPropertyPages, TheRegionsTableShowsEightWholeRows)
{
    QWizard wizard;
    auto* page = new SelectActiveHoursWizardPage(&wizard);
    wizard.addPage(page);
    page->findChild<QRadioButton*>(QStringLiteral("restrictedHoursRadioButton"))->setChecked(true);
    wizard.show();
    QCoreApplication::processEvents();
    auto* table = page->findChild<QTableView*>();
    ASSERT_FALSE(table->isHidden());
    EXPECT_GE(table->viewport()->height(), 8 * table->verticalHeader()->defaultSectionSize());
}

// The table follows a time as the user types it, before the field has taken it (no Enter, no
// change of focus): the start typed, then an end before it, which moves the start along as the
// field will once it takes the end.
TEST(KeyPropertyPages, TheActiveHoursTableFollowsATimeAsItIsTyped)
{
    QWizard wizard;
    auto* page = new SelectActiveHoursWizardPage(&wizard);
    wizard.addPage(page);
    ASSERT_TRUE(showsRegionSelected(wizard, page, QStringLiteral("America/New_York")));
    wizard.activateWindow();
    QApplication::setActiveWindow(&wizard);
    auto* table = page->findChild<QTableView*>();
    const auto newYorkHours = [table] {
        const QModelIndexList selected = table->selectionModel()->selectedRows(3);
        return selected.isEmpty() ? QString() : selected.first().data().toString();
    };
    ASSERT_EQ(newYorkHours(), QStringLiteral("08:00 AM - 05:00 PM"));
    const struct
    {
        const char* field;
        const char* digits;
        const char* hours;
    } steps[] = {
        {"fromTimeEdit", "10", "10:00 AM - 05:00 PM"},
        {"toTimeEdit", "09", "09:00 AM - 09:00 AM"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.field);
        auto* edit = page->findChild<QTimeEdit*>(QLatin1String(step.field));
        ASSERT_TRUE(edit && edit->isVisible());
        auto* text = edit->findChild<QLineEdit*>();
        // A click on the hour selects it, as the user places the cursor.
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(3, text->height() / 2));
        QCoreApplication::processEvents();
        const QTime before = edit->time();
        QTest::keyClicks(edit, QLatin1String(step.digits));
        QCoreApplication::processEvents();
        EXPECT_EQ(edit->time(), before) << "the field took the time before it was typed";
        EXPECT_EQ(newYorkHours().toStdString(), step.hours);
    }
}

// The duration column tells how long the hours last today in the key's region, counted on the
// key's clock: on the region's clock-change days too, and on the region's date where the UTC date
// is another one (never the machine's date or the UTC date).
TEST(KeyPropertyPages, TheActiveHoursLastAsLongAsTheyDoTodayInTheKeysRegion)
{
    const struct
    {
        const char* now; // UTC, on the key's clock
        const char* region;
        QTime from;
        QTime to;
        const char* duration;
    } cases[] = {
        {"2027-03-10 15:00:00", "America/New_York", QTime(0, 0), QTime(6, 0), "06:00"},
        {"2027-03-14 15:00:00", "America/New_York", QTime(0, 0), QTime(6, 0), "05:00"},
        {"2027-11-07 15:00:00", "America/New_York", QTime(0, 0), QTime(6, 0), "07:00"},
        // 22:00 the evening before in New York, though the UTC date is already the change day.
        {"2027-03-14 03:00:00", "America/New_York", QTime(0, 0), QTime(6, 0), "06:00"},
        {"2027-03-28 12:00:00", "Europe/London", QTime(0, 0), QTime(6, 0), "05:00"},
        {"2027-10-31 12:00:00", "Europe/London", QTime(0, 30), QTime(23, 30), "24:00"},
        // The change day in Sydney while the UTC date is still the day before.
        {"2027-04-03 20:00:00", "Australia/Sydney", QTime(0, 0), QTime(6, 0), "07:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.now) + " " + c.region);
        const talvessa::test::PinnedKeyClock clock(boost::posix_time::time_from_string(c.now));
        const talvessa::test::KeyClockScope pinned(clock);
        QWizard wizard;
        auto* page = new SelectActiveHoursWizardPage(&wizard);
        wizard.addPage(page);
        page->setActiveHours(true, c.from, c.to, QString::fromLatin1(c.region));
        const QAbstractItemModel* model = page->findChild<QTableView*>()->model();
        ASSERT_GT(model->rowCount(), 0);
        EXPECT_EQ(model->index(0, 4).data().toString().toStdString(), c.duration);
    }
}

// The daylight-saving column's tool tip shows the period that contains or next follows today,
// also where daylight saving spans the turn of the year.
TEST(KeyPropertyPages, TheDaylightSavingTipShowsTheCurrentOrComingPeriod)
{
    QWizard wizard;
    auto* page = new SelectActiveHoursWizardPage(&wizard);
    wizard.addPage(page);
    const QAbstractItemModel* model = page->findChild<QTableView*>()->model();
    const QRegularExpression period(
        QStringLiteral("^(\\d\\d)/(\\d\\d)/(\\d\\d) - (\\d\\d)/(\\d\\d)/(\\d\\d)$"));
    std::set<QString> seen;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QString region = model->index(row, 0).data().toString();
        if (region != QLatin1String("Australia/Sydney") && region != QLatin1String("America/Santiago")
            && region != QLatin1String("America/New_York"))
            continue;
        SCOPED_TRACE(region.toStdString());
        seen.insert(region);
        const QString tip = model->index(row, 2).data(Qt::ToolTipRole).toString();
        const QRegularExpressionMatch match = period.match(tip);
        ASSERT_TRUE(match.hasMatch()) << tip.toStdString();
        const auto date = [&match](int first) {
            return QDate(2000 + match.captured(first + 2).toInt(), match.captured(first).toInt(),
                match.captured(first + 1).toInt());
        };
        const QDate start = date(1);
        const QDate end = date(4);
        EXPECT_LT(start, end) << tip.toStdString();
        // The period is chosen on the machine's local day, which the tip's table reads.
        EXPECT_GE(end, QDate::currentDate()) << tip.toStdString();
        EXPECT_LT(start.daysTo(end), 366) << tip.toStdString();
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(KeyPropertyPages, ThePasscodeIsTypedTwiceOnTheKeypad)
{
    QWizard wizard;
    auto* page = new SelectPasscodeWizardPage(&wizard);
    wizard.addPage(page);
    ASSERT_TRUE(keystest::passcodePageSettled(page));
    auto key = [page](const char* name) {
        page->findChild<QAbstractButton*>(QLatin1String(name))->click();
        EXPECT_TRUE(keystest::passcodePageSettled(page));
    };
    auto* prompt = page->findChild<QLabel*>(QStringLiteral("promptLabel"));
    auto* entry = page->findChild<QLineEdit*>(QStringLiteral("passcodeLineEdit"));
    EXPECT_TRUE(entry->isHidden());
    EXPECT_TRUE(page->validatePage());

    key("passcodeRadioButton");
    EXPECT_FALSE(entry->isHidden());
    EXPECT_EQ(prompt->text(), QStringLiteral("Please enter a passcode."));
    {
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        key("passcode10Button");
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().at(0).text, QStringLiteral("A passcode cannot be empty."));
        EXPECT_EQ(driver.seen().at(0).title, QStringLiteral("Warning"));
    }
    EXPECT_TRUE(keystest::passcodePageSettled(page));
    EXPECT_EQ(prompt->text(), QStringLiteral("Please enter a passcode."));

    key("passcode1Button");
    key("passcode2Button");
    key("passcode12Button");
    key("passcode3Button");
    EXPECT_EQ(entry->text(), QStringLiteral("13"));
    {
        // Next while only the first entry is typed: the entries do not match yet.
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        EXPECT_FALSE(page->validatePage());
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().at(0).text, QStringLiteral("The passcodes you entered do not match."));
    }
    key("passcode10Button");
    EXPECT_EQ(prompt->text(), QStringLiteral("Please re-enter the passcode."));
    EXPECT_TRUE(prompt->property("warning").toBool());
    EXPECT_EQ(entry->text(), QString());
    key("passcode9Button");
    {
        ModalDriver driver;
        driver.next().press(QDialogButtonBox::Ok);
        key("passcode10Button");
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.seen().at(0).text, QStringLiteral("The passcodes you entered do not match."));
    }
    EXPECT_TRUE(keystest::passcodePageSettled(page));
    EXPECT_FALSE(wizard.field("passcodeIsValid").toBool());
    key("passcode1Button");
    key("passcode3Button");
    // Typed again and Next instead of Enter: the second entry counts as confirmed, and the page
    // says so as Enter would have.
    EXPECT_TRUE(page->validatePage());
    EXPECT_TRUE(wizard.field("passcodeIsValid").toBool());
    EXPECT_TRUE(keystest::passcodePageSettled(page));
    EXPECT_EQ(prompt->text(),
        QStringLiteral("A passcode has been successfully validated and associated with the key."));
    EXPECT_TRUE(entry->isHidden());
    EXPECT_EQ(wizard.field("passcode").toString(), QStringLiteral("13"));
    EXPECT_TRUE(page->validatePage());

    key("noPasscodeRadioButton");
    EXPECT_FALSE(wizard.field("passcodeIsValid").toBool());
    EXPECT_EQ(wizard.field("passcode").toString(), QString());
}

TEST_F(WizardFixture, SetPropertyWizardsDescribeTheChoiceAndGateFinish)
{
    {
        // A key without hours counts its days on the machine's local clock.
        SetExpirationDateWizard wizard(QStringLiteral("Plans"), QStringLiteral("Sam Stone"), nullptr);
        wizard.setField("expirationDateCalendar", keystest::keyToday().addDays(30));
        const QString text = summary(wizard.page(2));
        EXPECT_TRUE(text.contains(QStringLiteral(", in 30 days."))) << text.toStdString();
        EXPECT_TRUE(wizard.page(2)->isComplete());
        wizard.setField("expirationDateCalendar", keystest::keyToday().addDays(1));
        EXPECT_TRUE(summary(wizard.page(2)).contains(QStringLiteral(", tommorrow.")));
    }
    {
        SetSessionDurationWizard wizard(QStringLiteral("Plans"), QStringLiteral("Sam Stone"), nullptr);
        EXPECT_EQ(summary(wizard.page(0)),
            QStringLiteral("This wizard allows you to set the session duration of the key "
                           "that grants Sam Stone access to 'Plans' and its contents."));
        wizard.setField("restrictedDuration", true);
        wizard.setField("durationSpinBox", 90);
        EXPECT_EQ(summary(wizard.page(2)),
            QStringLiteral("The session duration of the key that grants Sam Stone access "
                           "to 'Plans' and its contents will be set to 90 minutes."));
    }
    {
        setRevisions(5, {"2026-02-20 17:45:00"});
        SetRevisionWizard wizard(QStringLiteral("Plans"), QStringLiteral("Sam Stone"), nullptr, 5);
        EXPECT_TRUE(wizard.page(2)->isComplete());
        wizard.page(1)
            ->findChild<QRadioButton*>(QStringLiteral("previousRevisionRadioButton"))
            ->setChecked(true);
        talvessa::test::settle();
        auto* list = wizard.page(1)->findChild<QListWidget*>();
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(wizard.revisionSysStart(), "2026-02-20 17:45:00");
        EXPECT_TRUE(wizard.page(2)->isComplete());
        // No revision chosen: Finish waits, so no empty revision can be written.
        list->clearSelection();
        EXPECT_FALSE(wizard.page(2)->isComplete());
    }
    {
        setRevisions(6, {});
        SetRevisionWizard wizard(QStringLiteral("Other"), QStringLiteral("Sam Stone"), nullptr, 6);
        auto* previous
            = wizard.page(1)->findChild<QRadioButton*>(QStringLiteral("previousRevisionRadioButton"));
        previous->setChecked(true);
        talvessa::test::settle();
        EXPECT_FALSE(previous->isChecked());
        EXPECT_TRUE(wizard.currentRevision());
    }
}

namespace {

// The first field of a wizard page in the order Tab walks it: what the user types into or acts
// on first. None for a page that only tells.
QWidget* firstField(QWizardPage* page)
{
    for (QWidget* widget = page->nextInFocusChain(); widget && widget != page;
         widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus)) {
            // A field made of several widgets (a calendar) takes the focus in the one it names.
            while (widget->focusProxy())
                widget = widget->focusProxy();
            return widget;
        }
    }
    return nullptr;
}

// Presses a button of the wizard with the mouse, as the user does: the button takes the focus as
// it is pressed.
void clickWizardButton(QWidget* dialog, QWizard::WizardButton which)
{
    auto* wizard = qobject_cast<QWizard*>(dialog);
    ASSERT_NE(wizard, nullptr);
    QAbstractButton* button = wizard->button(which);
    ASSERT_TRUE(button && button->isVisible() && button->isEnabled()) << int(which);
    QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Where the keyboard is on the wizard's page just shown: on the page's first field, or, on a page
// without one, on Next or Finish; never on Back, Cancel or a field of another page.
QString focusOnEntry(QWidget* dialog)
{
    auto* wizard = qobject_cast<QWizard*>(dialog);
    if (!wizard)
        return QStringLiteral("no wizard");
    // Under a window manager a dialog that has just opened gets the keyboard once it is made
    // active.
    if (!QTest::qWaitForWindowActive(wizard, talvessa::test::scaledMs(5000)))
        return QStringLiteral("the wizard was not made active");
    QCoreApplication::processEvents();
    QWizardPage* page = wizard->currentPage();
    QWidget* focus = QApplication::focusWidget();
    const QString where = QStringLiteral("page %1 (%2): focus on %3")
                              .arg(wizard->currentId())
                              .arg(page ? QString::fromLatin1(page->metaObject()->className()) : QString())
                              .arg(focus ? focus->objectName() + QLatin1Char(' ')
                                          + QString::fromLatin1(focus->metaObject()->className())
                                         : QStringLiteral("nothing"));
    QWidget* first = page ? firstField(page) : nullptr;
    const bool right = first
        ? focus == first
        : focus == wizard->button(QWizard::NextButton) || focus == wizard->button(QWizard::FinishButton)
            || focus == wizard->button(QWizard::CommitButton);
    return right ? QString() : where;
}

} // namespace

// After every step of every key wizard, forward and back, the keyboard is on the first field of
// the page that came: the user types there without reaching for the mouse. The create wizards hold
// the user picker, whose page is reached with the holders chosen.
TEST_F(WizardFixture, EveryStepOfAKeyWizardLeavesTheFocusOnTheFirstFieldOfItsPage)
{
    openDocumentKeyring(5, "Plans");
    const QList<DocumentKeyringView*> keyrings = windows<DocumentKeyringView>();
    ASSERT_EQ(keyrings.size(), 1);
    DocumentKeyringView* keyring = keyrings.first();
    keyring->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(keyring));
    auto* tree = keyring->findChild<QTreeWidget*>();
    ASSERT_TRUE(tree && tree->topLevelItemCount() == 1);
    tree->setCurrentItem(tree->topLevelItem(0));
    const struct
    {
        const char* action;
        int pages;
    } wizards[] = {
        {"New", 12},
        {"SetActiveHours", 3},
        {"SetSessionDuration", 3},
        {"SetExpirationDate", 3},
        {"SetPasscode", 3},
        {"SetRevision", 3},
    };
    for (const auto& w : wizards) {
        SCOPED_TRACE(w.action);
        QStringList wrong;
        const auto note = [&wrong](QWidget* dialog) {
            const QString where = focusOnEntry(dialog);
            if (!where.isEmpty())
                wrong << where;
        };
        ModalDriver driver(10000);
        talvessa::test::ModalAnswer& answer = driver.next();
        answer.run(note);
        for (int page = 1; page < w.pages; ++page) {
            // The holders are chosen where the user picker asks for them.
            answer.run([](QWidget* dialog) {
                if (auto* wizard = qobject_cast<CreateDocumentKeyWizard*>(dialog);
                    wizard && !wizard->button(QWizard::NextButton)->isEnabled()) {
                    wizard->getSelectDocumentKeyUserWizardPage()->getSelectUsersWidget()->addUser(
                        user(31, "Alpha", "Al"));
                    emit wizard->getSelectDocumentKeyUserWizardPage()->completeChanged();
                }
            });
            const auto next = [](QWidget* dialog) { clickWizardButton(dialog, QWizard::NextButton); };
            const auto back = [](QWidget* dialog) { clickWizardButton(dialog, QWizard::BackButton); };
            answer.run(next).run(note).run(back).run(note).run(next).run(note);
            // The keypad of the passcode page comes with the choice of a passcode.
            answer.run([](QWidget* dialog) {
                if (auto* choice = dialog->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton"));
                    choice && choice->isVisible() && !choice->isChecked()) {
                    QTest::mouseClick(choice, Qt::LeftButton);
                    QCoreApplication::processEvents();
                }
            });
        }
        answer.press(QWizard::CancelButton);
        // A set-property wizard opens once what a write without a reply made was learnt, from the
        // event loop.
        keyring->findChild<QAction*>(QLatin1String(w.action))->trigger();
        EXPECT_TRUE(driver.waitForAnswers(10000));
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(wrong, QStringList());
    }
}
