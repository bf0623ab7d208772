// The password change: the strength light and requirement boxes, every refusal of the two
// checking pages, and the change itself against the loopback server, which must receive a
// verifier of the new password.

#include "viewtestsupport.h"

#include "client/view/console/resetpasswordauthenticatewizardpage.h"
#include "client/view/console/resetpasswordreinitializewizardpage.h"
#include "client/view/console/resetpasswordwizard.h"

#include "core/lib/registry.h"
#include "gui/itemicons.h"
#include "gui/rulelabel.h"
#include "network/messagedispatcher.h"
#include "security/cryptographer.h"

#include "support/modaldriver.h"

#include "securitydescriptor3.pb.h"
#include "updateuserreply3.pb.h"
#include "updateuserrequest3.pb.h"
#include "user3.pb.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using talvessa::test::ConsoleFixture;
using talvessa::test::ModalDriver;
using talvessa::test::ServerReply;
using talvessa::test::ServerRequest;

namespace {

// Contents of the light files, not pointers, tell the cases apart: the strength test compares
// light with Green as a std::string to decide whether the confirmation field must be open.
const char* const Red = ":icons/32x32/trafficlight_red.png";
const char* const Yellow = ":icons/32x32/trafficlight_yellow.png";
const char* const Green = ":icons/32x32/trafficlight_green.png";

// Searches the whole widget tree under parent, since findChild() recurses, and yields null when no
// descendant has both that object name and that type. Most callers dereference the result at once,
// so renaming a widget of the pages means renaming it here as well.
template <class Widget> Widget* child(const QWidget* parent, const char* name)
{
    return parent->findChild<Widget*>(QLatin1String(name));
}

// Pixmaps have no comparison by content, so both are turned into images and compared pixel by
// pixel. The page's logo must therefore come from the same icon at the same size as
// itemicons::pixmap() gives.
bool showsLight(const QWizardPage* page, const char* light)
{
    return page->pixmap(QWizard::LogoPixmap).toImage() == itemicons::pixmap(QLatin1String(light)).toImage();
}

// The logged-on user "jdoe" with the verifier of a password, as the logon leaves him.
void holdUser(const std::string& password)
{
    // The user name is held hashed and the password as an encoded hash, so the pages can only
    // check what is typed by putting it through the Cryptographer too. The Registry is one object
    // for the whole process: a test that calls this clears it at its end, or the next one would
    // find this user still held.
    qelt::data::User user;
    user.set_user_id(12);
    user.set_user_name(Cryptographer::instance()->hashUserName("jdoe"));
    user.mutable_user_security_descriptor()->set_password(
        Cryptographer::instance()->encodePassword(Cryptographer::instance()->hashPassword(password)));
    Registry::instance()->setUser(user);
}

// One password and everything the page must show for it. The name becomes part of the test's own
// name, so it has to be unique in the suite and made of letters, digits or underscores.
struct StrengthCase
{
    const char* name;
    QString password;
    // Whether each requirement counts as met. The length stands apart from the four character
    // classes: it is never optional, and without it the light stays red however many classes are
    // met.
    bool length, lower, upper, digit, symbol;
    // Which class boxes show their "(optional)" text, in the order lower, upper, digit, symbol.
    bool optional[4];
    const char* light;
};

// Needs neither a server nor a held user, as the strength light depends on the typed text alone.
class Strength : public ::testing::TestWithParam<StrengthCase>
{
};

} // namespace

// Types a strong password and then the case's own into the same page, so that each case shows a
// change of state and not just the state a new page starts in. Only a green light leaves the
// confirmation enabled with its text; red and yellow both disable and empty it.
TEST_P(Strength, LightAndRequirementBoxesFollowTheNewPassword)
{
    const StrengthCase& c = GetParam();
    ResetPasswordWizard wizard;
    auto* page = qobject_cast<ResetPasswordReinitializeWizardPage*>(wizard.page(2));
    ASSERT_NE(page, nullptr);
    // The wizard is never shown here, so nothing else would call this on entering the page.
    page->initializePage();
    auto* confirm = child<QLineEdit>(page, "confirmNewPasswordLineEdit");
    // A green password first, confirmed, so that a weaker one must empty the confirmation.
    child<QLineEdit>(page, "enterNewPasswordLineEdit")->setText(QStringLiteral("Strong#1"));
    // "Strong#1" has eight characters and all four classes, so the field must be open by now. If
    // it were not, the later check that a weaker password closes it would prove nothing.
    ASSERT_TRUE(confirm->isEnabled());
    confirm->setText(QStringLiteral("Strong#1"));

    child<QLineEdit>(page, "enterNewPasswordLineEdit")->setText(c.password);

    EXPECT_EQ(child<RuleLabel>(page, "lengthRule")->isMet(), c.length);
    // These names, met[] and c.optional share one order: lower, upper, digit, symbol. A new class
    // has to be added at the same place in all three, and the loop's bound raised with it.
    const char* rules[] = {"lowercaseRule", "uppercaseRule", "numberRule", "symbolRule"};
    const bool met[] = {c.lower, c.upper, c.digit, c.symbol};
    for (int i = 0; i < 4; ++i) {
        // Names the rule in a failure message, which would otherwise give only the line inside the
        // loop.
        SCOPED_TRACE(rules[i]);
        auto* rule = child<RuleLabel>(page, rules[i]);
        EXPECT_EQ(rule->isMet(), met[i]);
        // A rule is read, in the text colour: nothing of it is a disabled control.
        EXPECT_TRUE(rule->isEnabled());
        for (const QWidget* part : rule->findChildren<QWidget*>())
            EXPECT_TRUE(part->isEnabled());
        EXPECT_EQ(rule->text().endsWith(QLatin1String("(optional)")), c.optional[i])
            << rule->text().toStdString();
    }
    EXPECT_TRUE(page->findChildren<QCheckBox*>().isEmpty());
    EXPECT_TRUE(showsLight(page, c.light));
    const bool green = std::string(c.light) == Green;
    EXPECT_EQ(confirm->isEnabled(), green);
    EXPECT_EQ(confirm->text(), green ? QStringLiteral("Strong#1") : QString());
    // The wizard's fields must agree with the labels. One letter class and the symbol class stand
    // for the four here; the summary text after a completed change covers all of them.
    EXPECT_EQ(wizard.field(QStringLiteral("passwordLowercaseRequirement")).toBool(), c.lower);
    EXPECT_EQ(wizard.field(QStringLiteral("passwordSymbolRequirement")).toBool(), c.symbol);
}

// Green takes the length and at least three classes. "abcABC1" has seven characters and three
// classes, so it is green and only the missing symbol is optional. "aB1" has the same classes but
// three characters, so it is red with the symbol still optional. "abc123" is long enough but has
// two classes: yellow, with nothing optional. When all four are met every class reads optional,
// because any one could be dropped and three would remain.
INSTANTIATE_TEST_SUITE_P(ResetPassword, Strength,
    // Every case starts from a strong password, so an emptied field keeps its "(optional)" texts.
    ::testing::Values(
        StrengthCase {"Empty", "", false, false, false, false, false, {true, true, true, true}, Red},
        StrengthCase {
            "ShortWithThreeClasses", "aB1", false, true, true, true, false, {false, false, false, true}, Red},
        StrengthCase {
            "ShortWithAllClasses", "aB1!", false, true, true, true, true, {true, true, true, true}, Red},
        StrengthCase {"LowerAndDigits", "abc123", true, true, false, true, false, {}, Yellow},
        StrengthCase {
            "ThreeClasses", "abcABC1", true, true, true, true, false, {false, false, false, true}, Green},
        StrengthCase {"AllClasses", "aB1!xyz", true, true, true, true, true, {true, true, true, true}, Green},
        // The apostrophe, the double quote and accented letters belong to no class.
        StrengthCase {"QuotesAndAccents", QStringLiteral("ab'\"\u00e9\u00c9"), true, true, false, false,
            false, {}, Yellow},
        StrengthCase {
            "EverySymbol", "!#$%&()*+,-./:;<=>?@[\\]^_`{|}~", true, false, false, false, true, {}, Yellow},
        // Six UTF-16 code units, though five characters.
        StrengthCase {"CountsCodeUnits", QStringLiteral("aB1\U0001F600x"), true, true, true, true, false,
            {false, false, false, true}, Green}),
    [](const ::testing::TestParamInfo<StrengthCase>& info) { return std::string(info.param.name); });

// Looks at the page before any password is typed and without initializePage(), so these are the
// texts it is built with.
TEST(ResetPassword, RequirementTextsStartRequiredAndTheSymbolTextListsTheSymbols)
{
    ResetPasswordWizard wizard;
    QWizardPage* page = wizard.page(2);
    EXPECT_EQ(child<RuleLabel>(page, "lengthRule")->text(),
        QStringLiteral("The new password must have a length of at least 6 characters"));
    EXPECT_EQ(child<RuleLabel>(page, "lowercaseRule")->text(),
        QStringLiteral("The new password must contain at least 1 lowercase character"));
    // The "&" among the symbols shows as it is, not as the mark of a shortcut key.
    const QString symbols = QStringLiteral(
        "!  #  $  %  &  (  )  *  +  ,  -  .  /  :  ;  <  =  >  ?  @  [  \\  ]  ^  _  `  {  |  }  ~");
    auto* symbolRule = child<RuleLabel>(page, "symbolRule");
    auto* shown = symbolRule->findChild<QLabel*>(QStringLiteral("ruleText"));
    ASSERT_TRUE(shown);
    // The list contains "<", ">" and "&", which a label left to detect rich text could take for
    // markup.
    EXPECT_EQ(shown->textFormat(), Qt::PlainText);
    EXPECT_EQ(symbolRule->text(), symbols);
    // So it does when the strength indicator writes the required text again.
    child<QLineEdit>(page, "enterNewPasswordLineEdit")->setText(QStringLiteral("abc"));
    // "abc" meets only the lowercase rule, so the symbol rule is required again and its text must
    // come back without "(optional)".
    EXPECT_EQ(symbolRule->text(), symbols);
    // A commit page gets a Commit button in place of Next, and QWizard does not let the user go
    // back past it. That fits the step, since the server is updated when this page is left.
    EXPECT_TRUE(page->isCommitPage());
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("Reset Password Wizard"));
    // By the last page the password has already been changed, so there is nothing left to cancel.
    EXPECT_TRUE(wizard.testOption(QWizard::NoCancelButtonOnLastPage));
}

// Input and expected warning for both checking pages; the warning is compared as a whole, so a
// change of wording in a page has to be made here too.
struct RefusalCase
{
    const char* name;
    QString userName;
    QString password;
    QString warning;
};

class AuthenticateRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

// Calls validatePage() directly, as the wizard does when Next is pressed; false is what keeps the
// user on the page.
TEST_P(AuthenticateRefusal, StaysOnThePageWithAWarning)
{
    const RefusalCase& c = GetParam();
    holdUser("Secret#1");
    ResetPasswordWizard wizard;
    auto* page = qobject_cast<ResetPasswordAuthenticateWizardPage*>(wizard.page(1));
    page->initializePage();
    child<QLineEdit>(page, "userNameLineEdit")->setText(c.userName);
    child<QLineEdit>(page, "currentPasswordLineEdit")->setText(c.password);
    ModalDriver driver;
    // The answer to the warning is queued first because validatePage() does not return until the
    // box is closed. Queued after the call, it would come too late and the test would hang.
    driver.next().press(QDialogButtonBox::Ok);
    EXPECT_FALSE(page->validatePage());
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"Reset Password Authentication"}));
    EXPECT_EQ(driver.texts(), (QStringList {c.warning}));
    // What was typed stays.
    EXPECT_EQ(child<QLineEdit>(page, "currentPasswordLineEdit")->text(), c.password);
    Registry::instance()->clear();
}

// Each case spoils one thing and leaves the other field right, so the warning can only come from
// the check it is named after. "OtherUser", for one, gives the correct password and must still be
// refused for the name.
INSTANTIATE_TEST_SUITE_P(ResetPassword, AuthenticateRefusal,
    ::testing::Values(RefusalCase {"NoUserName", "", "Secret#1", "Your user name must be entered."},
        RefusalCase {"NoPassword", "jdoe", "", "Your current password must be entered."},
        RefusalCase {"OtherUser", "jdoe2", "Secret#1", "An invalid user name has been entered."},
        // The logon would have trimmed it; this check does not.
        RefusalCase {"TrailingBlank", "jdoe ", "Secret#1", "An invalid user name has been entered."},
        RefusalCase {"WrongPassword", "jdoe", "Secret#2", "An invalid password has been entered."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

class ReinitializeRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

// userName carries the new password here, password the confirmation.
TEST_P(ReinitializeRefusal, StaysOnThePageWithAWarningAndChangesNothing)
{
    const RefusalCase& c = GetParam();
    holdUser("Secret#1");
    // Kept to show afterwards that a refused page has left the held verifier alone.
    const std::string verifier = Registry::instance()->getUserPassword();
    ResetPasswordWizard wizard;
    auto* page = qobject_cast<ResetPasswordReinitializeWizardPage*>(wizard.page(2));
    page->initializePage();
    child<QLineEdit>(page, "enterNewPasswordLineEdit")->setText(c.userName);
    // The confirmation takes text only while it is enabled; set it directly to test the check.
    child<QLineEdit>(page, "confirmNewPasswordLineEdit")->setText(c.password);
    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Ok);
    EXPECT_FALSE(page->validatePage());
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), (QStringList {"Reset Password Settings"}));
    EXPECT_EQ(driver.texts(), (QStringList {c.warning}));
    EXPECT_EQ(Registry::instance()->getUserPassword(), verifier);
    Registry::instance()->clear();
}

// Apart from "Empty", a case breaks one rule and meets the ones checked before it: "aB1!" has all
// four classes but four characters, "abcdef12" has eight characters but two classes. The order of
// the checks shows where several would fail. An empty password is also too short, yet is reported
// as not specified, and an empty confirmation also differs from the password, yet is reported as
// missing.
INSTANTIATE_TEST_SUITE_P(ResetPassword, ReinitializeRefusal,
    ::testing::Values(RefusalCase {"Empty", "", "", "A new password has not been specified."},
        RefusalCase {
            "LeadingBlank", " Fresh#12", " Fresh#12", "A new password cannot begin or end with a blank."},
        RefusalCase {
            "TrailingBlank", "Fresh#12\t", "Fresh#12\t", "A new password cannot begin or end with a blank."},
        RefusalCase {
            "TooShort", "aB1!", "aB1!", "A new password must have a length of at least 6 characters."},
        RefusalCase {"TwoClasses", "abcdef12", "abcdef12",
            "A new password must satisfy at least 3 of the optional requirements."},
        RefusalCase {"SameAsCurrent", "Secret#1", "Secret#1",
            "Your new password must be different from your current password."},
        RefusalCase {"NotConfirmed", "Fresh#12", "", "You must confirm your new password."},
        RefusalCase {"ConfirmedDifferently", "Fresh#12", "Fresh#13",
            "The text entered in the confirmation field is not equal to the new password."}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// A verifier of the wrong length cannot be checked at all: both checking pages say so and stay,
// instead of letting the exception end the click.
TEST(ResetPassword, MalformedHeldVerifierIsAWarningOnBothPages)
{
    // The user is held properly first, so that the name "jdoe" passes and the authentication page
    // gets as far as the verifier. Only then is the verifier replaced by one of 6 characters,
    // where a real one has 64.
    holdUser("Secret#1");
    Registry::instance()->setUserPassword("ABCDEF");
    ResetPasswordWizard wizard;
    auto* authenticate = qobject_cast<ResetPasswordAuthenticateWizardPage*>(wizard.page(1));
    child<QLineEdit>(authenticate, "userNameLineEdit")->setText(QStringLiteral("jdoe"));
    child<QLineEdit>(authenticate, "currentPasswordLineEdit")->setText(QStringLiteral("Secret#1"));
    auto* reinitialize = qobject_cast<ResetPasswordReinitializeWizardPage*>(wizard.page(2));
    child<QLineEdit>(reinitialize, "enterNewPasswordLineEdit")->setText(QStringLiteral("Fresh#12"));
    child<QLineEdit>(reinitialize, "confirmNewPasswordLineEdit")->setText(QStringLiteral("Fresh#12"));

    ModalDriver driver;
    // One answer for each page's warning, used up in the order of the two validatePage() calls
    // below.
    driver.next().press(QDialogButtonBox::Ok);
    driver.next().press(QDialogButtonBox::Ok);
    EXPECT_FALSE(authenticate->validatePage());
    EXPECT_FALSE(reinitialize->validatePage());
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.texts(),
        (QStringList {"Your password cannot be verified; please contact your Talvessa Administrator.",
            "Your password cannot be verified; please contact your Talvessa Administrator."}));
    EXPECT_EQ(Registry::instance()->getUserPassword(), "ABCDEF");
    Registry::instance()->clear();
}

// The whole change, from the console's action to the server's update.
class ResetPasswordThroughTheConsole : public ConsoleFixture
{
protected:
    // The handler is in place before the logon, and the requests of the logon are cleared after
    // it, so the tests count only what the password change sends. The handler reads m_returnCode
    // at each request, so a test can still change the answer after construction. A payload that
    // does not parse is not recorded and gets a reply with no return code set.
    ResetPasswordThroughTheConsole()
    {
        m_server.setHandler(65, [this](const ServerRequest& request) {
            qelt::data::UpdateUserRequest update;
            qelt::data::UpdateUserReply reply;
            if (update.ParseFromString(request.payload)) {
                m_updates.push_back(update);
                reply.set_return_code(m_returnCode);
            }
            return ServerReply::ok(reply.SerializeAsString());
        });
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(logOn());
        m_server.clearRequests();
    }

    // For the driver's run() steps, while the wizard is still open: the title has to be copied out
    // there, as the wizard is gone once the action returns.
    static QString currentPageTitle(QWidget* dialog)
    {
        return qobject_cast<QWizard*>(dialog)->currentPage()->title();
    }

    // What the server answers to an update: 1 accepts it, 0 refuses it.
    int m_returnCode = 1;
    std::vector<qelt::data::UpdateUserRequest> m_updates;
};

// Follows the new password from the console's action to the server, the Registry and the summary
// page, then opens the wizard a second time to see that the session has taken it over.
TEST_F(ResetPasswordThroughTheConsole, ServerReceivesAVerifierOfTheNewPassword)
{
    const std::string oldVerifier = Registry::instance()->getUserPassword();
    QString summary;
    QString pageAfterCommit;
    {
        ModalDriver driver;
        // Queues the steps up to and including the commit; the steps chained on run on the page
        // that follows it. Everything is queued before trigger(), which returns only when the
        // wizard has closed.
        talvessa::test::walkPasswordWizardToCommit(
            driver, QStringLiteral("Secret#1"), QStringLiteral("Fresh#12x"))
            .run([&](QWidget* dialog) {
                pageAfterCommit = currentPageTitle(dialog);
                summary = dialog->findChild<QTextEdit*>(QStringLiteral("summaryTextEdit"))->toPlainText();
            })
            .press(QWizard::FinishButton);
        action("ResetPassword")->trigger();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(driver.titles(), (QStringList {"Reset Password Wizard"}));
    }

    // A single request for the whole walk: the current password is checked against the held
    // verifier, without asking the server.
    EXPECT_EQ(receivedOpcodes(), std::vector<int> {65});
    ASSERT_EQ(m_updates.size(), 1u);
    const qelt::data::User& sent = m_updates[0].user();
    EXPECT_EQ(sent.user_id(), m_user.user_id());
    const std::string verifier = sent.user_security_descriptor().password();
    ASSERT_EQ(verifier.size(), 64u);
    const Cryptographer* cryptographer = Cryptographer::instance();
    // The verifier is tested by what it accepts: the hash of the new password, and no longer that
    // of the old one.
    EXPECT_TRUE(cryptographer->decodePassword(cryptographer->hashPassword("Fresh#12x"), verifier));
    EXPECT_FALSE(cryptographer->decodePassword(cryptographer->hashPassword("Secret#1"), verifier));
    // Only the id and the verifier travel.
    qelt::data::User expected;
    expected.set_user_id(m_user.user_id());
    expected.mutable_user_security_descriptor()->set_password(verifier);
    // Comparing the serialized bytes catches every additional field, such as a user name sent
    // along, which checks of single fields would miss.
    EXPECT_EQ(sent.SerializeAsString(), expected.SerializeAsString());
    EXPECT_EQ(m_updates[0].create_group_id_size() + m_updates[0].delete_group_id_size(), 0);

    EXPECT_EQ(Registry::instance()->getUserPassword(), verifier);
    EXPECT_NE(verifier, oldVerifier);
    EXPECT_EQ(pageAfterCommit, QStringLiteral("Reset Password Confirmation"));
    // "Fresh#12x" has nine characters and all four classes, so each of the four requirements is
    // listed.
    EXPECT_EQ(summary,
        QStringLiteral(
            "The length of your new password is 9 characters.\n\nIn addition, your new password satisfies "
            "these requirements:\nPassword must contain at least 1 lowercase character\nPassword must "
            "contain at least 1 uppercase character\nPassword must contain at least 1 digit\nPassword "
            "must contain at least 1 symbol"));

    // In the same session the new password is the current one.
    ModalDriver again;
    // The old password comes first and must be refused. The wizard then stays on the page with the
    // name still filled in, so only the password is replaced before Next is pressed again.
    again.next()
        .press(QWizard::NextButton)
        .fill(QStringLiteral("userNameLineEdit"), QStringLiteral("jdoe"))
        .fill(QStringLiteral("currentPasswordLineEdit"), QStringLiteral("Secret#1"))
        .press(QWizard::NextButton)
        .fill(QStringLiteral("currentPasswordLineEdit"), QStringLiteral("Fresh#12x"))
        .press(QWizard::NextButton)
        .run([&](QWidget* dialog) { pageAfterCommit = currentPageTitle(dialog); })
        .press(QWizard::CancelButton);
    // Answers the warning about the old password. It opens while the wizard is still up, so it is
    // the second dialog, and its text is at index 1 below.
    again.next().press(QDialogButtonBox::Ok);
    action("ResetPassword")->trigger();
    ASSERT_TRUE(again.verify());
    EXPECT_EQ(again.texts().at(1), QStringLiteral("An invalid password has been entered."));
    EXPECT_EQ(pageAfterCommit, QStringLiteral("Reset Password Settings"));
}

// Each page that asks for something opens with its first field focused: typing goes there, Tab
// goes on to the next field.
TEST_F(ResetPasswordThroughTheConsole, EachPageOpensWithItsFirstFieldFocused)
{
    // Gives an empty name when nothing has the focus, so that a lost focus shows as a difference
    // in the list compared below.
    const auto focused = [] {
        const QWidget* widget = QApplication::focusWidget();
        return widget ? widget->objectName() : QString();
    };
    QStringList focusedOnEntry;
    QString typedName;
    QString typedPassword;
    ModalDriver driver;
    driver.next()
        .press(QWizard::NextButton)
        .run([&](QWidget* dialog) {
            focusedOnEntry << focused();
            // The keys go to whatever has the focus, not to a field found by name as fill() does,
            // and the focus is asked for again after Tab. The texts read back by name then prove
            // where the typing went. They must also be right for the next page to open at all.
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("jdoe"));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Secret#1"));
            typedName = dialog->findChild<QLineEdit*>(QStringLiteral("userNameLineEdit"))->text();
            typedPassword = dialog->findChild<QLineEdit*>(QStringLiteral("currentPasswordLineEdit"))->text();
        })
        .press(QWizard::NextButton)
        .run([&](QWidget*) { focusedOnEntry << focused(); })
        .press(QWizard::CancelButton);
    action("ResetPassword")->trigger();
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(focusedOnEntry, (QStringList {"userNameLineEdit", "enterNewPasswordLineEdit"}));
    EXPECT_EQ(typedName, QStringLiteral("jdoe"));
    EXPECT_EQ(typedPassword, QStringLiteral("Secret#1"));
}

TEST_F(ResetPasswordThroughTheConsole, UpdateTheServerRefusesLeavesThePageWithAWarning)
{
    const std::string verifier = Registry::instance()->getUserPassword();
    // The cases run in this order on one fixture and each leaves its arrangement in place. That
    // works because each overrides the one before: the error handler no longer looks at
    // m_returnCode, and with the port changed no handler is reached.
    const struct
    {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"return code 0", [this] { m_returnCode = 0; }},
        {"error pair",
            [this] {
                m_server.setHandler(65, [](const ServerRequest&) { return ServerReply::error(4, 1); });
            }},
        {"server gone", [] { MessageDispatcher::setServerPort(talvessa::test::TestServer::unusedPort()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        QString page;
        ModalDriver driver;
        talvessa::test::walkPasswordWizardToCommit(
            driver, QStringLiteral("Secret#1"), QStringLiteral("Fresh#12x"))
            .run([&](QWidget* dialog) { page = currentPageTitle(dialog); })
            .press(QWizard::CancelButton);
        // For the warning that opens over the wizard on commit. The wizard's own steps go on after
        // it, reading the page it stayed on and then cancelling.
        driver.next().press(QDialogButtonBox::Ok);
        action("ResetPassword")->trigger();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(
            driver.texts().at(1), QStringLiteral("Your password has not been changed; please try again."));
        EXPECT_EQ(page, QStringLiteral("Reset Password Settings"));
        // The held verifier may change only after the server has accepted the update. The next
        // case relies on this too, since it authenticates with "Secret#1" again.
        EXPECT_EQ(Registry::instance()->getUserPassword(), verifier);
    }
}

// Cancels with a valid new password typed but not yet confirmed. No request at all may have been
// sent by then, not even for the authentication page that was passed on the way.
TEST_F(ResetPasswordThroughTheConsole, CancelBeforeTheCommitChangesNothing)
{
    const std::string verifier = Registry::instance()->getUserPassword();
    ModalDriver driver;
    driver.next()
        .press(QWizard::NextButton)
        .fill(QStringLiteral("userNameLineEdit"), QStringLiteral("jdoe"))
        .fill(QStringLiteral("currentPasswordLineEdit"), QStringLiteral("Secret#1"))
        .press(QWizard::NextButton)
        .fill(QStringLiteral("enterNewPasswordLineEdit"), QStringLiteral("Fresh#12x"))
        .press(QWizard::CancelButton);
    action("ResetPassword")->trigger();
    ASSERT_TRUE(driver.verify());
    EXPECT_TRUE(m_server.requests().empty());
    EXPECT_EQ(Registry::instance()->getUserPassword(), verifier);
}
