// The key openers through the real bus and gateway against the loopback server, from the list of
// the user's document keys: the requests for a key that may be opened, each answered later to the
// opener's continuation; the passcode typed on the keypad; every refusal named to the user with
// nothing sent; and an opener whose window closed while its request was out does nothing more.

#include "keystestsupport.h"

#include "client/view/documents/documentbrowserview.h"
#include "client/view/documents/documenteditorview.h"
#include "client/view/keys/documentkeyopener.h"
#include "client/view/keys/documentkeysview.h"
#include "gui/itemdata.h"
#include "client/view/keys/folderkeyopener.h"

#include "client/component/buscodes.h"
#include "core/lib/registry.h"
#include "gui/window/answer.h"
#include "network/messagedispatcher.h"
#include "security/cryptographer.h"

#include "support/keyclockscope.h"
#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/pinnedkeyclock.h"
#include "support/server/replygate.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectfolderkeyreply3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"

#include "opcode.h"
#include "sqlstate.h"
#include "tag.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTest>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using keystest::KeysFixture;
using talvessa::test::LogCapture;
using talvessa::test::ModalAnswer;
using talvessa::test::ModalDriver;
using talvessa::test::ServerReply;

namespace {

constexpr int DocumentId = 501;
constexpr int FolderId = 610;
// Bit 0 on, every month (bits 1 to 12), every weekday (bits 13 to 19).
constexpr int AlwaysActive = 0xFFFFF;
constexpr int NewMark = 1;
// The field of the reply header that names the operation.
constexpr std::size_t MajorOpcodeField = 5;

QString linguist(const char* key)
{
    return QCoreApplication::translate("Linguist", key);
}

QString keypad(const char* id)
{
    return QCoreApplication::translate("PasscodeDialog", id).trimmed();
}

std::string verifierOf(const std::string& passcode)
{
    const Cryptographer* cryptographer = Cryptographer::instance();
    return cryptographer->encodePassword(cryptographer->hashPassword(passcode));
}

class KeyOpener : public KeysFixture
{
protected:
    KeyOpener()
    {
        send(bus::OpenDocumentKeysRequest, 1, std::string());
        talvessa::test::settle();
        if (windows<DocumentKeysView>().size() == 1)
            m_window = windows<DocumentKeysView>().first();
        m_server.clearRequests();
    }

    // The user's key to the document, usable at any time with a session of an hour.
    qelt::data::DocumentKey documentKey(int properties) const
    {
        qelt::data::DocumentKey key = keystest::documentKey(DocumentId, m_owner, "Plan");
        key.mutable_document_key_security_descriptor()->set_active(AlwaysActive);
        key.mutable_document_key_security_descriptor()->set_permissions(0xFFF);
        key.mutable_document_key_security_descriptor()->set_session_duration(3600);
        key.set_document_key_description("lent for the review");
        key.set_document_key_properties(properties);
        return key;
    }

    qelt::data::FolderKey folderKey() const
    {
        qelt::data::FolderKey key = keystest::folderKey(FolderId, m_owner, "Projects");
        key.mutable_folder_key_security_descriptor()->set_active(AlwaysActive);
        key.mutable_folder_key_security_descriptor()->set_permissions(0xFFF);
        key.set_folder_key_properties(NewMark);
        return key;
    }

    // The properties word of the user's key as the store holds it; none without the key.
    std::optional<int> storedProperties() const
    {
        for (const qelt::data::DocumentKey& key : m_store->documentKeys()) {
            if (key.document_key_document().document_id() == DocumentId
                && key.document_key_user().user_id() == m_owner.user_id())
                return key.document_key_properties();
        }
        return std::nullopt;
    }

    // Queues the keypad answer that types the digits and presses Enter.
    void typePasscode(const std::vector<const char*>& keys)
    {
        auto& answer = m_driver.next();
        for (const char* id : keys)
            answer.press(keypad(id));
        answer.press(keypad("P10BL"));
    }

    // Opens the key through the list; the opener's answer, once it came, goes to opened.
    bool open(const qelt::data::DocumentKey& key, std::optional<bool>* opened = nullptr)
    {
        const bool sent = DocumentKeyOpener(key).open(m_window, [opened](bool open) {
            if (opened)
                *opened = open;
        });
        talvessa::test::settle();
        return sent;
    }

    // Wednesday 13 March 2024, 10:00 UTC, on every clock the validators read.
    talvessa::test::PinnedKeyClock m_clock {
        boost::posix_time::ptime(boost::gregorian::date(2024, 3, 13), boost::posix_time::hours(10)),
        boost::gregorian::date(2024, 3, 13)};
    talvessa::test::KeyClockScope m_clockInstalled {m_clock};
    QPointer<DocumentKeysView> m_window;
    ModalDriver m_driver;
};

} // namespace

// The "new" mark is one bit of the key's properties word: once the document opened, the opener
// clears it in the word the server holds now, so a bit another session set since the listing
// stays; a key whose mark is already cleared there, or whose word cannot be read, is not written.
TEST_F(KeyOpener, NewDocumentKeyAsksForItsDocumentThenClearsTheNewMark)
{
    ASSERT_NE(m_window, nullptr);
    const qelt::data::DocumentKey listed = documentKey(0x5); // new, and another property bit
    struct Case
    {
        const char* name;
        int held; // the properties word on the server
        bool readRefused; // the opener's read of the word is refused
        std::optional<int> written;
    };
    const Case cases[] = {
        {"another bit set elsewhere since the listing", 0xD, false, 0xC},
        {"as listed", 0x5, false, 0x4},
        {"opened elsewhere since the listing", 0x4, false, std::nullopt},
        {"not readable", 0x5, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qelt::data::DocumentKey stored = listed;
        stored.set_document_key_properties(c.held);
        setDocumentKeys({stored});
        if (c.readRefused) {
            m_server.setHandler(common::opcode::SelectDocumentKey, common::tag::Plain,
                [](const talvessa::test::ServerRequest&) { return ServerReply::error(2, 3); });
        }
        m_server.clearRequests();
        std::optional<bool> opened;
        EXPECT_TRUE(open(listed, &opened));
        m_server.clearHandlers();
        EXPECT_EQ(opened, std::optional<bool>(true));
        EXPECT_TRUE(m_driver.verify());
        EXPECT_TRUE(m_driver.seen().empty());

        const auto selects = received(common::opcode::SelectDocumentKey);
        ASSERT_EQ(selects.size(), 2u);
        EXPECT_EQ(selects[0].first, common::tag::OpenDocument);
        qelt::data::SelectDocumentKeyRequest select;
        ASSERT_TRUE(select.ParseFromString(selects[0].second));
        EXPECT_EQ(select.document_key_user_id(), m_owner.user_id());
        EXPECT_EQ(select.document_key_document_id(), DocumentId);
        // The word is read as the server holds it once the document opened.
        EXPECT_EQ(selects[1].first, common::tag::Plain);

        const auto updates = received(common::opcode::UpdateDocumentKey);
        ASSERT_EQ(updates.size(), c.written ? 1u : 0u);
        EXPECT_EQ(storedProperties(), c.written ? *c.written : c.held);
        if (!c.written)
            continue;
        EXPECT_EQ(updates[0].first, common::tag::UpdateDocumentKey);
        qelt::data::UpdateDocumentKeyRequest update;
        ASSERT_TRUE(update.ParseFromString(updates[0].second));
        // The key's ids and its properties alone: nothing else of the listed key is written back.
        qelt::data::DocumentKey expected;
        expected.mutable_document_key_document()->set_document_id(DocumentId);
        expected.mutable_document_key_user()->set_user_id(m_owner.user_id());
        expected.set_document_key_properties(*c.written);
        EXPECT_EQ(update.document_key().SerializeAsString(), expected.SerializeAsString());
    }
}

TEST_F(KeyOpener, DocumentKeyOpenedBeforeSendsTheSelectAlone)
{
    ASSERT_NE(m_window, nullptr);
    const qelt::data::DocumentKey key = documentKey(0);
    setDocumentKeys({key});
    std::optional<bool> opened;
    EXPECT_TRUE(open(key, &opened));
    EXPECT_EQ(opened, std::optional<bool>(true));
    ASSERT_EQ(m_server.requests().size(), 1u);
    EXPECT_EQ(m_server.requests()[0].majorOpcode, common::opcode::SelectDocumentKey);
    EXPECT_EQ(windows<DocumentEditorView>().size(), 1);
}

TEST_F(KeyOpener, PasscodeTypedOnTheKeypadOpensTheKey)
{
    ASSERT_NE(m_window, nullptr);
    qelt::data::DocumentKey key = documentKey(NewMark);
    key.mutable_document_key_security_descriptor()->set_password(verifierOf("2468"));
    setDocumentKeys({key});
    typePasscode({"P02BL", "P04BL", "P06BL", "P08BL"});
    EXPECT_TRUE(open(key));
    EXPECT_TRUE(m_driver.verify());
    ASSERT_EQ(m_driver.seen().size(), 1u);
    EXPECT_EQ(m_driver.seen()[0].className, "PasscodeDialog");
    EXPECT_EQ(receivedCount(common::opcode::SelectDocumentKey), 2);
    EXPECT_EQ(receivedCount(common::opcode::UpdateDocumentKey), 1);
    EXPECT_EQ(storedProperties(), 0);
}

namespace {

// The keys typed on the keyboard where the pad has its focus, as a user's keys go; '\r' is Return.
void typeOnKeyboard(QWidget* pad, const char* text)
{
    for (const char* c = text; *c; ++c) {
        QWidget* focus = pad->focusWidget() ? pad->focusWidget() : pad;
        if (*c == '\r')
            QTest::keyClick(focus, Qt::Key_Return);
        else
            QTest::keyClick(focus, *c);
    }
}

// The pad still open after a wrong passcode: its display emptied and holding the keyboard.
void expectAskedAgain(QWidget* pad)
{
    EXPECT_TRUE(pad->isVisible());
    auto* display = pad->findChild<QLineEdit*>();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->text(), QString());
    EXPECT_EQ(pad->focusWidget(), display);
    // The keyboard comes back to the pad once the window system made it active again.
    EXPECT_TRUE(talvessa::test::waitUntil([display] { return display->hasFocus(); }));
}

struct PasscodeRefusal
{
    const char* name;
    // What the user does on the pad before he gives up with Escape; each Enter it presses on a
    // wrong passcode brings the box that says so.
    std::function<void(ModalAnswer&)> tries;
    int wrongTries;
};

void PrintTo(const PasscodeRefusal& c, std::ostream* os)
{
    *os << c.name;
}

class KeyOpenerPasscodeRefusal : public KeyOpener, public ::testing::WithParamInterface<PasscodeRefusal>
{ };

const PasscodeRefusal passcodeRefusals[] = {
    {"WrongDigits", [](ModalAnswer& pad) { pad.press(keypad("P01BL")).press(keypad("P10BL")); }, 1},
    {"RightDigitsInTheWrongOrder",
        [](ModalAnswer& pad) {
            pad.press(keypad("P08BL"))
                .press(keypad("P06BL"))
                .press(keypad("P04BL"))
                .press(keypad("P02BL"))
                .press(keypad("P10BL"));
        },
        1},
    {"EnterOnAnEmptyDisplay", [](ModalAnswer& pad) { pad.press(keypad("P10BL")); }, 1},
    {"WrongTwiceOnTheKeyboard",
        [](ModalAnswer& pad) {
            pad.run([](QWidget* dialog) { typeOnKeyboard(dialog, "13\r"); }, QStringLiteral("type 13"))
                .run(expectAskedAgain, QStringLiteral("asked again"))
                .run([](QWidget* dialog) { typeOnKeyboard(dialog, "2486\r"); }, QStringLiteral("type 2486"));
        },
        2},
    {"Cancelled", [](ModalAnswer& pad) { pad.press(keypad("P02BL")); }, 0},
};

} // namespace

// A wrong passcode is told over the pad, which asks again; the user who gives up has been told
// every wrong passcode already, and nothing is sent.
TEST_P(KeyOpenerPasscodeRefusal, TellsEachIncorrectPasscodeOverThePadAndSendsNothing)
{
    ASSERT_NE(m_window, nullptr);
    const PasscodeRefusal& c = GetParam();
    qelt::data::DocumentKey key = documentKey(NewMark);
    key.mutable_document_key_security_descriptor()->set_password(verifierOf("2468"));
    ModalAnswer& pad = m_driver.next();
    c.tries(pad);
    // The steps after the last try run only on a pad still open.
    bool askedAgain = false;
    if (c.wrongTries > 0) {
        pad.run(
            [&askedAgain](QWidget* dialog) {
                askedAgain = true;
                expectAskedAgain(dialog);
            },
            QStringLiteral("asked again"));
    }
    pad.run([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, QStringLiteral("Escape"));
    for (int wrong = 0; wrong < c.wrongTries; ++wrong)
        m_driver.next().press(QDialogButtonBox::Ok);
    EXPECT_FALSE(open(key));
    EXPECT_TRUE(m_driver.verify());
    ASSERT_EQ(m_driver.seen().size(), 1u + c.wrongTries);
    // The pad asked for the key's passcode, and each warning over it speaks of it in its words.
    EXPECT_EQ(m_driver.seen()[0].title, QStringLiteral("Enter Passcode"));
    EXPECT_EQ(m_driver.seen()[0].window, m_window.data());
    EXPECT_EQ(askedAgain, c.wrongTries > 0);
    EXPECT_EQ(m_driver.seen()[0].result, QDialog::Rejected);
    for (std::size_t told = 1; told < m_driver.seen().size(); ++told) {
        EXPECT_EQ(m_driver.seen()[told].title, QStringLiteral("Enter Passcode"));
        EXPECT_EQ(m_driver.seen()[told].text, QStringLiteral("Incorrect passcode; please try again."));
    }
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_EQ(windows<DocumentEditorView>().size(), 0);
}

INSTANTIATE_TEST_SUITE_P(KeyOpener, KeyOpenerPasscodeRefusal, ::testing::ValuesIn(passcodeRefusals),
    [](const ::testing::TestParamInfo<PasscodeRefusal>& info) { return info.param.name; });

namespace {

struct ConditionRefusal
{
    const char* name;
    std::function<void(qelt::data::SecurityDescriptor&)> change;
    const char* text; // Linguist key of the text the user is shown
};

void PrintTo(const ConditionRefusal& c, std::ostream* os)
{
    *os << c.name;
}

class KeyOpenerConditionRefusal : public KeyOpener, public ::testing::WithParamInterface<ConditionRefusal>
{ };

const ConditionRefusal conditionRefusals[] = {
    {"SwitchedOffAndExpiredNamesOnlySwitchedOff",
        [](qelt::data::SecurityDescriptor& d) {
            d.set_active(AlwaysActive & ~0x1);
            d.set_expiration_date("2020-01-01 00:00:00");
        },
        "ConditionKeyNotActive"},
    {"NotInMarch", [](qelt::data::SecurityDescriptor& d) { d.set_active(AlwaysActive & ~(1 << 3)); },
        "ConditionKeyNotActiveMonth"},
    {"NotOnWednesday", [](qelt::data::SecurityDescriptor& d) { d.set_active(AlwaysActive & ~(1 << 16)); },
        "ConditionKeyNotActiveDay"},
    {"BeforeItsHours",
        [](qelt::data::SecurityDescriptor& d) {
            d.set_active_region("Nowhere/Unlisted");
            d.set_active_from("10:00:01");
            d.set_active_to("17:00:00");
        },
        "ConditionKeyNotActiveNow"},
    {"ExpiredAtTheStoredInstant",
        [](qelt::data::SecurityDescriptor& d) { d.set_expiration_date("2024-03-13 10:00:00"); },
        "ConditionKeyHasExpiredDate"},
    {"WithoutViewPermission", [](qelt::data::SecurityDescriptor& d) { d.set_permissions(0xFFF & ~0x1); },
        "ConditionKeyViewPermissionDenied"},
    {"MalformedExpiryFailsClosed",
        [](qelt::data::SecurityDescriptor& d) { d.set_expiration_date("someday"); },
        "ConditionKeyHasExpiredDate"},
    {"MalformedHoursFailClosed",
        [](qelt::data::SecurityDescriptor& d) {
            d.set_active_region("Nowhere/Unlisted");
            d.set_active_from("nine");
            d.set_active_to("17:00:00");
        },
        "ConditionKeyNotActiveNow"},
    {"MalformedVerifierIsRefusedWithoutAsking",
        [](qelt::data::SecurityDescriptor& d) { d.set_password("0123456789"); }, "AccessDenied"},
};

} // namespace

TEST_P(KeyOpenerConditionRefusal, DocumentKeyNamesTheFirstFailingConditionAndSendsNothing)
{
    ASSERT_NE(m_window, nullptr);
    qelt::data::DocumentKey key = documentKey(NewMark);
    GetParam().change(*key.mutable_document_key_security_descriptor());
    m_driver.next().press(QDialogButtonBox::Ok);
    LogCapture capture;
    EXPECT_FALSE(open(key));
    EXPECT_TRUE(m_driver.verify());
    EXPECT_EQ(m_driver.titles(), QStringList {linguist("AccessDenied")});
    EXPECT_EQ(m_driver.texts(), QStringList {linguist(GetParam().text)});
    EXPECT_TRUE(m_server.requests().empty());
}

TEST_P(KeyOpenerConditionRefusal, FolderKeyNamesTheFirstFailingConditionAndSendsNothing)
{
    ASSERT_NE(m_window, nullptr);
    qelt::data::FolderKey key = folderKey();
    GetParam().change(*key.mutable_folder_key_security_descriptor());
    m_driver.next().press(QDialogButtonBox::Ok);
    m_driver.next().press(QDialogButtonBox::Ok);
    LogCapture capture;
    m_bus.clear();
    const FolderKeyOpener opener(key);
    EXPECT_FALSE(opener.mayOpen(m_window));
    EXPECT_FALSE(opener.openInNewBrowser(m_window));
    talvessa::test::settle();
    EXPECT_TRUE(m_driver.verify());
    EXPECT_EQ(m_driver.texts(), (QStringList {linguist(GetParam().text), linguist(GetParam().text)}));
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_TRUE(requestsOnBus(common::opcode::OpenDocumentBrowser).empty());
}

INSTANTIATE_TEST_SUITE_P(KeyOpener, KeyOpenerConditionRefusal, ::testing::ValuesIn(conditionRefusals),
    [](const ::testing::TestParamInfo<ConditionRefusal>& info) { return info.param.name; });

TEST_F(KeyOpener, MalformedVerifierIsLogged)
{
    ASSERT_NE(m_window, nullptr);
    qelt::data::DocumentKey key = documentKey(0);
    key.mutable_document_key_security_descriptor()->set_password("0123456789");
    m_driver.next().press(QDialogButtonBox::Ok);
    LogCapture capture;
    EXPECT_FALSE(open(key));
    EXPECT_TRUE(m_driver.verify());
    EXPECT_TRUE(capture.qtTexts(QtWarningMsg)
                    .contains("KeyOpener::check: stored passcode verifier is not 64 characters long!"));
}

// A browser checks the key through the opener and lists the folder itself: a key that may be
// opened asks nothing and sends nothing.
TEST_F(KeyOpener, FolderKeyForABrowserIsCheckedWithoutAWord)
{
    ASSERT_NE(m_window, nullptr);
    EXPECT_TRUE(FolderKeyOpener(folderKey()).mayOpen(m_window));
    talvessa::test::settle();
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_TRUE(m_driver.verify());
}

TEST_F(KeyOpener, FolderKeyFromTheKeyListOpensANewBrowser)
{
    ASSERT_NE(m_window, nullptr);
    const qelt::data::FolderKey key = folderKey();
    // The new browser checks the key again and lists it; that is not the opener's concern.
    ModalDriver driver(2000);
    bool opened = false;
    const QList<DocumentBrowserView*> browsers
        = openedBy<DocumentBrowserView>([&] { opened = FolderKeyOpener(key).openInNewBrowser(m_window); });
    talvessa::test::settle();
    EXPECT_TRUE(opened);
    ASSERT_EQ(browsers.size(), 1);
    QListWidgetItem* shortcut = browsers.first()->sidePane()->item(2);
    ASSERT_NE(shortcut, nullptr);
    // The whole key, its "new" mark included: opening a folder key leaves the mark.
    EXPECT_EQ(shortcut->data(FolderKeyRole).value<qelt::data::FolderKey>().SerializeAsString(),
        key.SerializeAsString());
    driver.verify();
}

TEST_F(KeyOpener, FolderKeyWithPasscodeOpensOnlyWithTheRightOne)
{
    ASSERT_NE(m_window, nullptr);
    qelt::data::FolderKey key = folderKey();
    key.mutable_folder_key_security_descriptor()->set_password(verifierOf("90"));
    const FolderKeyOpener opener(key);

    typePasscode({"P09BL", "P11BL"});
    EXPECT_TRUE(opener.mayOpen(m_window));

    m_driver.next().press(keypad("P09BL")).press(keypad("P10BL")).reject();
    m_driver.next().press(QDialogButtonBox::Ok);
    EXPECT_FALSE(opener.mayOpen(m_window));
    talvessa::test::settle();
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_TRUE(m_driver.verify());
    EXPECT_EQ(m_driver.texts().last(), QStringLiteral("Incorrect passcode; please try again."));
}

// Typed on the keyboard: a wrong passcode and Return are told over the pad, which stays open with
// its display emptied and holding the keyboard; the right passcode and Return then open the key,
// with no second selection of the key nor a second press of its open action.
TEST_F(KeyOpener, AWrongPasscodeIsAskedAgainOnTheSamePad)
{
    ASSERT_NE(m_window, nullptr);
    qelt::data::DocumentKey key = documentKey(0);
    key.mutable_document_key_security_descriptor()->set_password(verifierOf("2468"));
    setDocumentKeys({key});
    QPointer<QWidget> firstPad;
    m_driver.next()
        .run(
            [&firstPad](QWidget* pad) {
                firstPad = pad;
                typeOnKeyboard(pad, "1357\r");
            },
            QStringLiteral("type a wrong passcode"))
        .run(expectAskedAgain, QStringLiteral("asked again"))
        .run(
            [&firstPad](QWidget* pad) {
                EXPECT_EQ(pad, firstPad.data());
                typeOnKeyboard(pad, "2468\r");
            },
            QStringLiteral("type the right passcode"));
    m_driver.next().press(QDialogButtonBox::Ok);
    std::optional<bool> opened;
    EXPECT_TRUE(open(key, &opened));
    EXPECT_TRUE(m_driver.verify());
    ASSERT_EQ(m_driver.seen().size(), 2u);
    EXPECT_EQ(m_driver.seen()[0].className, "PasscodeDialog");
    EXPECT_EQ(m_driver.seen()[0].result, QDialog::Accepted);
    EXPECT_EQ(m_driver.seen()[1].text, QStringLiteral("Incorrect passcode; please try again."));
    EXPECT_EQ(opened, std::optional<bool>(true));
    EXPECT_EQ(receivedCount(common::opcode::SelectDocumentKey), 1);
    EXPECT_EQ(windows<DocumentEditorView>().size(), 1);
}

TEST_F(KeyOpener, NobodyLoggedOnAsksWithUserZero)
{
    ASSERT_NE(m_window, nullptr);
    const qelt::data::User user = Registry::instance()->getUser();
    Registry::instance()->clear();
    // The server holds no key of user 0: the document does not open, which the list says.
    m_driver.next().press(QDialogButtonBox::Ok);
    std::optional<bool> opened;
    EXPECT_TRUE(open(documentKey(0), &opened));
    Registry::instance()->setUser(user);
    EXPECT_EQ(opened, std::optional<bool>(false));
    EXPECT_TRUE(m_driver.verify());
    ASSERT_EQ(m_server.requests().size(), 1u);
    qelt::data::SelectDocumentKeyRequest select;
    ASSERT_TRUE(select.ParseFromString(m_server.requests()[0].payload));
    EXPECT_TRUE(select.has_document_key_user_id());
    EXPECT_EQ(select.document_key_user_id(), 0);
}

namespace {

// What becomes of each of the opener's two requests: the select of the key's document and the
// update of its "new" mark.
using keystest::Fate;

struct OpenerAnswer
{
    const char* name;
    int opcode; // of the request that meets the fate
    Fate fate;
    bool opens; // the document opened
    int properties; // the stored word afterwards
    QString told; // the box over the list; empty: none
    QString status; // the list's status bar afterwards
};

void PrintTo(const OpenerAnswer& c, std::ostream* os)
{
    *os << c.name;
}

const QString NoReply = QStringLiteral("No reply was received from the server.");

const OpenerAnswer openerAnswers[] = {
    {"SelectDone", common::opcode::SelectDocumentKey, Fate::Done, true, 0, {}, {}},
    {"SelectRefused", common::opcode::SelectDocumentKey, Fate::Refused, false, NewMark,
        QStringLiteral("The document 'Plan' could not be opened. | You are not allowed to do this."), {}},
    {"SelectWithoutReply", common::opcode::SelectDocumentKey, Fate::Unknown, false, NewMark,
        QStringLiteral("The document 'Plan' could not be opened. | ") + NoReply, {}},
    {"SelectNotSent", common::opcode::SelectDocumentKey, Fate::NotSent, false, NewMark,
        QStringLiteral("The document 'Plan' could not be opened. | ") + NoReply, {}},
    {"MarkRefused", common::opcode::UpdateDocumentKey, Fate::Refused, true, NewMark, {},
        QStringLiteral("The key of 'Plan' is still marked new. You are not allowed to do this.")},
    {"MarkWithoutReply", common::opcode::UpdateDocumentKey, Fate::Unknown, true, 0, {},
        QStringLiteral("The key of 'Plan' is still marked new. Your request went out, but no reply came: "
                       "the change may or may not have been made. The window reads it back when the "
                       "server next answers.")},
};

class KeyOpenerAnswer : public KeyOpener, public ::testing::WithParamInterface<OpenerAnswer>
{ };

} // namespace

// Each answer comes to the opener's continuation: a document that did not open is told once, in
// the window that asked, and keeps the key's mark; a mark that stays is said in its status bar.
TEST_P(KeyOpenerAnswer, IsToldOnceInTheWindowThatAsked)
{
    ASSERT_NE(m_window, nullptr);
    const OpenerAnswer& c = GetParam();
    const qelt::data::DocumentKey key = documentKey(NewMark);
    setDocumentKeys({key});
    keystest::meetFate(m_server, c.opcode, c.fate);
    if (!c.told.isEmpty())
        m_driver.next().press(QDialogButtonBox::Ok);
    std::optional<bool> opened;
    EXPECT_TRUE(open(key, &opened));
    keystest::endFate(m_server);

    EXPECT_EQ(opened, std::optional<bool>(c.opens));
    EXPECT_TRUE(m_driver.verify());
    QStringList told;
    for (const talvessa::test::SeenDialog& seen : m_driver.seen()) {
        told << seen.text + QStringLiteral(" | ") + seen.informativeText;
        EXPECT_EQ(seen.window, m_window.data());
    }
    EXPECT_EQ(told, c.told.isEmpty() ? QStringList() : QStringList {c.told});
    EXPECT_EQ(m_window->statusBar()->currentMessage(), c.status);
    EXPECT_EQ(windows<DocumentEditorView>().size(), c.opens ? 1 : 0);
    EXPECT_EQ(storedProperties(), c.properties);
}

INSTANTIATE_TEST_SUITE_P(Answers, KeyOpenerAnswer, ::testing::ValuesIn(openerAnswers),
    [](const ::testing::TestParamInfo<OpenerAnswer>& info) { return info.param.name; });

// The window that asked closes while one of the opener's requests is out: its answer runs
// nothing, tells nothing, and the opener makes no further request.
TEST_F(KeyOpener, AWindowClosedWhileItsRequestIsOutHearsNothingMore)
{
    const struct
    {
        const char* name;
        int opcode; // the request whose reply the server holds while the window closes
        int tag;
        int selects; // the selects the server received in all
    } cases[] = {
        {"the select of the document", common::opcode::SelectDocumentKey, common::tag::OpenDocument, 1},
        {"the read of the properties word", common::opcode::SelectDocumentKey, common::tag::Plain, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        send(bus::OpenDocumentKeysRequest, 1, std::string());
        talvessa::test::settle();
        QPointer<DocumentKeysView> window;
        for (DocumentKeysView* list : windows<DocumentKeysView>()) {
            if (list != m_window)
                window = list;
        }
        ASSERT_NE(window, nullptr);
        const qelt::data::DocumentKey key = documentKey(NewMark);
        setDocumentKeys({key});
        m_server.clearRequests();
        const auto gate = std::make_shared<talvessa::test::ReplyGate>();
        std::atomic<bool> held {false};
        m_server.setFrameHook([&c, gate, &held](talvessa::test::ReplyFrame& frame) {
            if (frame.header[MajorOpcodeField] == c.opcode && frame.header[6] == c.tag) {
                held = true;
                gate->hold();
            }
        });
        bool answered = false;
        ModalDriver driver;
        EXPECT_TRUE(DocumentKeyOpener(key).open(window, [&answered](bool) { answered = true; }));
        EXPECT_TRUE(talvessa::test::waitUntil([&held] { return held.load(); }));
        window->close();
        gate->open();
        talvessa::test::settle();
        m_server.setFrameHook({});
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(window.isNull());
        EXPECT_EQ(answered, c.tag != common::tag::OpenDocument);
        EXPECT_TRUE(driver.verify());
        EXPECT_TRUE(driver.seen().empty());
        EXPECT_EQ(receivedCount(common::opcode::SelectDocumentKey), c.selects);
        EXPECT_EQ(receivedCount(common::opcode::UpdateDocumentKey), 0);
        EXPECT_EQ(storedProperties(), NewMark);
    }
}
