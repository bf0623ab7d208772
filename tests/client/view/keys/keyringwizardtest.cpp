// The set-property and create-key wizards run from a keyring window through the real bus: what
// each stores, what it starts from, the passcode page and its keyboard, and names shown as typed.
// It passes a thousand lines by a little: the set-property and create-key wizards share the
// pages and steps these cases walk, and each case reads best beside its sibling wizard's.

#include "keyringfixture.h"

#include "support/settle.h"

#include "client/view/keys/pages/selectpasscodewizardpage.h"

using namespace keyringtest;

namespace keyringtest {

// A wizard that sets a key's passcode from the document keyring: a new key's, whose holder is
// chosen after the passcode, or Set Passcode's.
struct PasscodeWizard
{
    const char* name;
    const char* action;
    // Counted in Next presses from the wizard's first page. Nine presses bring the create-key
    // wizard to its passcode page and one brings Set Passcode there, so adding or removing an
    // earlier page means changing the count in passcodeWizards.
    int pagesBeforePasscode;
    int pagesAfterPasscode; // up to the last page
    // True adds a step right after the passcode page, where the holder is picked. Set Passcode
    // works on the key already selected in the keyring and has no such page.
    bool createsKey;
    int holder; // the user id of the key that gets the passcode
};

} // namespace keyringtest

namespace {

// Runs a three-page set-property wizard: Next, the property page's answer, Next, Finish.
void finishWizard(ModalDriver& driver, const std::function<void(QWidget*)>& onPropertyPage = {})
{
    // The steps are only lined up here. The wizard opens when the caller triggers its action, so
    // finishWizard has to be called before trigger(), and driver.verify() after it tells whether
    // the steps went through.
    auto& answer = driver.next().press(QWizard::NextButton);
    // An empty function leaves the property page as it opened, which is how the tests of presets
    // and defaults use this helper.
    if (onPropertyPage)
        answer.run(onPropertyPage, QStringLiteral("property page"));
    answer.press(QWizard::NextButton).press(QWizard::FinishButton);
}

} // namespace

// Hours that form no window (equal ends; the page moves a reversed end onto the start) cannot be
// finished: the confirmation page says why and nothing is sent.
TEST_F(KeyringFixture, SetActiveHoursSavesTheHoursOrNothing)
{
    // The stored texts are compared only for cases that are sent. The unrestricted case carries
    // real hours and a region on purpose: with the other radio button checked they must be
    // dropped, leaving 00:00:00 twice and an empty region.
    const struct
    {
        const char* name;
        bool restricted;
        QTime from;
        QTime to;
        QString region;
        bool sent;
        const char* storedFrom;
        const char* storedTo;
        const char* storedRegion;
    } cases[] = {
        {"restricted", true, QTime(9, 0), QTime(17, 30), "Europe/Berlin", true, "09:00:00", "17:30:00",
            "Europe/Berlin"},
        {"unrestricted", false, QTime(9, 0), QTime(17, 30), "Europe/Berlin", true, "00:00:00", "00:00:00",
            ""},
        {"equal ends", true, QTime(8, 0), QTime(8, 0), "Europe/Berlin", false, "", "", ""},
        {"an end set before the start", true, QTime(17, 0), QTime(8, 0), "Europe/Berlin", false, "", "", ""},
    };
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // This row is the key of Max Moss, user id 23. The sentence on the confirmation page, the
        // request and documentKeys()[2] further down all have to speak of the same key, so a
        // change in the fixture's key order shows up here.
        keys->setCurrentItem(keys->topLevelItem(2)->child(0));
        // All the cases share one keyring and one server, so the count of updates below is only
        // right if the requests of the case before are gone.
        m_server.clearRequests();
        ModalDriver driver;
        auto& answer
            = driver.next()
                  .press(QWizard::NextButton)
                  .run(
                      [&](QWidget* wizard) {
                          auto* radio = wizard->findChild<QRadioButton*>(testCase.restricted
                                  ? QStringLiteral("restrictedHoursRadioButton")
                                  : QStringLiteral("unrestrictedHoursRadioButton"));
                          radio->setChecked(true);
                          wizard->findChild<QComboBox*>(QStringLiteral("regionComboBox"))
                              ->setCurrentText(testCase.region);
                          // The start is set before the end, and the order matters for the
                          // reversed case: the start is 17:00 when 8:00 arrives as the end, and
                          // the page has to react to that second change.
                          wizard->findChild<QTimeEdit*>(QStringLiteral("fromTimeEdit"))
                              ->setTime(testCase.from);
                          wizard->findChild<QTimeEdit*>(QStringLiteral("toTimeEdit"))->setTime(testCase.to);
                      },
                      QStringLiteral("property page"))
                  .press(QWizard::NextButton);
        if (testCase.sent) {
            answer.press(QWizard::FinishButton);
        } else {
            // Hours that form no window still reach the confirmation page. The refusal shows there
            // as a disabled Finish button, which leaves Cancel as the way out of the wizard.
            answer
                .run(
                    [](QWidget* wizard) {
                        EXPECT_FALSE(
                            qobject_cast<QWizard*>(wizard)->button(QWizard::FinishButton)->isEnabled());
                        auto* page = qobject_cast<QWizard*>(wizard)->currentPage();
                        // Both refused cases expect this one text. For equal ends 8:00 was set
                        // twice; for 17:00 followed by an end of 8:00 the page must have brought
                        // the two together at 8:00, or the sentence would name 5:00 PM.
                        EXPECT_EQ(page->findChild<QTextEdit*>(QStringLiteral("textEdit"))->toPlainText(),
                            QStringLiteral(
                                "The key that grants Max Moss access to 'Plans' cannot be active "
                                "from 8:00 AM to 8:00 AM: the hours must start before they end. Go "
                                "back and choose other hours, or unrestricted hours."));
                    },
                    QStringLiteral("confirmation page"))
                .press(QWizard::CancelButton);
        }
        // The trigger comes after the whole chain of answers is built, since the wizard that opens
        // here is worked by those answers. settle() then lets the traffic on the bus finish before
        // requests and store are read.
        action(documentKeyring(), "SetActiveHours")->trigger();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
        const auto updates
            = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
        ASSERT_EQ(updates.size(), testCase.sent ? 1u : 0u);
        if (!testCase.sent) {
            // A refused wizard must not leave its hours behind in the window as an unsaved change
            // either, so the keyring has to count as unmodified.
            EXPECT_FALSE(documentKeyring()->isModified());
            continue;
        }
        EXPECT_EQ(updates[0].document_key().document_key_user().user_id(), 23);
        // The index relies on the order of the store's keys, so the user id is asserted before the
        // descriptor is read. Otherwise a reordered fixture would compare the hours of somebody
        // else's key.
        const qelt::data::DocumentKey stored = m_store->documentKeys()[2];
        ASSERT_EQ(stored.document_key_user().user_id(), 23);
        const auto& descriptor = stored.document_key_security_descriptor();
        EXPECT_EQ(descriptor.active_from(), testCase.storedFrom);
        EXPECT_EQ(descriptor.active_to(), testCase.storedTo);
        EXPECT_EQ(descriptor.active_region(), testCase.storedRegion);
    }
}

// The duration page offers an amount and a unit, index 0 for minutes and 1 for hours, and the key
// stores seconds: 90 minutes become 90 * 60 = 5400 and 2 hours become 2 * 3600 = 7200. The largest
// case, 28800 hours, is 103680000 seconds and still fits a 32-bit int.
TEST_F(KeyringFixture, SetSessionDurationStoresSeconds)
{
    const struct
    {
        bool restricted;
        int amount;
        int unit;
        // Zero also marks the case in which no request is expected. That case has to stay first:
        // the cases change the same key one after another, and once 5400 is stored, taking the
        // limit away would be a real change and would be sent.
        int seconds;
    } cases[] = {{false, 60, 1, 0}, {true, 90, 0, 5400}, {true, 2, 1, 7200}, {true, 28800, 1, 28800 * 3600}};
    openFolderKeyring(8, "Projects");
    QTreeWidget* keys = tree(folderKeyring());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.seconds);
        keys->setCurrentItem(keys->topLevelItem(1));
        m_server.clearRequests();
        ModalDriver driver;
        finishWizard(driver, [&](QWidget* wizard) {
            wizard
                ->findChild<QRadioButton*>(testCase.restricted
                        ? QStringLiteral("restrictedDurationRadioButton")
                        : QStringLiteral("unrestrictedDurationRadioButton"))
                ->setChecked(true);
            // A spin box clamps what setValue gives it to its range, so the 28800 case also fails
            // when the page's maximum drops below that amount.
            wizard->findChild<QSpinBox*>(QStringLiteral("durationSpinBox"))->setValue(testCase.amount);
            wizard->findChild<QComboBox*>(QStringLiteral("durationComboBox"))->setCurrentIndex(testCase.unit);
        });
        action(folderKeyring(), "SetSessionDuration")->trigger();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
        const auto updates = received<qelt::data::UpdateFolderKeyRequest>(common::opcode::UpdateFolderKey);
        if (testCase.seconds == 0) {
            // No limit on a key without one changes nothing, so the folder keyring sends nothing.
            EXPECT_TRUE(updates.empty());
            continue;
        }
        // Asserted, not just expected, because the next statement indexes the first update and
        // there may be none.
        ASSERT_EQ(updates.size(), 1u);
        EXPECT_EQ(
            updates[0].folder_key().folder_key_security_descriptor().session_duration(), testCase.seconds);
    }
}

// Drives Set Passcode through the keypad only and then checks what was sent, which is not the
// passcode itself but a 64 character text that the Cryptographer can match against a hash of the
// passcode.
TEST_F(KeyringFixture, SetPasscodeStoresAVerifierOfTheEnteredPasscode)
{
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(0));
    ModalDriver driver;
    // Enters 420 once. Button 11 types the zero and button 10 is Enter, the same numbering
    // typePasscode uses. Events are processed after each click so that the page has handled one
    // key before the next arrives.
    auto type = [](QWidget* wizard) {
        for (const char* key :
            {"passcode4Button", "passcode2Button", "passcode11Button", "passcode10Button"}) {
            wizard->findChild<QAbstractButton*>(QLatin1String(key))->click();
            QCoreApplication::processEvents();
        }
    };
    // The same entry runs twice because the page asks for the passcode again before it accepts it.
    // Next is pressed only after the second Enter, and Finish must then be enabled on the last
    // page.
    driver.next()
        .press(QWizard::NextButton)
        .run([](QWidget* wizard) {
            wizard->findChild<QAbstractButton*>(QStringLiteral("passcodeRadioButton"))->click();
        })
        .run(type, QStringLiteral("first entry"))
        .run(type, QStringLiteral("second entry"))
        .press(QWizard::NextButton)
        .run([](QWidget* wizard) {
            EXPECT_TRUE(qobject_cast<QWizard*>(wizard)->button(QWizard::FinishButton)->isEnabled());
        })
        .press(QWizard::FinishButton);
    action(documentKeyring(), "SetPasscode")->trigger();
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 1u);
    const std::string verifier = updates[0].document_key().document_key_security_descriptor().password();
    ASSERT_EQ(verifier.size(), 64u);
    const Cryptographer* cryptographer = Cryptographer::instance();
    // The verifier is checked through decodePassword with a hash of the typed digits, not against
    // a fixed text. The second check with 421, one digit off, makes sure that the match says
    // something about the passcode and is not given to every hash.
    EXPECT_TRUE(cryptographer->decodePassword(cryptographer->hashPassword("420"), verifier));
    EXPECT_FALSE(cryptographer->decodePassword(cryptographer->hashPassword("421"), verifier));
}

namespace {

// Clicks a radio button where it takes a click: on its indicator, not in the empty width beside
// its text.
void clickRadioButton(QRadioButton* button)
{
    // A fatal assertion in a helper ends only the helper. The test that called it goes on with the
    // failure recorded, so later steps may fail as well; the first message is the one to read.
    ASSERT_NE(button, nullptr);
    // The style needs the button's state, direction, size and text to work out the geometry.
    // initFrom fills in what every widget has, and the text is added by hand because it belongs to
    // buttons only.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    // Asking the style where the indicator is keeps the click on target under whichever style and
    // font the tests run with, which a fixed offset would not.
    const QRect box = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, box.center());
}

// Types the digits on the passcode keypad with mouse clicks, then Enter when asked.
void typePasscode(QWidget* wizard, const QString& digits, bool enter)
{
    auto press = [wizard](int key) {
        // The keypad buttons are found by object name, passcode1Button to passcode11Button. Digits
        // 1 to 9 carry their own number, 10 is Enter and 11 is zero.
        auto* button = wizard->findChild<QAbstractButton*>(QStringLiteral("passcode%1Button").arg(key));
        // Visibility is checked as well as existence, because a synthetic click would be sent to a
        // hidden button too and the failure would then only show later, as a wrong passcode.
        ASSERT_TRUE(button && button->isVisible()) << key;
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    // For 420 this presses buttons 4, 2 and 11. The strings passed in must hold digits only, since
    // digitValue gives -1 for other characters and no button has that number.
    for (const QChar digit : digits)
        press(digit == QLatin1Char('0') ? 11 : digit.digitValue());
    if (enter)
        press(10);
}

// The passcode page as the owner sees it after a confirmed passcode: his choice and the prompt.
void expectConfirmedPasscode(QWidget* wizard)
{
    // Lets the page finish reacting to the last click or to the page change before its widgets are
    // read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(wizard->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton"))->isChecked());
    EXPECT_EQ(wizard->findChild<QLabel*>(QStringLiteral("promptLabel"))->text(),
        QStringLiteral("A passcode has been successfully validated and associated with the key."));
    EXPECT_FALSE(wizard->findChild<QLineEdit*>(QStringLiteral("passcodeLineEdit"))->isVisible());
    auto* dialog = qobject_cast<QWizard*>(wizard);
    // The wizard's fields are what other pages can read of this page, so they are checked besides
    // the widgets. A field name that no page registered reads as false, so this line also fails if
    // the field is renamed.
    EXPECT_TRUE(dialog->field(QStringLiteral("passcodeIsValid")).toBool());
    EXPECT_FALSE(dialog->field(QStringLiteral("noPasscode")).toBool());
}

// The two ways to a key with a passcode, run in turn by the tests below. Set Passcode changes the
// key Sam Stone (21) holds already, while New makes one for Al Alpha (31), who has none when each
// round starts.
const PasscodeWizard passcodeWizards[] = {
    {"a new key", "New", 9, 2, true, 31},
    {"a passcode set on a key", "SetPasscode", 1, 1, false, 21},
};

// Next up to the passcode page, where onPasscodePage answers and leaves the page; a new key goes
// to Al Alpha; then Next up to the last page, and Finish.
void answerPasscodeWizard(ModalAnswer& answer, const PasscodeWizard& wizard,
    const std::function<void(ModalAnswer&)>& onPasscodePage)
{
    for (int page = 0; page < wizard.pagesBeforePasscode; ++page)
        answer.press(QWizard::NextButton);
    // The callback has to press Next itself to leave the passcode page, which lets it go back and
    // forth first. That press counts as the first page after the passcode, so the loop below
    // starts at 1: one more Next for a new key, none for Set Passcode.
    onPasscodePage(answer);
    // Choosing the users stays on the picker's page. For a new key the loop that follows supplies
    // the Next from there to the summary.
    if (wizard.createsKey)
        chooseUsers(answer, {user(31, "Alpha", "Al")}, QStringLiteral("choose the holder"));
    for (int page = 1; page < wizard.pagesAfterPasscode; ++page)
        answer.press(QWizard::NextButton);
    answer.press(QWizard::FinishButton);
}

// The passcode verifier of the holder's key as the store holds it; "(no key)" without one.
std::string storedVerifier(const talvessa::test::Store& store, int holder)
{
    // The placeholder keeps two outcomes apart: a key without a passcode gives an empty text, and
    // a key that was never created gives this one. A test that expects no passcode therefore still
    // fails when the wizard created nothing.
    std::string verifier = "(no key)";
    for (const qelt::data::DocumentKey& key : store.documentKeys()) {
        if (key.document_key_user().user_id() == holder)
            verifier = key.document_key_security_descriptor().password();
    }
    return verifier;
}

} // namespace

::testing::AssertionResult KeyringFixture::runPasscodeWizard(
    const PasscodeWizard& wizard, const std::function<void(ModalAnswer&)>& onPasscodePage)
{
    // The caller sets the store's keys before this call and deletes the keyring window after it.
    // Each round then opens a window that reads the keys set for that round.
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    // Set Passcode works on the selected row, here Sam Stone's key, the only one the callers put
    // in the store. New ignores the selection's holder and asks for one.
    keys->setCurrentItem(keys->topLevelItem(0));
    ModalDriver driver(10000);
    answerPasscodeWizard(driver.next(), wizard, onPasscodePage);
    action(documentKeyring(), wizard.action)->trigger();
    talvessa::test::settle();
    // The result is returned for the caller to assert, because a fatal assertion cannot stand in a
    // function that returns a value and could not end the calling test from here anyway.
    return driver.verify();
}

// The passcode typed twice is the one the key gets when Next, not Enter, confirms the second
// entry, and going back over the page and forward again keeps it.
TEST_F(KeyringFixture, ThePasscodeTypedTwiceIsTheOneTheKeyGets)
{
    for (const PasscodeWizard& testCase : passcodeWizards) {
        SCOPED_TRACE(testCase.name);
        // Resets the store to one key without a passcode for each round, so a verifier found
        // afterwards must come from this round's wizard.
        setDocumentKeys({documentKey(5, user(21, "Stone", "Sam"))});
        ASSERT_TRUE(runPasscodeWizard(testCase, [](ModalAnswer& answer) {
            answer
                .run(
                    [](QWidget* wizard) {
                        clickRadioButton(
                            wizard->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton")));
                        QCoreApplication::processEvents();
                        // The first entry needs its Enter, which moves the page on to asking for
                        // the passcode again. Only the second entry can be left open for Next to
                        // confirm.
                        typePasscode(wizard, QStringLiteral("420"), true);
                        // The second entry is not confirmed with Enter: Next does it.
                        typePasscode(wizard, QStringLiteral("420"), false);
                    },
                    QStringLiteral("type the passcode twice"))
                .press(QWizard::NextButton)
                .press(QWizard::BackButton)
                .run(expectConfirmedPasscode, QStringLiteral("back on the passcode page"))
                .press(QWizard::BackButton)
                .press(QWizard::NextButton)
                .run(expectConfirmedPasscode, QStringLiteral("forward again onto the passcode page"))
                .press(QWizard::NextButton);
        }));

        const std::string verifier = storedVerifier(*m_store, testCase.holder);
        // The length rules out both an empty verifier and the "(no key)" text of storedVerifier
        // before the passcode is matched.
        ASSERT_EQ(verifier.size(), 64u);
        const Cryptographer* cryptographer = Cryptographer::instance();
        EXPECT_TRUE(cryptographer->decodePassword(cryptographer->hashPassword("420"), verifier));
        EXPECT_FALSE(documentKeyring()->isModified());
        // The next round puts other keys in the store and needs a keyring opened on those, not
        // this window with its rows from before.
        delete documentKeyring();
    }
}

namespace {

// Presses the mouse on a radio button's indicator and lets it go away from the button: Qt takes
// that as no click, so the button keeps its checked state.
void pressRadioButtonAndReleaseOffIt(QRadioButton* button)
{
    ASSERT_NE(button, nullptr);
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect box = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    // A point left of the button and below it, outside its rectangle whatever its size. The
    // release has to fall there, because Qt makes a click of a press only if the button is also
    // hit on release.
    const QPoint away(-40, button->height() + 40);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, box.center());
    // The move comes before the release as it would with a real mouse, so the button sees the
    // pointer leave while it is still held down.
    QTest::mouseMove(button, away);
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, away);
    QCoreApplication::processEvents();
}

// Types on the keyboard where the wizard has its focus; '\r' is Return.
void typeOnKeyboard(QWidget* wizard, const char* text)
{
    for (const char* c = text; *c; ++c) {
        QCoreApplication::processEvents();
        // The focus is looked up again for every character because the page may move it in
        // between, for instance when Return ends the first entry. With no focus widget the key
        // goes to the wizard itself.
        QWidget* focus = wizard->focusWidget() ? wizard->focusWidget() : wizard;
        if (*c == '\r')
            QTest::keyClick(focus, Qt::Key_Return);
        else
            QTest::keyClick(focus, *c);
    }
    // Ends with a check that the page has come to rest after the typing, so a caller can read the
    // prompt or switch to the keypad straight away.
    const auto* page = wizard->findChild<SelectPasscodeWizardPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(keystest::passcodePageSettled(page));
}

// Takes the entry field and the Enter key together as the sign that a passcode can be entered.
// Both must be visible for a true result.
bool keypadShown(QWidget* wizard)
{
    return wizard->findChild<QLineEdit*>(QStringLiteral("passcodeLineEdit"))->isVisible()
        && wizard->findChild<QAbstractButton*>(QStringLiteral("passcode10Button"))->isVisible();
}

} // namespace

// The passcode page does what its radio buttons show, however the mouse went, and takes the
// passcode from the keyboard as from the keypad; the key, new or changed, gets what the page
// shows.
TEST_F(KeyringFixture, ThePasscodePageFollowsItsChoiceAndTheKeyboard)
{
    const struct
    {
        const char* name;
        std::function<void(QWidget*)> onPasscodePage;
        const char* passcode; // the key's passcode afterwards; empty for none
    } choices[] = {
        {"typed on the keyboard",
            [](QWidget* wizard) {
                // The choice by the arrow keys, the passcode by the digit keys, each entry ended
                // by Return, which does not leave the page.
                auto* none = wizard->findChild<QRadioButton*>(QStringLiteral("noPasscodeRadioButton"));
                // The focus is set on the unwanted choice first, because in a group of radio
                // buttons the Down key moves on from the focused one and checks the next.
                none->setFocus();
                QTest::keyClick(none, Qt::Key_Down);
                QCoreApplication::processEvents();
                EXPECT_TRUE(
                    wizard->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton"))->isChecked());
                // The x and the space must be ignored, leaving 2468 as the first entry. The second
                // entry is typed without them, so the two agree only if the page filtered the
                // first.
                typeOnKeyboard(wizard, "2x4 68\r");
                EXPECT_EQ(wizard->findChild<QLabel*>(QStringLiteral("promptLabel"))->text(),
                    QStringLiteral("Please re-enter the passcode."));
                typeOnKeyboard(wizard, "2468\r");
                expectConfirmedPasscode(wizard);
            },
            "2468"},
        {"keypad and keyboard mixed",
            [](QWidget* wizard) {
                clickRadioButton(wizard->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton")));
                QCoreApplication::processEvents();
                // The first entry is 13 from the keypad and 57 from the keyboard, the second the
                // same halves by the same means but with 57 and Enter from the keypad. Both come
                // out as 1357 only if keypad and keyboard write into one entry.
                typePasscode(wizard, QStringLiteral("13"), false);
                typeOnKeyboard(wizard, "57\r");
                typeOnKeyboard(wizard, "13");
                typePasscode(wizard, QStringLiteral("57"), true);
                expectConfirmedPasscode(wizard);
            },
            "1357"},
        {"a press on I want a passcode released off it",
            [](QWidget* wizard) {
                // The choice at none was in force when the button was pressed, and it must still
                // be afterwards. A page that reacted to the press alone would show the keypad
                // while the radio button says no passcode.
                pressRadioButtonAndReleaseOffIt(
                    wizard->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton")));
                EXPECT_TRUE(
                    wizard->findChild<QRadioButton*>(QStringLiteral("noPasscodeRadioButton"))->isChecked());
                EXPECT_FALSE(keypadShown(wizard));
                // Had the keypad come up, the owner would have typed a passcode on it.
                if (keypadShown(wizard)) {
                    typePasscode(wizard, QStringLiteral("99"), true);
                    typePasscode(wizard, QStringLiteral("99"), true);
                }
            },
            ""},
        {"a press on I do not want a passcode released off it",
            [](QWidget* wizard) {
                clickRadioButton(wizard->findChild<QRadioButton*>(QStringLiteral("passcodeRadioButton")));
                QCoreApplication::processEvents();
                typePasscode(wizard, QStringLiteral("802"), true);
                typePasscode(wizard, QStringLiteral("802"), true);
                // The mirror case: 802 is confirmed already, and the aborted press on the other
                // choice must not discard it.
                pressRadioButtonAndReleaseOffIt(
                    wizard->findChild<QRadioButton*>(QStringLiteral("noPasscodeRadioButton")));
                expectConfirmedPasscode(wizard);
            },
            "802"},
    };
    // Four choices by two wizards make eight rounds. The trace names both, since the same page
    // answers run in each wizard.
    for (const auto& choice : choices) {
        for (const PasscodeWizard& testCase : passcodeWizards) {
            SCOPED_TRACE(std::string(choice.name) + ", " + testCase.name);
            qelt::data::DocumentKey held = documentKey(5, user(21, "Stone", "Sam"));
            // A key that had a passcode before, so that one set to none is seen to be cleared.
            held.mutable_document_key_security_descriptor()->set_password(
                keypropertyvalues::passcodeVerifier(QStringLiteral("111")));
            setDocumentKeys({held});
            ASSERT_TRUE(runPasscodeWizard(testCase, [&choice](ModalAnswer& answer) {
                answer.run(choice.onPasscodePage, QStringLiteral("the passcode page"))
                    .press(QWizard::NextButton);
            }));

            const std::string verifier = storedVerifier(*m_store, testCase.holder);
            const Cryptographer* cryptographer = Cryptographer::instance();
            // For a new key this says that the key exists and has no passcode; for Set Passcode it
            // says that the verifier of 111 set above is gone.
            if (*choice.passcode == '\0') {
                // Set Passcode with the choice left at none clears the passcode.
                EXPECT_EQ(verifier, "");
            } else {
                ASSERT_EQ(verifier.size(), 64u);
                EXPECT_TRUE(
                    cryptographer->decodePassword(cryptographer->hashPassword(choice.passcode), verifier));
            }
            EXPECT_FALSE(documentKeyring()->isModified());
            delete documentKeyring();
        }
    }
}

namespace {

// Types a time into an hour field as a user does: a click on its hours, then the digits.
void typeTime(QWidget* page, const char* field, const char* digits)
{
    auto* edit = page->findChild<QTimeEdit*>(QLatin1String(field));
    // The field has to be visible, so the restricted hours must be chosen before this helper is
    // called.
    ASSERT_TRUE(edit && edit->isVisible()) << field;
    auto* text = edit->findChild<QLineEdit*>();
    // Three pixels from the left edge lies in the hour section. The four digits that follow fill
    // the hours and run on into the minutes, so 0930 gives 9:30. The section takes 24-hour input:
    // 1745 must come out as 5:45 PM.
    QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(3, text->height() / 2));
    QCoreApplication::processEvents();
    // The keys go where the keyboard is: the time edit, which edits its text section by section.
    QTest::keyClicks(edit, QLatin1String(digits));
    QCoreApplication::processEvents();
}

// Looks on the current page only. The wizard keeps all its pages as children, and a search through
// the whole of it could return a text of the same name from another page.
QString confirmationText(QWidget* wizard)
{
    return qobject_cast<QWizard*>(wizard)
        ->currentPage()
        ->findChild<QTextEdit*>(QStringLiteral("textEdit"))
        ->toPlainText();
}

} // namespace

// Restricted hours that form no window (equal ends, an overnight window that the page turns into
// equal ends) keep Finish disabled in the create-key wizards, with the sentence Set Active Hours
// has for them; hours typed into the fields are taken, an end of 00:00 as the midnight that ends
// the day, and the summary names their zone.
TEST_F(KeyringFixture, ANewKeyGetsTheHoursTypedOrNoneAtAll)
{
    // A null storedFrom marks hours that form no window, and the test derives from it whether
    // Finish is enabled, whether a request arrives and how the wizard is left. An end typed as
    // 0000 after a start of 0900 must be stored as 24:00:00, since 00:00:00 would lie before the
    // start.
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
        const char* sentence; // in the summary; hours that form no window when it begins "cannot"
        const char* storedFrom;
        const char* storedTo;
    } cases[] = {
        {"equal ends", "0800", "0800",
            "cannot be active from 8:00 AM to 8:00 AM: the hours must start before they end.", nullptr,
            nullptr},
        {"an end at midnight", "0900", "0000",
            "will be active during the time interval from 9:00 AM to 12:00 AM in the time zone "
            "Europe/Berlin.",
            "09:00:00", "24:00:00"},
        {"an overnight window", "2200", "0600", "cannot be active from ", nullptr, nullptr},
        {"a window", "0930", "1745",
            "will be active during the time interval from 9:30 AM to 5:45 PM in the time zone Europe/Berlin.",
            "09:30:00", "17:45:00"},
    };
    // The document wizard has one page more ahead of the hours than the folder wizard. Everything
    // after the hours page takes the same number of steps in both.
    const struct
    {
        const char* name;
        bool folder;
        int pagesBeforeHours;
    } wizards[] = {{"document key", false, 6}, {"folder key", true, 5}};
    // The owner's folder, so that keys to it can be created.
    const int folder = m_store->addFolder(0, "Projects", std::string(), m_owner.user_id());
    for (const auto& kind : wizards) {
        for (const auto& testCase : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + testCase.name);
            if (kind.folder)
                openFolderKeyring(folder, "Projects");
            else
                openDocumentKeyring(5, "Plans");
            KeyringView* keyring = kind.folder ? static_cast<KeyringView*>(folderKeyring())
                                               : static_cast<KeyringView*>(documentKeyring());
            ASSERT_NE(keyring, nullptr);
            m_server.clearRequests();
            const bool window = testCase.storedFrom != nullptr;

            ModalDriver driver(10000);
            auto& answer = driver.next();
            for (int page = 0; page < kind.pagesBeforeHours; ++page)
                answer.press(QWizard::NextButton);
            answer.run(
                [&testCase](QWidget* wizard) {
                    QWidget* page = qobject_cast<QWizard*>(wizard)->currentPage();
                    clickRadioButton(
                        page->findChild<QRadioButton*>(QStringLiteral("restrictedHoursRadioButton")));
                    page->findChild<QComboBox*>(QStringLiteral("regionComboBox"))
                        ->setCurrentText(QStringLiteral("Europe/Berlin"));
                    // The start is typed before the end, so the overnight case has 22:00 in place
                    // when 0600 is typed. Its expected sentence stops before the times and asks
                    // only that the window is refused.
                    typeTime(page, "fromTimeEdit", testCase.from);
                    typeTime(page, "toTimeEdit", testCase.to);
                },
                QStringLiteral("type the hours"));
            // Four presses lead from the hours page to the picker, which gives 6 + 4 = 10 for a
            // document key and 5 + 4 = 9 for a folder key. The test of the user page below counts
            // the same totals.
            for (int page = 0; page < 4; ++page)
                answer.press(QWizard::NextButton);
            chooseUsers(answer, {user(31, "Alpha", "Al")}, QStringLiteral("choose the holder"));
            answer.press(QWizard::NextButton)
                .run(
                    [&testCase, window](QWidget* wizard) {
                        // The button's state and the sentence are read on the same page, so a
                        // wizard that explains the refusal but lets the owner finish, or the other
                        // way round, fails here.
                        EXPECT_EQ(qobject_cast<QWizard*>(wizard)->button(QWizard::FinishButton)->isEnabled(),
                            window);
                        const QString text = confirmationText(wizard);
                        EXPECT_TRUE(text.contains(QLatin1String(testCase.sentence))) << text.toStdString();
                    },
                    QStringLiteral("confirmation page"));
            if (window)
                answer.press(QWizard::FinishButton);
            else
                answer.press(QWizard::CancelButton);
            action(keyring, "New")->trigger();
            talvessa::test::settle();
            ASSERT_TRUE(driver.verify());

            const int insert
                = kind.folder ? common::opcode::InsertFolderKey : common::opcode::InsertDocumentKey;
            // Counted for refused hours as well: cancelling must send no insert at all. For a
            // window the single request is what the descriptor is read from next.
            ASSERT_EQ(receivedCount(insert), window ? 1 : 0);
            if (window) {
                // Held by value, because it is taken from the list that received() hands back
                // within this one statement and is read after the statement has ended.
                const qelt::data::SecurityDescriptor descriptor = kind.folder
                    ? received<qelt::data::InsertFolderKeyRequest>(insert)[0]
                          .folder_key()
                          .folder_key_security_descriptor()
                    : received<qelt::data::InsertDocumentKeyRequest>(insert)[0]
                          .document_key()
                          .document_key_security_descriptor();
                EXPECT_EQ(descriptor.active_from(), testCase.storedFrom);
                EXPECT_EQ(descriptor.active_to(), testCase.storedTo);
                EXPECT_EQ(descriptor.active_region(), "Europe/Berlin");
                // Al Alpha has to be without a key again before the next case, since each case
                // creates a key for him in the same store.
                if (kind.folder)
                    m_store->removeFolderKey(folder, 31);
                else
                    m_store->removeDocumentKey(5, 31);
            }
            delete keyring;
        }
    }
}

// Set Active Hours and Set Session Duration open on what the key has now, and finished at once
// they keep it.
TEST_F(KeyringFixture, SetHoursAndSessionDurationStartFromTheKey)
{
    // Holds the key's stored values, what each page must show on opening and the sentence that
    // follows. The third key has neither hours nor a limit and covers the opening state of an
    // unrestricted key.
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
        const char* region;
        int seconds;
        bool restrictedHours; // as the hours page opens
        // The page's hours and region are compared only for restricted hours. Without them the
        // test checks instead that the time fields are hidden.
        QTime pageFrom;
        QTime pageTo;
        const char* hoursSentence;
        bool restrictedDuration; // as the duration page opens
        // Amount and unit are derived from the seconds: 5400 must show as 90 with index 0,
        // minutes, and 7200 as 2 with index 1, hours, not as 120 minutes. A key without a limit
        // shows 60 minutes, with the unrestricted choice checked.
        int amount;
        int unit;
        const char* durationSentence;
    } cases[] = {
        {"hours in Sydney, 90 minutes", "09:00:00", "17:30:00", "Australia/Sydney", 5400, true, QTime(9, 0),
            QTime(17, 30),
            "The key that grants Sam Stone access to 'Plans' will be active from 9:00 AM to 5:30 PM in the "
            "time zone Australia/Sydney.",
            true, 90, 0, "will be set to 90 minutes."},
        {"hours in Kathmandu, 2 hours", "00:15:00", "23:45:00", "Asia/Kathmandu", 7200, true, QTime(0, 15),
            QTime(23, 45),
            "The key that grants Sam Stone access to 'Plans' will be active from 12:15 AM to 11:45 PM in the "
            "time zone Asia/Kathmandu.",
            true, 2, 1, "will be set to 2 hours."},
        {"no hours, no limit", "00:00:00", "00:00:00", "", 0, false, QTime(8, 0), QTime(17, 0),
            "The key that grants Sam Stone access to 'Plans' will not have restricted hours.", false, 60, 0,
            "will not be set."},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        qelt::data::DocumentKey held = documentKey(5, user(21, "Stone", "Sam"));
        auto* descriptor = held.mutable_document_key_security_descriptor();
        descriptor->set_active_from(testCase.from);
        descriptor->set_active_to(testCase.to);
        descriptor->set_active_region(testCase.region);
        descriptor->set_session_duration(testCase.seconds);
        // The keys go into the store before the window opens, because the wizards start from the
        // key as the keyring loaded it.
        setDocumentKeys({held});
        openDocumentKeyring(5, "Plans");
        QTreeWidget* keys = tree(documentKeyring());
        keys->setCurrentItem(keys->topLevelItem(0));
        m_server.clearRequests();

        {
            // The block ends this driver's life before the driver of the duration wizard is made,
            // so only one of them is there to answer a dialog.
            ModalDriver driver;
            driver.next()
                .press(QWizard::NextButton)
                .run(
                    [&testCase](QWidget* wizard) {
                        auto* restricted
                            = wizard->findChild<QRadioButton*>(QStringLiteral("restrictedHoursRadioButton"));
                        EXPECT_EQ(restricted->isChecked(), testCase.restrictedHours);
                        EXPECT_EQ(wizard->findChild<QTimeEdit*>(QStringLiteral("fromTimeEdit"))->isVisible(),
                            testCase.restrictedHours);
                        if (testCase.restrictedHours) {
                            EXPECT_EQ(wizard->findChild<QTimeEdit*>(QStringLiteral("fromTimeEdit"))->time(),
                                testCase.pageFrom);
                            EXPECT_EQ(wizard->findChild<QTimeEdit*>(QStringLiteral("toTimeEdit"))->time(),
                                testCase.pageTo);
                            EXPECT_EQ(wizard->findChild<QComboBox*>(QStringLiteral("regionComboBox"))
                                          ->currentText(),
                                QLatin1String(testCase.region));
                        }
                    },
                    QStringLiteral("hours page"))
                .press(QWizard::NextButton)
                .run(
                    [&testCase](QWidget* wizard) {
                        // The whole sentence is compared here, so the hours, the holder, the
                        // object and the region all have to be right. The duration sentence below
                        // is matched by its ending only.
                        EXPECT_EQ(confirmationText(wizard), QLatin1String(testCase.hoursSentence));
                    },
                    QStringLiteral("hours confirmation"))
                .press(QWizard::FinishButton);
            action(documentKeyring(), "SetActiveHours")->trigger();
            talvessa::test::settle();
            ASSERT_TRUE(driver.verify());
        }

        ModalDriver durationDriver;
        durationDriver.next()
            .press(QWizard::NextButton)
            .run(
                [&testCase](QWidget* wizard) {
                    EXPECT_EQ(
                        wizard->findChild<QRadioButton*>(QStringLiteral("restrictedDurationRadioButton"))
                            ->isChecked(),
                        testCase.restrictedDuration);
                    EXPECT_EQ(wizard->findChild<QSpinBox*>(QStringLiteral("durationSpinBox"))->value(),
                        testCase.amount);
                    EXPECT_EQ(
                        wizard->findChild<QComboBox*>(QStringLiteral("durationComboBox"))->currentIndex(),
                        testCase.unit);
                },
                QStringLiteral("duration page"))
            .press(QWizard::NextButton)
            .run(
                [&testCase](QWidget* wizard) {
                    const QString text = confirmationText(wizard);
                    EXPECT_TRUE(text.contains(QLatin1String(testCase.durationSentence)))
                        << text.toStdString();
                },
                QStringLiteral("duration confirmation"))
            .press(QWizard::FinishButton);
        action(documentKeyring(), "SetSessionDuration")->trigger();
        talvessa::test::settle();
        ASSERT_TRUE(durationDriver.verify());

        // The key is as it was.
        ASSERT_EQ(m_store->documentKeys().size(), 1u);
        // Both wizards were finished, not cancelled, so equal values here mean that reading a key
        // into the pages and writing it back loses nothing, in zones such as Asia/Kathmandu too.
        const qelt::data::SecurityDescriptor stored
            = m_store->documentKeys()[0].document_key_security_descriptor();
        EXPECT_EQ(stored.active_from(), testCase.from);
        EXPECT_EQ(stored.active_to(), testCase.to);
        EXPECT_EQ(stored.active_region(), testCase.region);
        EXPECT_EQ(stored.session_duration(), testCase.seconds);
        delete documentKeyring();
    }
}

// Every window the validator reads opens in Set Active Hours as those hours, in whatever form it
// is stored: an end of 24:00:00 or later as 00:00, the midnight that ends the day; short and
// fractional texts; a start before midnight at 00:00. Finished as it opened, the wizard leaves the
// stored texts as they are; changed, it writes the window anew. Hours the validator reads as none
// (unreadable) say so, and cannot be finished as they are.
TEST_F(KeyringFixture, SetActiveHoursShowsEveryStoredWindowAsItIs)
{
    const struct
    {
        const char* name;
        const char* from;
        const char* to;
        QTime pageFrom;
        QTime pageTo;
        const char* sentence;
        const char* newRegion; // chosen on the page, or nullptr to finish as it opened
        // For keys finished as they opened these are the very texts from before, 26:00:00 and 9:00
        // included. Only the case that changes the region has its window written anew, and there
        // the page's 00:00 end must turn back into 24:00:00.
        const char* storedFrom; // after the wizard
        const char* storedTo;
    } cases[] = {
        {"an end at 24:00", "18:00:00", "24:00:00", QTime(18, 0), QTime(0, 0),
            "will be active from 6:00 PM to 12:00 AM", nullptr, "18:00:00", "24:00:00"},
        {"an end at 24:00 in another region", "18:00:00", "24:00:00", QTime(18, 0), QTime(0, 0),
            "will be active from 6:00 PM to 12:00 AM", "Asia/Tokyo", "18:00:00", "24:00:00"},
        {"an end past midnight", "20:00:00", "26:00:00", QTime(20, 0), QTime(0, 0),
            "will be active from 8:00 PM to 12:00 AM", nullptr, "20:00:00", "26:00:00"},
        {"short texts", "9:00", "17:30", QTime(9, 0), QTime(17, 30), "will be active from 9:00 AM to 5:30 PM",
            nullptr, "9:00", "17:30"},
        {"a fraction of a second", "09:00:00.500", "17:00:00", QTime(9, 0, 0, 500), QTime(17, 0),
            "will be active from 9:00 AM to 5:00 PM", nullptr, "09:00:00.500", "17:00:00"},
        {"a start before midnight", "-01:00:00", "06:00:00", QTime(0, 0), QTime(6, 0),
            "will be active from 12:00 AM to 6:00 AM", nullptr, "-01:00:00", "06:00:00"},
        {"unreadable hours", "nine", "17:00:00", QTime(0, 0), QTime(0, 0),
            "cannot be active from 12:00 AM to 12:00 AM", nullptr, "nine", "17:00:00"},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        qelt::data::DocumentKey held = documentKey(5, user(21, "Stone", "Sam"));
        auto* descriptor = held.mutable_document_key_security_descriptor();
        descriptor->set_active_from(testCase.from);
        descriptor->set_active_to(testCase.to);
        descriptor->set_active_region("Europe/Berlin");
        setDocumentKeys({held});
        // The keyring's Hours column reports a time it cannot read.
        const talvessa::test::LogCapture log;
        // The log capture above has to exist already at this point, since the message looked for
        // next is written as the window fills its rows.
        openDocumentKeyring(5, "Plans");
        // Checked in both directions: the unreadable hours must be reported, and odd but readable
        // ones such as 26:00:00, -01:00:00 or 9:00 must not be.
        EXPECT_EQ(log.contains(QStringLiteral("dateTime.is_not_a_date_time()")),
            QLatin1String(testCase.name) == QLatin1String("unreadable hours"));
        QTreeWidget* keys = tree(documentKeyring());
        keys->setCurrentItem(keys->topLevelItem(0));
        // Tells a window from none by the page's times. 18:00 to 00:00 passes because the start is
        // after midnight, 00:00 to 06:00 because the ends differ. Only the unreadable hours, shown
        // as 00:00 twice, fail both tests.
        const bool finishes = QTime(0, 0) < testCase.pageFrom || testCase.pageTo != testCase.pageFrom;
        const QString region = QLatin1String(testCase.newRegion ? testCase.newRegion : "Europe/Berlin");

        ModalDriver driver;
        auto& answer
            = driver.next()
                  .press(QWizard::NextButton)
                  .run(
                      [&testCase](QWidget* wizard) {
                          EXPECT_TRUE(
                              wizard->findChild<QRadioButton*>(QStringLiteral("restrictedHoursRadioButton"))
                                  ->isChecked());
                          // The time is compared to the millisecond, so the start of 09:00:00.500
                          // must reach the page with its half second although the sentence only
                          // says 9:00 AM.
                          EXPECT_EQ(wizard->findChild<QTimeEdit*>(QStringLiteral("fromTimeEdit"))->time(),
                              testCase.pageFrom);
                          EXPECT_EQ(wizard->findChild<QTimeEdit*>(QStringLiteral("toTimeEdit"))->time(),
                              testCase.pageTo);
                          auto* regions = wizard->findChild<QComboBox*>(QStringLiteral("regionComboBox"));
                          EXPECT_EQ(regions->currentText(), QStringLiteral("Europe/Berlin"));
                          if (testCase.newRegion)
                              regions->setCurrentText(QLatin1String(testCase.newRegion));
                      },
                      QStringLiteral("hours page"))
                  .press(QWizard::NextButton)
                  .run(
                      [&testCase, finishes, &region](QWidget* wizard) {
                          const QString text = confirmationText(wizard);
                          EXPECT_TRUE(text.contains(QLatin1String(testCase.sentence))) << text.toStdString();
                          // Only the sentence for a valid window names the region, as the text for
                          // refused hours ends without one.
                          if (finishes) {
                              EXPECT_TRUE(text.contains(region)) << text.toStdString();
                          }
                          EXPECT_EQ(
                              qobject_cast<QWizard*>(wizard)->button(QWizard::FinishButton)->isEnabled(),
                              finishes);
                      },
                      QStringLiteral("confirmation page"));
        // The unreadable hours can only be cancelled. The store is still checked afterwards and
        // must hold "nine" as before.
        answer.press(finishes ? QWizard::FinishButton : QWizard::CancelButton);
        action(documentKeyring(), "SetActiveHours")->trigger();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());

        ASSERT_EQ(m_store->documentKeys().size(), 1u);
        const qelt::data::SecurityDescriptor stored
            = m_store->documentKeys()[0].document_key_security_descriptor();
        EXPECT_EQ(stored.active_from(), testCase.storedFrom);
        EXPECT_EQ(stored.active_to(), testCase.storedTo);
        EXPECT_EQ(stored.active_region(), region.toStdString());
        delete documentKeyring();
    }
}

// Names of holders and objects are text: a name that looks like markup is shown as typed in every
// sentence of the key wizards and in the delete question, never rendered.
TEST_F(KeyringFixture, NamesInTheKeyWizardsAreShownAsTyped)
{
    // The last name is given before the first. The sentences show the holder as first and last
    // name, the list of holders as last name, comma, first name, so both orders appear in the
    // expected texts. The ampersand covers the second character that markup treats specially.
    const qelt::data::User holder = user(26, "<b>Bold</b>", "Ann & Co");
    const QString holderName = QStringLiteral("Ann & Co <b>Bold</b>");
    const QString object = QStringLiteral("'<i>Plans</i>'");
    setDocumentKeys({documentKey(5, holder)});
    openDocumentKeyring(5, "<i>Plans</i>");
    ASSERT_NE(documentKeyring(), nullptr);
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(0));

    // The text of the wizard's current page, as shown; a page without one adds nothing.
    QStringList shown;
    // Plain text is what makes this a test of markup: a name rendered as rich text would lose its
    // tags here, so finding <b> in the result means it was shown as typed.
    auto capture = [&shown](QWidget* wizard) {
        if (auto* text = qobject_cast<QWizard*>(wizard)->currentPage()->findChild<QTextEdit*>())
            shown << text->toPlainText();
    };
    const struct
    {
        const char* action;
        // Zero means that the first page carries the sentence. Creating a key takes eleven
        // presses, ten to the picker and one more to the summary.
        int pagesToSentence; // Next presses from the first page to the last page with a sentence
        QStringList expected; // each in one of the texts shown
    } cases[] = {
        {"SetActiveHours", 2,
            {holderName + QStringLiteral(" will have access to ") + object,
                QStringLiteral("grants ") + holderName + QStringLiteral(" access to ") + object}},
        {"SetSessionDuration", 2,
            {QStringLiteral("grants ") + holderName + QStringLiteral(" access to ") + object}},
        {"SetExpirationDate", 0,
            {QStringLiteral("grants ") + holderName + QStringLiteral(" access to ") + object}},
        {"SetPasscode", 2, {QStringLiteral("grants ") + holderName + QStringLiteral(" access to ") + object}},
        {"SetRevision", 0, {QStringLiteral("created for the user (") + holderName + QStringLiteral(")")}},
        // The holders listed by the summary of a new key.
        {"New", 11, {QStringLiteral("<b>Bold</b>, Ann & Co")}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.action);
        // One list serves all the cases, so it is emptied each time. A sentence left from the case
        // before could otherwise satisfy this one.
        shown.clear();
        ModalDriver driver(10000);
        auto& answer = driver.next().run(capture, QStringLiteral("first page"));
        for (int page = 0; page < testCase.pagesToSentence; ++page) {
            // Only the New case gets as far as a tenth press, which leads to the picker. There a
            // holder must be chosen before the eleventh press can leave the page.
            if (page == 10)
                chooseUsers(answer, {holder}, QStringLiteral("choose the holder"));
            answer.press(QWizard::NextButton);
        }
        // Every wizard is cancelled, so the key and its holder stay the same for the cases that
        // follow and for the delete question at the end.
        answer.run(capture, QStringLiteral("last page")).press(QWizard::CancelButton);
        action(documentKeyring(), testCase.action)->trigger();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
        for (const QString& expected : testCase.expected) {
            EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                [&expected](const QString& text) { return text.contains(expected); }))
                << expected.toStdString() << " in " << shown.join(QStringLiteral(" | ")).toStdString();
        }
    }

    ModalDriver driver;
    driver.next().press(QDialogButtonBox::Cancel);
    action(documentKeyring(), "Delete")->trigger();
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    // The question has to match in full, since contains on a list compares whole entries. An
    // escaped or rendered name would make a different text.
    EXPECT_TRUE(driver.seen().at(0).shownTexts.contains(
        QStringLiteral("Delete document key for ") + holderName + QStringLiteral("?")))
        << driver.seen().at(0).shownTexts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(m_store->documentKeys().size(), 1u);
}

// The picker of a new key offers the members of the owner's groups who hold no key to the object
// yet, and the wizard goes on only once at least one of them is chosen.
TEST_F(KeyringFixture, TheUserPageOffersOnlyUsersWithoutAKeyAndNeedsOne)
{
    // The picker reaches users through the owner's groups, so the owner and the three users are
    // all put into one group, to which the owner also holds a key.
    const int staff = m_store->addGroup("Staff").group_id();
    m_store->addGroupKey(staff, m_owner.user_id());
    m_store->setUserGroup(m_owner.user_id(), staff);
    for (const qelt::data::User& member :
        {user(21, "Stone", "Sam"), user(22, "Baker", "Bea"), user(31, "Alpha", "Al")}) {
        m_store->addUser(member.user_id(), member.user_first_name(), "", member.user_last_name());
        m_store->setUserGroup(member.user_id(), staff);
    }
    const int folder = m_store->addFolder(0, "Projects", std::string(), m_owner.user_id());
    // Sam and Bea hold keys to the folder and Al does not, which leaves Al as the one user the
    // picker should offer.
    setFolderKeys({folderKey(folder, user(21, "Stone", "Sam")), folderKey(folder, user(22, "Baker", "Bea"))});

    const struct
    {
        const char* name;
        bool folder;
        // Next presses from the first page to the picker. The folder wizard has one page less.
        int pagesBeforeUsers;
    } cases[] = {
        {"document", false, 10},
        {"folder", true, 9},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        KeyringView* keyring = nullptr;
        if (testCase.folder) {
            openFolderKeyring(folder, "Projects");
            keyring = folderKeyring();
        } else {
            openDocumentKeyring(5, "Plans");
            keyring = documentKeyring();
        }
        ASSERT_NE(keyring, nullptr);
        // Read before the wizard runs, so that the rows afterwards can be compared as the old ones
        // plus Al, in that order.
        const QStringList holders = keystest::topLevelTexts(tree(keyring));

        ModalDriver driver(10000);
        auto& answer = driver.next();
        for (int page = 0; page < testCase.pagesBeforeUsers; ++page)
            answer.press(QWizard::NextButton);
        answer
            .run(
                [](QWidget* dialog) {
                    ASSERT_TRUE(holdersKnown(dialog));
                    auto* wizard = qobject_cast<QWizard*>(dialog);
                    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
                    // The groups, then their members, are offered once their listings came.
                    talvessa::test::settle();
                    QTest::mouseClick(wizard->currentPage()->findChild<QPushButton*>(
                                          QStringLiteral("includeAllPushButton")),
                        Qt::LeftButton);
                    // Including the groups only asks for their members; the list of users is
                    // filled once the answers have come over the bus.
                    talvessa::test::settle();
                    auto* offered = wizard->currentPage()->findChild<QListWidget*>(
                        QStringLiteral("unselectedUsersListWidget"));
                    QList<int> ids;
                    for (int row = 0; row < offered->count(); ++row)
                        ids << offered->item(row)->data(UserRecordRole).value<qelt::data::User>().user_id();
                    EXPECT_EQ(ids, QList<int>({31}));
                    // Being offered is not enough. Next must stay disabled until the user has been
                    // moved to the chosen side, which the following click does.
                    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
                    QTest::mouseClick(
                        wizard->currentPage()->findChild<QPushButton*>(QStringLiteral("addAllPushButton")),
                        Qt::LeftButton);
                    EXPECT_TRUE(wizard->button(QWizard::NextButton)->isEnabled());
                },
                QStringLiteral("the picker"))
            .press(QWizard::NextButton)
            .press(QWizard::FinishButton);
        action(keyring, "New")->trigger();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
        EXPECT_EQ(keystest::topLevelTexts(tree(keyring)), holders + QStringList {"Alpha, Al"});
        int created = 0;
        // Both loops run in each round and the flag decides which one counts. The document key Al
        // got in the first round is still in the store during the folder round and must not be
        // counted there.
        for (const qelt::data::DocumentKey& key : m_store->documentKeys())
            created += !testCase.folder && key.document_key_user().user_id() == 31 ? 1 : 0;
        for (const qelt::data::FolderKey& key : m_store->folderKeys())
            created += testCase.folder && key.folder_key_user().user_id() == 31 ? 1 : 0;
        EXPECT_EQ(created, 1);
        delete keyring;
    }
}

// A new document key bound to a previous revision cannot grant Update: the permission page shows
// the box unticked and disabled while that revision is chosen, and gives it back, unticked, when
// the owner goes back and chooses the current revision.
TEST_F(KeyringFixture, ANewKeyToAPreviousRevisionCannotGrantUpdate)
{
    setRevisions(5, {"2026-02-20 17:45:00"});
    openDocumentKeyring(5, "Plans");
    // Returns the answer for the revision page. The name is captured by value because the step
    // runs later, when the wizard is open, after this call has long returned.
    auto choose = [](const char* revision) {
        return [revision](QWidget* wizard) {
            clickRadioButton(wizard->findChild<QRadioButton*>(QLatin1String(revision)));
            if (QLatin1String(revision) == QLatin1String("previousRevisionRadioButton")) {
                // The revisions are listed once they came.
                auto* list = wizard->findChild<QListWidget*>(QStringLiteral("revisionHistoryListWidget"));
                ASSERT_TRUE(talvessa::test::waitUntil([list] { return list->count() > 0; }));
                list->setCurrentRow(0);
            }
        };
    };
    auto update = [](QWidget* wizard) {
        return qobject_cast<QWizard*>(wizard)->currentPage()->findChild<QCheckBox*>(
            QStringLiteral("permissionUpdateDocument"));
    };
    // Expects the box unticked on arrival in every visit, then clicks it. The visit under the
    // current revision leaves it ticked, so the last visit also shows that choosing a previous
    // revision again takes the tick away.
    auto expectUpdate = [update](bool enabled) {
        return [update, enabled](QWidget* wizard) {
            QCheckBox* box = update(wizard);
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->isChecked());
            EXPECT_EQ(box->isEnabled(), enabled);
            // A click ticks it only where it may be granted.
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
            EXPECT_EQ(box->isChecked(), enabled);
        };
    };
    ModalDriver driver(10000);
    auto& answer
        = driver.next()
              .press(QWizard::NextButton)
              .run(choose("previousRevisionRadioButton"), QStringLiteral("a previous revision"))
              .press(QWizard::NextButton)
              .run(expectUpdate(false), QStringLiteral("Update withheld"))
              .press(QWizard::BackButton)
              .run(choose("currentRevisionRadioButton"), QStringLiteral("the current revision"))
              .press(QWizard::NextButton)
              .run(expectUpdate(true), QStringLiteral("Update offered and ticked"))
              .press(QWizard::BackButton)
              .run(choose("previousRevisionRadioButton"), QStringLiteral("a previous revision again"))
              .press(QWizard::NextButton)
              .run(expectUpdate(false), QStringLiteral("Update withheld again"));
    // The permission page is two Next presses in, and the picker of a document key ten, so eight
    // pages are left to go from here.
    createKeys(answer, 8, {user(31, "Alpha", "Al")});
    action(documentKeyring(), "New")->trigger();
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    std::vector<qelt::data::DocumentKey> created;
    for (const qelt::data::DocumentKey& key : m_store->documentKeys()) {
        if (key.document_key_user().user_id() == 31)
            created.push_back(key);
    }
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].document_key_document_revision(), "2026-02-20 17:45:00");
    // Update is the bit 1 << 1, value 2, in the permissions. It must be clear in the stored key,
    // not just unticked on the page, because the box had been ticked on the visit in between.
    EXPECT_EQ(created[0].document_key_security_descriptor().permissions() & (1 << 1), 0);
}

// Runs four wizards on one key without touching their property pages, then reads the key from the
// store once. What it holds is the sum of the four saves, so each wizard must leave the values of
// the others alone.
TEST_F(KeyringFixture, WizardsFinishedAtOnceWriteTheirDefaults)
{
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(0));
    const char* const operations[] = {"SetRevision", "SetPasscode", "SetSessionDuration", "SetActiveHours"};
    for (const char* operation : operations) {
        ModalDriver driver;
        finishWizard(driver);
        action(documentKeyring(), operation)->trigger();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify()) << operation;
    }
    // Each wizard saves; a save carries what changed, so the key the server holds has the
    // defaults.
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 4u);
    // The holder is taken from the last request rather than assumed from the selected row, and
    // leads to the key in the store.
    const int holder = updates[3].document_key().document_key_user().user_id();
    qelt::data::DocumentKey stored;
    for (const qelt::data::DocumentKey& key : m_store->documentKeys()) {
        if (key.document_key_document().document_id() == 5 && key.document_key_user().user_id() == holder)
            stored = key;
    }
    EXPECT_EQ(stored.document_key_document_revision(), "9999-12-31 00:00:00");
    const auto& descriptor = stored.document_key_security_descriptor();
    EXPECT_EQ(descriptor.password(), "");
    EXPECT_EQ(descriptor.session_duration(), 0);
    EXPECT_EQ(descriptor.active_from(), "00:00:00");
    EXPECT_EQ(descriptor.active_region(), "");

    // Cancel changes nothing.
    m_server.clearRequests();
    ModalDriver driver;
    driver.next().press(QWizard::CancelButton);
    action(documentKeyring(), "SetExpirationDate")->trigger();
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    // No request of any kind is allowed here, so the wizard must neither save on Cancel nor ask
    // the server for anything when it opens.
    EXPECT_EQ(m_server.requests().size(), 0u);
}

// Picks from the list of previous revisions and checks that the key is bound to the time at which
// the chosen one starts, in the text form the server gave.
TEST_F(KeyringFixture, SetRevisionToAPreviousRevisionStoresItsStart)
{
    setRevisions(5, {"2026-01-10 08:00:00.25", "not a time", "2026-02-20 17:45:00"});
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(1));
    ModalDriver driver;
    finishWizard(driver, [](QWidget* wizard) {
        wizard->findChild<QRadioButton*>(QStringLiteral("previousRevisionRadioButton"))->setChecked(true);
        auto* list = wizard->findChild<QListWidget*>(QStringLiteral("revisionHistoryListWidget"));
        // The revisions come over the bus after the choice is made, so the list is empty at first
        // and selecting a row at once would select nothing.
        ASSERT_TRUE(talvessa::test::waitUntil([list] { return list->count() > 0; }));
        // Three revisions were set but "not a time" cannot be read and gets no row. Row 1 is
        // therefore the revision of 2026-02-20, and rows must not be matched to the server's
        // entries by position alone.
        ASSERT_EQ(list->count(), 2);
        list->setCurrentRow(1);
    });
    action(documentKeyring(), "SetRevision")->trigger();
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].document_key().document_key_document_revision(), "2026-02-20 17:45:00");
}

// The preset is checked by finishing the wizard untouched. What is sent has to be an instant in
// UTC although the page deals in local days.
TEST_F(KeyringFixture, LocalClockSetExpirationDateStoresTheInstantOfLocalMidnight)
{
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(0));
    ModalDriver driver;
    // A key that never expires opens the page on its preset, a year from today.
    // A key without hours: a year from today on the machine's local clock, stored as the instant
    // that day begins there.
    const QDate chosen = keystest::keyToday().addYears(1);
    finishWizard(driver);
    action(documentKeyring(), "SetExpirationDate")->trigger();
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 1u);
    // startOfDay is used rather than 00:00 because a clock change can skip midnight in some zones.
    // The date itself may shift in UTC: where the local clock is one hour ahead, the day begins at
    // 23:00:00 of the day before.
    const QDateTime expected = chosen.startOfDay(Qt::LocalTime).toUTC();
    EXPECT_EQ(updates[0].document_key().document_key_security_descriptor().expiration_date(),
        expected.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
}

// The owner picks a day; the keyring shows that day's midnight in his own time, and the wizard
// opens on that day again, where finishing unchanged sends that day once more.
TEST_F(KeyringFixture, LocalClockKeyringShowsTheExpirationDayAsChosen)
{
    openDocumentKeyring(5, "Plans");
    QTreeWidget* keys = tree(documentKeyring());
    keys->setCurrentItem(keys->topLevelItem(0));
    // Forty days ahead differs from the page's preset of a year, so the day found later can only
    // come from the choice made in the calendar.
    const QDate chosen = keystest::keyToday().addDays(40);
    {
        ModalDriver driver;
        finishWizard(driver, [chosen](QWidget* wizard) {
            auto* select = wizard->findChild<QRadioButton*>(QStringLiteral("selectRadioButton"));
            ASSERT_NE(select, nullptr);
            QTest::mouseClick(select, Qt::LeftButton);
            // The calendar takes the date after the radio button has switched the page from its
            // preset to a chosen day.
            wizard->findChild<QCalendarWidget*>()->setSelectedDate(chosen);
        });
        action(documentKeyring(), "SetExpirationDate")->trigger();
        talvessa::test::settle();
        ASSERT_TRUE(driver.verify());
    }
    ASSERT_EQ(received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey).size(), 1u);

    // The column is found by its heading, so the test does not depend on the order of the columns.
    // If the heading is missing, -1 remains and the assertion below stops the test.
    int expirationColumn = -1;
    for (int column = 0; column < keys->columnCount(); ++column) {
        if (keys->headerItem()->text(column) == QStringLiteral("Expiration"))
            expirationColumn = column;
    }
    ASSERT_GE(expirationColumn, 0);
    keys = tree(documentKeyring());
    // Shown in local time, the stored UTC instant must read as midnight of the chosen day. Shown
    // unconverted it would carry the zone's offset, such as 22:00:00 of the day before at two
    // hours ahead.
    EXPECT_EQ(keys->topLevelItem(0)->text(expirationColumn),
        chosen.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));

    // The first wizard's update has been counted, so it is removed to let the second wizard's be
    // counted alone.
    m_server.clearRequests();
    keys->setCurrentItem(keys->topLevelItem(0));
    ModalDriver driver;
    finishWizard(driver, [chosen](QWidget* wizard) {
        EXPECT_TRUE(wizard->findChild<QRadioButton*>(QStringLiteral("selectRadioButton"))->isChecked());
        // The stored instant can fall on the previous day in UTC. The page has to convert it back
        // before it picks the date, or each pass through the wizard would move the expiration a
        // day earlier in zones ahead of UTC.
        EXPECT_EQ(wizard->findChild<QCalendarWidget*>()->selectedDate(), chosen);
    });
    action(documentKeyring(), "SetExpirationDate")->trigger();
    talvessa::test::settle();
    ASSERT_TRUE(driver.verify());
    const auto updates = received<qelt::data::UpdateDocumentKeyRequest>(common::opcode::UpdateDocumentKey);
    ASSERT_EQ(updates.size(), 1u);
    // Built again from the chosen day and not from the first request, so a drift between the two
    // saves cannot go unnoticed.
    EXPECT_EQ(updates[0].document_key().document_key_security_descriptor().expiration_date(),
        QDateTime(chosen, QTime(0, 0), Qt::LocalTime)
            .toUTC()
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            .toStdString());
}
