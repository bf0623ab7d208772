// The key openers, through a window that records what it sends: the requests for a key that may
// be opened, the passcode typed on the keypad, and every refusal named to the user with nothing
// sent.

#include "core/proxy/documentkeyopener.h"
#include "core/proxy/folderkeyopener.h"

#include "core/lib/registry.h"
#include "gui/window/abstractmainwindow.h"
#include "security/cryptographer.h"

#include "gui/shippedtranslation.h"
#include "support/keyclockscope.h"
#include "support/logcapture.h"
#include "support/modaldriver.h"
#include "support/pinnedkeyclock.h"
#include "support/records/keys.h"
#include "support/records/securitydescriptors.h"
#include "support/server/testserver.h"

#include "documentkey3.pb.h"
#include "folderkey3.pb.h"
#include "openfolderkeyrequest3.pb.h"
#include "selectdocumentkeyreply3.pb.h"
#include "selectdocumentkeyrequest3.pb.h"
#include "selectfolderkeyrequest3.pb.h"
#include "updatedocumentkeyreply3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"
#include "user3.pb.h"

#include "tag.h"

#include <QCoreApplication>
#include <QDialogButtonBox>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using talvessa::test::LogCapture;
using talvessa::test::ModalDriver;

namespace {

// The three ids differ, so a request that put one in another's field would fail the comparisons.
constexpr int UserId = 77;
constexpr int DocumentId = 501;
constexpr int FolderId = 610;
// Bit 0 on, every month (bits 1 to 12), every weekday (bits 13 to 19).
constexpr int AlwaysActive = 0xFFFFF;

QString linguist(const char* key)
{
    return QCoreApplication::translate("Linguist", key);
}

// The driver presses a button by its caption, so the id is translated as the dialog's texts are,
// and spaces around the caption are cut off.
QString keypad(const char* id)
{
    return QCoreApplication::translate("PasscodeDialog", id).trimmed();
}

struct SentRequest
{
    int major;
    int minor;
    std::string payload;
};

// A window that records the requests it sends instead of having a bus above it, and answers each
// server request at once as the server would: the select of a key's document with that one key
// (its document opens), every other request as carried out.
class RecordingWindow : public AbstractMainWindow
{
public:
    RecordingWindow()
    {
        // The request is recorded before it is answered. takeReply runs inside this handler, so a
        // request sent while the reply is handled lands after the one that caused it: the select
        // at index 0, the update at index 1.
        connect(this, &AbstractMainWindow::deliverRequest, this,
            [this](int major, int minor, const std::string& payload) {
                sent.push_back({major, minor, payload});
                // Requests with a negative major, such as -26 for a new browser, are recorded but
                // get no reply.
                if (major > 0 && answers)
                    takeReply(major, minor, payload, 0, 0, answerTo(major, payload));
            });
    }
    std::vector<SentRequest> sent;
    bool answers = true;

private:
    // Builds the reply payload by major number: 36 echoes the ids asked for as one key, 52 reports
    // return code 1, and others, such as 39, get an empty payload.
    static std::string answerTo(int major, const std::string& payload)
    {
        if (major == 36) {
            qelt::data::SelectDocumentKeyRequest select;
            qelt::data::SelectDocumentKeyReply reply;
            // A select that does not parse gets a reply without a key, so its document would not
            // open.
            if (select.ParseFromString(payload)) {
                qelt::data::DocumentKey* key = reply.add_document_key();
                key->mutable_document_key_document()->set_document_id(select.document_key_document_id());
                key->mutable_document_key_user()->set_user_id(select.document_key_user_id());
            }
            return reply.SerializeAsString();
        }
        if (major == 52) {
            qelt::data::UpdateDocumentKeyReply reply;
            reply.set_return_code(1);
            return reply.SerializeAsString();
        }
        return std::string();
    }
};

// Keys of the user that open at any time with a session of an hour.
qelt::data::DocumentKey documentKey(int properties)
{
    qelt::data::DocumentKey key
        = talvessa::test::documentKey(DocumentId, "Plan", talvessa::test::keyTerms(0xFFF, 3600));
    key.mutable_document_key_user()->set_user_id(UserId);
    key.set_document_key_description("lent for the review");
    key.set_document_key_properties(properties);
    return key;
}

qelt::data::FolderKey folderKey()
{
    qelt::data::FolderKey key
        = talvessa::test::folderKey(FolderId, "Projects", talvessa::test::keyTerms(0xFFF, 3600));
    key.mutable_folder_key_user()->set_user_id(UserId);
    // Bit 0 is the "new" mark, so this key counts as not yet opened.
    key.set_folder_key_properties(1);
    return key;
}

// Makes the stored form of a passcode, hashed and then encoded, as a key's security descriptor
// holds it. The opener refuses a verifier that is not 64 characters long before it asks for a
// passcode.
std::string verifierOf(const std::string& passcode)
{
    const Cryptographer* cryptographer = Cryptographer::instance();
    return cryptographer->encodePassword(cryptographer->hashPassword(passcode));
}

// Gives each test a logged-on user, a pinned time, a recording window and a driver that answers
// modal dialogs. Dialogs block, so a test queues its answers on the driver first, then calls the
// opener, then checks what was seen and what was sent.
class KeyOpener : public ::testing::Test
{
protected:
    KeyOpener()
    {
        qelt::data::User user;
        user.set_user_id(UserId);
        Registry::instance()->setUser(user);
    }
    // The registry is a process-wide instance, so the user is removed again and does not reach the
    // next test.
    ~KeyOpener() override { Registry::instance()->clear(); }

    // The key as the loopback server holds it now, read by the opener's direct exchange (36, 1);
    // none: the server holds no such key.
    void holdOnServer(const std::optional<qelt::data::DocumentKey>& key)
    {
        server.useForDispatcher();
        // The key is captured by value, because the handler runs after this method has returned.
        server.setHandler(36, 1, [key](const talvessa::test::ServerRequest&) {
            qelt::data::SelectDocumentKeyReply reply;
            // A missing key is a successful reply with an empty list, not an error of the server.
            if (key)
                *reply.add_document_key() = *key;
            return talvessa::test::ServerReply::ok(reply.SerializeAsString());
        });
    }

    // Queues the keypad answer that types the digits and presses Enter.
    void typePasscode(const std::vector<const char*>& keys)
    {
        auto& answer = driver.next();
        for (const char* id : keys)
            answer.press(keypad(id));
        // "P10BL" is the pad's Enter key; it comes last because it submits the digits shown.
        answer.press(keypad("P10BL"));
    }

    talvessa::test::ShippedTranslation english;
    talvessa::test::TestServer server;
    // Wednesday 13 March 2024, 10:00 UTC, on every clock the validators read.
    talvessa::test::PinnedKeyClock clock {
        boost::posix_time::ptime(boost::gregorian::date(2024, 3, 13), boost::posix_time::hours(10)),
        boost::gregorian::date(2024, 3, 13)};
    RecordingWindow window;
    ModalDriver driver;
    // Declared after the clock it installs: members are destroyed in reverse order, so the clock
    // is uninstalled before it goes.
    talvessa::test::KeyClockScope clockInstalled {clock};
};

// The "new" mark is one bit of the key's properties word: the opener clears it in the word the
// server holds now, so a bit another session set since the listing stays; a key whose mark is
// already cleared there, or that cannot be read, is not written.
TEST_F(KeyOpener, NewDocumentKeyAsksForItsDocumentThenClearsTheNewMark)
{
    const qelt::data::DocumentKey key = documentKey(0x5); // new, and another property bit
    struct Case
    {
        const char* name;
        std::optional<int> held; // the properties word on the server; none: no key there
        std::optional<int> written;
    };
    // In the first case the listing says 0x5 and the server 0xD. Clearing bit 0 of the server's
    // word gives 0xC; clearing it in the listed word would give 0x4 and lose bit 3. In the third
    // case the server's 0x4 has bit 0 clear already, so nothing is written.
    const Case cases[] = {
        {"another bit set elsewhere since the listing", 0xD, 0xC},
        {"as listed", 0x5, 0x4},
        {"opened elsewhere since the listing", 0x4, std::nullopt},
        {"not readable", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is shared by all cases, so the requests of the case before are dropped first.
        window.sent.clear();
        std::optional<qelt::data::DocumentKey> stored;
        if (c.held) {
            stored = key;
            stored->set_document_key_properties(*c.held);
        }
        holdOnServer(stored);
        DocumentKeyOpener opener(key);
        // Opening succeeds even where the server holds no such key: the document is asked for all
        // the same, and just the update is left out.
        EXPECT_TRUE(opener.open(&window));
        EXPECT_TRUE(driver.verify());
        // Asserted, not expected, because the lines below index into the list.
        ASSERT_EQ(window.sent.size(), c.written ? 2u : 1u);

        EXPECT_EQ(window.sent[0].major, 36);
        EXPECT_EQ(window.sent[0].minor, common::tag::OpenDocument);
        qelt::data::SelectDocumentKeyRequest select;
        ASSERT_TRUE(select.ParseFromString(window.sent[0].payload));
        EXPECT_EQ(select.document_key_user_id(), UserId);
        EXPECT_EQ(select.document_key_document_id(), DocumentId);
        if (!c.written)
            continue;

        EXPECT_EQ(window.sent[1].major, 52);
        EXPECT_EQ(window.sent[1].minor, common::tag::UpdateDocumentKey);
        qelt::data::UpdateDocumentKeyRequest update;
        ASSERT_TRUE(update.ParseFromString(window.sent[1].payload));
        // The key's ids and its properties alone: nothing else of the listed key is written back.
        qelt::data::DocumentKey expected;
        // documentKey() also sets a description and terms. Comparing the serialized bytes makes
        // any such extra field in the update fail, where comparing single fields would miss it.
        expected.mutable_document_key_document()->set_document_id(DocumentId);
        expected.mutable_document_key_user()->set_user_id(UserId);
        expected.set_document_key_properties(*c.written);
        EXPECT_EQ(update.document_key().SerializeAsString(), expected.SerializeAsString());
    }
}

TEST_F(KeyOpener, DocumentKeyOpenedBeforeSendsTheSelectAlone)
{
    // With bit 0 clear in the listed key there is no mark to remove, so no key is put on the
    // server for the direct exchange.
    const qelt::data::DocumentKey key = documentKey(0);
    EXPECT_TRUE(DocumentKeyOpener(key).open(&window));
    ASSERT_EQ(window.sent.size(), 1u);
    EXPECT_EQ(window.sent[0].major, 36);
}

TEST_F(KeyOpener, PasscodeTypedOnTheKeypadOpensTheKey)
{
    qelt::data::DocumentKey key = documentKey(1);
    key.mutable_document_key_security_descriptor()->set_password(verifierOf("2468"));
    // The key carries the "new" mark both as listed and on the server, so an update is expected
    // after the select once the passcode is accepted.
    holdOnServer(key);
    typePasscode({"P02BL", "P04BL", "P06BL", "P08BL"});
    EXPECT_TRUE(DocumentKeyOpener(key).open(&window));
    EXPECT_TRUE(driver.verify());
    // One dialog in all: the pad was shown and no warning followed it.
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen()[0].className, "PasscodeDialog");
    ASSERT_EQ(window.sent.size(), 2u);
    EXPECT_EQ(window.sent[0].major, 36);
    EXPECT_EQ(window.sent[1].major, 52);
}

// One way to fail at the keypad. The name becomes part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct PasscodeRefusal
{
    const char* name;
    std::function<void(ModalDriver&)> answer;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const PasscodeRefusal& c, std::ostream* os)
{
    *os << c.name;
}

class KeyOpenerPasscodeRefusal : public KeyOpener, public ::testing::WithParamInterface<PasscodeRefusal>
{
};

TEST_P(KeyOpenerPasscodeRefusal, TellsIncorrectPasscodeAndSendsNothing)
{
    qelt::data::DocumentKey key = documentKey(1);
    key.mutable_document_key_security_descriptor()->set_password(verifierOf("2468"));
    // The answers are used in the order they are queued: the pad's first, then OK for the warning
    // that follows it.
    GetParam().answer(driver);
    driver.next().press(QDialogButtonBox::Ok);
    EXPECT_FALSE(DocumentKeyOpener(key).open(&window));
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 2u);
    // The pad asked for the key's passcode, and the warning speaks of it in the same words.
    EXPECT_EQ(driver.seen()[0].title, QStringLiteral("Enter Passcode"));
    EXPECT_EQ(driver.seen()[1].title, QStringLiteral("Enter Passcode"));
    EXPECT_EQ(driver.seen()[1].text, QStringLiteral("Incorrect passcode; please try again."));
    EXPECT_TRUE(window.sent.empty());
}

// The key's passcode is 2468. The second case types 8642, the same digits reversed, so order must
// count. Enter on an empty display and a cancelled pad end in the same warning as wrong digits.
const PasscodeRefusal passcodeRefusals[] = {
    {"WrongDigits", [](ModalDriver& d) { d.next().press(keypad("P01BL")).press(keypad("P10BL")); }},
    {"RightDigitsInTheWrongOrder",
        [](ModalDriver& d) {
            d.next()
                .press(keypad("P08BL"))
                .press(keypad("P06BL"))
                .press(keypad("P04BL"))
                .press(keypad("P02BL"))
                .press(keypad("P10BL"));
        }},
    {"EnterOnAnEmptyDisplay", [](ModalDriver& d) { d.next().press(keypad("P10BL")); }},
    {"Cancelled", [](ModalDriver& d) { d.next().press(keypad("P02BL")).reject(); }},
};

INSTANTIATE_TEST_SUITE_P(KeyOpener, KeyOpenerPasscodeRefusal, ::testing::ValuesIn(passcodeRefusals),
    [](const ::testing::TestParamInfo<PasscodeRefusal>& info) { return info.param.name; });

// One change to the security descriptor of a key that would otherwise open, so the refusal comes
// from that change. Document and folder keys hold the same descriptor type, so one table serves
// both tests.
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
{
};

// The cases lean on the pinned clock, Wednesday 13 March 2024, 10:00. March is month bit 3,
// counted from January at bit 1; Wednesday is bit 16, counted from Sunday at bit 13. An expiry
// equal to the current instant counts as expired. Values that do not parse refuse the key instead
// of lifting the condition.
const ConditionRefusal conditionRefusals[] = {
    {"SwitchedOffAndExpiredNamesOnlySwitchedOff",
        [](qelt::data::SecurityDescriptor& d) {
            // Two conditions fail here, the switch in bit 0 and an expiry long past. The user is
            // told of the switch alone, which fixes the order of the checks.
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
            // One second decides: the clock stands at 10:00:00 and the key opens from 10:00:01.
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
            // The end is well-formed and still ahead of the clock, so it is the unreadable start
            // that refuses the key.
            d.set_active_from("nine");
            d.set_active_to("17:00:00");
        },
        "ConditionKeyNotActiveNow"},
    {"MalformedVerifierIsRefusedWithoutAsking",
        [](qelt::data::SecurityDescriptor& d) { d.set_password("0123456789"); }, "AccessDenied"},
};

TEST_P(KeyOpenerConditionRefusal, DocumentKeyNamesTheFirstFailingConditionAndSendsNothing)
{
    qelt::data::DocumentKey key = documentKey(1);
    GetParam().change(*key.mutable_document_key_security_descriptor());
    // One answer, for the refusal. The title and text lists below must match whole, so a keypad
    // shown first would fail the test; this is how the malformed verifier is seen to be refused
    // without asking.
    driver.next().press(QDialogButtonBox::Ok);
    LogCapture capture;
    EXPECT_FALSE(DocumentKeyOpener(key).open(&window));
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), QStringList {linguist("AccessDenied")});
    EXPECT_EQ(driver.texts(), QStringList {linguist(GetParam().text)});
    EXPECT_TRUE(window.sent.empty());
}

TEST_P(KeyOpenerConditionRefusal, FolderKeyNamesTheFirstFailingConditionAndSendsNothing)
{
    qelt::data::FolderKey key = folderKey();
    GetParam().change(*key.mutable_folder_key_security_descriptor());
    // Two answers, as each of the two ways to open below shows its own refusal.
    driver.next().press(QDialogButtonBox::Ok);
    driver.next().press(QDialogButtonBox::Ok);
    LogCapture capture;
    const FolderKeyOpener opener(key);
    EXPECT_FALSE(opener.openInBrowser(&window));
    EXPECT_FALSE(opener.openInNewBrowser(&window));
    EXPECT_TRUE(driver.verify());
    // Both ways of opening run the same checks and name the same condition.
    EXPECT_EQ(driver.texts(), (QStringList {linguist(GetParam().text), linguist(GetParam().text)}));
    EXPECT_TRUE(window.sent.empty());
}

INSTANTIATE_TEST_SUITE_P(KeyOpener, KeyOpenerConditionRefusal, ::testing::ValuesIn(conditionRefusals),
    [](const ::testing::TestParamInfo<ConditionRefusal>& info) { return info.param.name; });

TEST_F(KeyOpener, MalformedVerifierIsLogged)
{
    qelt::data::DocumentKey key = documentKey(0);
    key.mutable_document_key_security_descriptor()->set_password("0123456789");
    driver.next().press(QDialogButtonBox::Ok);
    LogCapture capture;
    EXPECT_FALSE(DocumentKeyOpener(key).open(&window));
    EXPECT_TRUE(driver.verify());
    // The verifier set above has 10 characters. The user sees a plain refusal; the log alone tells
    // that the stored value is malformed. On a list, contains() looks for an entry equal to the
    // whole text.
    EXPECT_TRUE(capture.qtTexts(QtWarningMsg)
                    .contains("KeyOpener::check: stored passcode verifier is not 64 characters long!"));
}

TEST_F(KeyOpener, FolderKeyFromABrowserAsksForTheFolderContents)
{
    const qelt::data::FolderKey key = folderKey();
    EXPECT_TRUE(FolderKeyOpener(key).openInBrowser(&window));
    ASSERT_EQ(window.sent.size(), 1u);
    EXPECT_EQ(window.sent[0].major, 39);
    EXPECT_EQ(window.sent[0].minor, common::tag::FolderKeyList);
    qelt::data::SelectFolderKeyRequest request;
    ASSERT_TRUE(request.ParseFromString(window.sent[0].payload));
    EXPECT_EQ(request.folder_key_user_id(), UserId);
    // The key's folder goes in as the parent, because what is asked for is the folder's contents.
    // The field for a single folder key's own folder stays unset.
    EXPECT_EQ(request.folder_parent_id(), FolderId);
    EXPECT_FALSE(request.has_folder_key_folder_id());
}

TEST_F(KeyOpener, FolderKeyFromTheKeyListAsksForANewBrowser)
{
    const qelt::data::FolderKey key = folderKey();
    EXPECT_TRUE(FolderKeyOpener(key).openInNewBrowser(&window));
    ASSERT_EQ(window.sent.size(), 1u);
    // The negative major is not answered by the recording window, so the result of
    // openInNewBrowser() does not depend on a reply.
    EXPECT_EQ(window.sent[0].major, -26);
    EXPECT_EQ(window.sent[0].minor, common::tag::OpenFolderKey);
    qelt::data::OpenFolderKeyRequest request;
    ASSERT_TRUE(request.ParseFromString(window.sent[0].payload));
    ASSERT_EQ(request.folder_key_size(), 1);
    // The whole key, its "new" mark included: opening a folder key leaves the mark.
    EXPECT_EQ(request.folder_key(0).SerializeAsString(), key.SerializeAsString());
}

TEST_F(KeyOpener, FolderKeyWithPasscodeOpensOnlyWithTheRightOne)
{
    qelt::data::FolderKey key = folderKey();
    // The passcode has a zero in it: "P11BL" is the 0 key, since "P10BL" is Enter. The pad is thus
    // given 9, 0, Enter.
    key.mutable_folder_key_security_descriptor()->set_password(verifierOf("90"));
    const FolderKeyOpener opener(key);

    typePasscode({"P09BL", "P11BL"});
    EXPECT_TRUE(opener.openInBrowser(&window));
    EXPECT_EQ(window.sent.size(), 1u);

    // Now just the 9, a correct beginning of "90", which must not be enough. The second queued
    // answer dismisses the warning.
    typePasscode({"P09BL"});
    driver.next().press(QDialogButtonBox::Ok);
    EXPECT_FALSE(opener.openInBrowser(&window));
    // The count runs on from the first opening: still 1 means the refused attempt sent nothing.
    EXPECT_EQ(window.sent.size(), 1u);
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.texts().last(), QStringLiteral("Incorrect passcode; please try again."));
}

TEST_F(KeyOpener, NobodyLoggedOnAsksWithUserZero)
{
    // Undoes the logon of the fixture's constructor. The key itself still names user 77, so the 0
    // below shows that the select takes its user from the registry and not from the key.
    Registry::instance()->clear();
    const qelt::data::DocumentKey key = documentKey(0);
    EXPECT_TRUE(DocumentKeyOpener(key).open(&window));
    ASSERT_EQ(window.sent.size(), 1u);
    qelt::data::SelectDocumentKeyRequest select;
    ASSERT_TRUE(select.ParseFromString(window.sent[0].payload));
    // The zero has to be set explicitly: an unset field would also read as 0 in the next check,
    // but would send a select without a user.
    EXPECT_TRUE(select.has_document_key_user_id());
    EXPECT_EQ(select.document_key_user_id(), 0);
}

} // namespace
