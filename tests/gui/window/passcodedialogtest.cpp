// The passcode keypad: digits only, from its buttons or the keyboard, a display that never shows
// them, and the result of Enter.

#include "core/proxy/passcodedialog.h"

#include "gui/shippedtranslation.h"
#include "support/modaldriver.h"

#include <QCoreApplication>
#include <QFontInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using talvessa::test::ModalDriver;

namespace {

// The label a user reads on a key ("2  ABC"), as the driver matches it.
QString key(const char* id)
{
    return QCoreApplication::translate("PasscodeDialog", id).trimmed();
}

// One thing the user does: a key of the keypad pressed, keys typed on the keyboard where the
// focus is, or Escape.
struct Step
{
    enum Kind { Keypad, Keyboard, Escape } kind;
    const char* text; // the keypad key's id, or what is typed ('\r' is Return, '\b' Backspace)
};

Step pad(const char* id)
{
    return {Step::Keypad, id};
}

Step typed(const char* text)
{
    return {Step::Keyboard, text};
}

const Step escape {Step::Escape, nullptr};

struct KeypadCase
{
    const char* name;
    std::vector<Step> steps;
    int result;
    const char* passcode;
};

void PrintTo(const KeypadCase& c, std::ostream* os)
{
    *os << c.name;
}

class PasscodeKeypad : public ::testing::TestWithParam<KeypadCase>
{
protected:
    talvessa::test::ShippedTranslation english;
};

// Types on the keyboard into whatever has the focus in the dialog, as a user's keys go.
void typeOnKeyboard(QWidget* dialog, const char* text)
{
    for (const char* c = text; *c; ++c) {
        QWidget* focus = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        if (*c == '\r')
            QTest::keyClick(focus, Qt::Key_Return);
        else if (*c == '\b')
            QTest::keyClick(focus, Qt::Key_Backspace);
        else
            QTest::keyClick(focus, *c);
    }
}

TEST_P(PasscodeKeypad, EnterEndsWithTheDigitsTyped)
{
    const KeypadCase& c = GetParam();
    ModalDriver driver;
    auto& answer = driver.next();
    for (const Step& step : c.steps) {
        switch (step.kind) {
        case Step::Keypad:
            answer.press(key(step.text));
            break;
        case Step::Keyboard: {
            const char* text = step.text;
            answer.run([text](QWidget* dialog) { typeOnKeyboard(dialog, text); },
                QStringLiteral("type %1").arg(QString::fromLatin1(text).toHtmlEscaped()));
            break;
        }
        case Step::Escape:
            answer.run(
                [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, QStringLiteral("Escape"));
            break;
        }
    }
    PasscodeDialog dialog;
    EXPECT_EQ(dialog.exec(), c.result);
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(dialog.getPasscode(), QString::fromUtf8(c.passcode));
}

const KeypadCase keypadCases[] = {
    {"OneTwoThree", {pad("P01BL"), pad("P02BL"), pad("P03BL"), pad("P10BL")}, 1, "123"},
    {"AllDigits",
        {pad("P01BL"), pad("P02BL"), pad("P03BL"), pad("P04BL"), pad("P05BL"), pad("P06BL"), pad("P07BL"),
            pad("P08BL"), pad("P09BL"), pad("P11BL"), pad("P10BL")},
        1, "1234567890"},
    {"DeleteTheLastDigit", {pad("P04BL"), pad("P05BL"), pad("P12BL"), pad("P06BL"), pad("P10BL")}, 1, "46"},
    {"DeleteOnEmptyStaysEmpty", {pad("P12BL"), pad("P10BL")}, 0, ""},
    {"EnterOnEmpty", {pad("P10BL")}, 0, ""},
    {"DeletedBackToEmpty", {pad("P07BL"), pad("P12BL"), pad("P10BL")}, 0, ""},
    {"Escape", {pad("P01BL"), escape}, 0, ""},
    // The keyboard does what the keypad does, and takes nothing but digits.
    {"TypedDigitsAndReturn", {typed("2468\r")}, 1, "2468"},
    {"TypedDigitsAndTheEnterKey", {typed("1357"), pad("P10BL")}, 1, "1357"},
    {"KeypadThenKeyboard", {pad("P09BL"), typed("87\r")}, 1, "987"},
    {"KeyboardThenKeypad", {typed("12"), pad("P03BL"), typed("4"), pad("P10BL")}, 1, "1234"},
    {"BackspaceDeletesTheLastDigit", {typed("45\b6\r")}, 1, "46"},
    {"LettersAndSignsAreRefused", {typed("a1 b-2.\r")}, 1, "12"},
    {"ReturnOnEmpty", {typed("\r")}, 0, ""},
    {"TypedThenEscape", {typed("55"), escape}, 0, ""},
};

INSTANTIATE_TEST_SUITE_P(PasscodeDialog, PasscodeKeypad, ::testing::ValuesIn(keypadCases),
    [](const ::testing::TestParamInfo<KeypadCase>& info) { return info.param.name; });

TEST(PasscodeDialog, KeypadLayoutLabelsAndFont)
{
    talvessa::test::ShippedTranslation english;
    PasscodeDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QCoreApplication::translate("PasscodeDialog", "PasscodeDialog"));
    auto* grid = dialog.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);

    struct Key
    {
        const char* id;
        int row;
        int column;
    };
    const Key keys[] = {
        {"P01BL", 0, 0},
        {"P02BL", 0, 1},
        {"P03BL", 0, 2},
        {"P04BL", 1, 0},
        {"P05BL", 1, 1},
        {"P06BL", 1, 2},
        {"P07BL", 2, 0},
        {"P08BL", 2, 1},
        {"P09BL", 2, 2},
        {"P10BL", 3, 0},
        {"P11BL", 3, 1},
        {"P12BL", 3, 2},
    };
    for (const Key& k : keys) {
        SCOPED_TRACE(k.id);
        auto* button = qobject_cast<QPushButton*>(grid->itemAtPosition(k.row, k.column)->widget());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QCoreApplication::translate("PasscodeDialog", k.id));
        // Of fixed pitch, so the blanks line the letters up, in the user's size.
        EXPECT_TRUE(QFontInfo(button->font()).fixedPitch());
        EXPECT_EQ(button->font().pointSizeF(), dialog.font().pointSizeF());
        EXPECT_EQ(button->font().weight(), QFont::Normal);
        EXPECT_FALSE(button->font().italic());
    }
    // The pad asks for a key's passcode: it sets none.
    EXPECT_EQ(dialog.windowTitle(), "Enter Passcode");
    EXPECT_EQ(qobject_cast<QPushButton*>(grid->itemAtPosition(3, 0)->widget())->text(), "Enter ");
    EXPECT_EQ(qobject_cast<QPushButton*>(grid->itemAtPosition(3, 1)->widget())->text(), "0     ");
}

TEST(PasscodeDialog, DisplayIsMaskedAndHasTheKeyboard)
{
    PasscodeDialog dialog;
    auto* display = dialog.findChild<QLineEdit*>();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->echoMode(), QLineEdit::Password);
    EXPECT_EQ(display->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    dialog.show();
    // The keyboard is with the display from the start, and stays there when a key is clicked.
    EXPECT_EQ(dialog.focusWidget(), display);
    auto* grid = dialog.findChild<QGridLayout*>();
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(grid->itemAtPosition(0, 0)->widget(), Qt::LeftButton); // "1"
    EXPECT_EQ(dialog.focusWidget(), display);
    QTest::keyClicks(display, "45x6");
    dialog.enterPasscodeDigit('7');
    EXPECT_EQ(display->text(), "14567");
    EXPECT_EQ(display->displayText().size(), 5);
    EXPECT_FALSE(display->displayText().contains(QLatin1Char('4')));
    dialog.hide();
}

TEST(PasscodeDialog, SetPasscodeTrims)
{
    PasscodeDialog dialog;
    dialog.setPasscode(QStringLiteral("  2468 \n"));
    EXPECT_EQ(dialog.getPasscode(), "2468");
}

} // namespace
