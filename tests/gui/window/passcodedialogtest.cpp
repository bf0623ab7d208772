// The passcode keypad: digits only from its buttons, a display that never shows them, and the
// result of Enter.

#include "core/proxy/passcodedialog.h"

#include "gui/shippedtranslation.h"
#include "support/modaldriver.h"

#include <QCoreApplication>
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

struct KeypadCase
{
    const char* name;
    std::vector<const char*> keys; // pressed in order; nullptr stands for Escape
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

TEST_P(PasscodeKeypad, EnterEndsWithTheDigitsTyped)
{
    const KeypadCase& c = GetParam();
    ModalDriver driver;
    auto& answer = driver.next();
    for (const char* id : c.keys) {
        if (id)
            answer.press(key(id));
        else
            answer.run(
                [](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); }, QStringLiteral("Escape"));
    }
    PasscodeDialog dialog;
    EXPECT_EQ(dialog.exec(), c.result);
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(dialog.getPasscode(), QString::fromUtf8(c.passcode));
}

const KeypadCase keypadCases[] = {
    {"OneTwoThree", {"P01BL", "P02BL", "P03BL", "P10BL"}, 1, "123"},
    {"AllDigits",
        {"P01BL", "P02BL", "P03BL", "P04BL", "P05BL", "P06BL", "P07BL", "P08BL", "P09BL", "P11BL", "P10BL"},
        1, "1234567890"},
    {"DeleteTheLastDigit", {"P04BL", "P05BL", "P12BL", "P06BL", "P10BL"}, 1, "46"},
    {"DeleteOnEmptyStaysEmpty", {"P12BL", "P10BL"}, 0, ""},
    {"EnterOnEmpty", {"P10BL"}, 0, ""},
    {"DeletedBackToEmpty", {"P07BL", "P12BL", "P10BL"}, 0, ""},
    {"Escape", {"P01BL", nullptr}, 0, ""},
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
        EXPECT_EQ(button->font().family(), "Courier");
        EXPECT_EQ(button->font().pointSize(), 12);
        EXPECT_EQ(button->font().weight(), QFont::Normal);
        EXPECT_FALSE(button->font().italic());
    }
    EXPECT_EQ(dialog.windowTitle(), "Set Passcode");
    EXPECT_EQ(qobject_cast<QPushButton*>(grid->itemAtPosition(3, 0)->widget())->text(), "Enter ");
    EXPECT_EQ(qobject_cast<QPushButton*>(grid->itemAtPosition(3, 1)->widget())->text(), "0     ");
}

TEST(PasscodeDialog, DisplayIsMaskedAndTakesNoTyping)
{
    PasscodeDialog dialog;
    auto* display = dialog.findChild<QLineEdit*>();
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(display->isReadOnly());
    EXPECT_EQ(display->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(display->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);

    dialog.show();
    QTest::keyClicks(&dialog, "123");
    QTest::keyClicks(display, "456");
    EXPECT_EQ(display->text(), "");

    dialog.enterPasscodeDigit('7');
    EXPECT_EQ(display->text(), "7");
    EXPECT_NE(display->displayText(), "7");
    dialog.hide();
}

TEST(PasscodeDialog, SetPasscodeTrims)
{
    PasscodeDialog dialog;
    dialog.setPasscode(QStringLiteral("  2468 \n"));
    EXPECT_EQ(dialog.getPasscode(), "2468");
}

} // namespace
