// On a small screen with a 15 point font, a dialog or wizard page whose contents scroll keeps the
// keyboard's focus on the control the user chose, in sight: a choice that makes the page scroll
// leaves the focus on it and Tab goes on to the next field, and a mnemonic or an arrow key in a
// group of choices scrolls the control it reaches into view. Real key events, sent where the
// window system sends them.

#include "everyplace.h"

#include "support/lookscope.h"
#include "support/waituntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QRadioButton>
#include <QScrollArea>
#include <QTest>
#include <QWindow>
#include <QWizard>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace talvessa::test {

namespace {

QFont largeUserFont()
{
    QFont large = QApplication::font();
    large.setPointSizeF(15);
    return large;
}

// A key as the window system sends it: to the modal dialog, which hands it to its focus.
void sendKey(QKeyCombination key)
{
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_TRUE(modal && modal->windowHandle()) << "no dialog takes the key";
    QTest::keyClick(modal->windowHandle(), key.key(), key.keyboardModifiers());
    waitForPostedEvents();
}

// Where the focused control is not in sight in a scroll area around it: its start (its mark and
// the start of its text) must be in view, and its whole height where the area is as tall.
QStringList outOfSight(const QWidget* focused, const QWidget* window)
{
    QStringList faults;
    for (const QWidget* up = focused->parentWidget(); up && up != window; up = up->parentWidget()) {
        const auto* area = qobject_cast<const QScrollArea*>(up);
        if (!area || !area->widget())
            continue;
        const QRect shown = area->viewport()->rect();
        const QRect at(focused->mapTo(area->viewport(), QPoint(0, 0)), focused->size());
        if (!shown.contains(at.topLeft()) || (at.height() <= shown.height() && at.bottom() > shown.bottom()))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 is outside the %6x%7 in view")
                          .arg(described(focused))
                          .arg(at.x())
                          .arg(at.y())
                          .arg(at.width())
                          .arg(at.height())
                          .arg(shown.width())
                          .arg(shown.height());
    }
    return faults;
}

struct FocusCase
{
    const char* name;
    // The place of the table of every place.
    const char* place;
    // On a wizard, the page holding this control takes the keys; none for a dialog.
    const char* onPageWith;
    QList<QKeyCombination> keys;
    // The control that has the focus after the keys (as the page opens, when there are none): by
    // object name, or any radio button when empty.
    const char* focused;
    // Then Tab: the control it goes to (none: not pressed).
    const char* afterTab;
};

const FocusCase FocusCases[] = {
    {"RadioButtonsByArrowsInTheEditorsOptions", "EditorOptionsDialog", nullptr,
        {Qt::ALT | Qt::Key_H, QKeyCombination(Qt::Key_Down), QKeyCombination(Qt::Key_Down),
            QKeyCombination(Qt::Key_Down)},
        "", nullptr},
    {"RestrictedHoursChosenByItsMnemonic", "SetActiveHoursWizard", "restrictedHoursRadioButton",
        {Qt::ALT | Qt::Key_R}, "restrictedHoursRadioButton", "fromTimeEdit"},
    // As it opens after the hours, before a key: its first field.
    {"FirstFieldOfTheExpirationPage", "NewDocumentKeyWizard", "expirationDateCalendar", {},
        "oneWeekRadioButton", nullptr},
};

void PrintTo(const FocusCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

class FocusInSight : private FontScope, public PlaceFixture, public ::testing::WithParamInterface<FocusCase>
{
protected:
    FocusInSight()
        : FontScope(largeUserFont())
    { }
};

TEST_P(FocusInSight, TheControlChosenByKeysHasTheFocusInSight)
{
    const FocusCase& testCase = GetParam();
    const std::vector<Place> places = everyPlace();
    const auto place = std::find_if(
        places.cbegin(), places.cend(), [&](const Place& each) { return each.name == testCase.place; });
    ASSERT_NE(place, places.cend());
    bool pressed = false;
    visit(*this, *place, [&](QWidget* shown, const QString& at) {
        if (pressed || isAfterChoice(at))
            return;
        if (testCase.onPageWith) {
            auto* wizard = qobject_cast<QWizard*>(shown);
            if (!wizard || !wizard->currentPage()
                || !wizard->currentPage()->findChild<QWidget*>(QLatin1String(testCase.onPageWith)))
                return;
        }
        pressed = true;
        // The dialog places and fits itself in the turns after it is shown.
        waitForPostedEvents();
        for (const QKeyCombination key : testCase.keys)
            sendKey(key);
        // A mnemonic presses its button for a moment, then clicks it.
        ASSERT_TRUE(waitUntil([shown] {
            const QList<QAbstractButton*> buttons = shown->findChildren<QAbstractButton*>();
            return std::none_of(buttons.cbegin(), buttons.cend(),
                [](const QAbstractButton* button) { return button->isDown(); });
        })) << "a button stays down";
        waitForPostedEvents();
        const QWidget* focused = shown->focusWidget();
        ASSERT_TRUE(focused) << "nothing has the focus";
        if (*testCase.focused) {
            EXPECT_EQ(focused->objectName(), QLatin1String(testCase.focused))
                << described(focused).toStdString();
        } else {
            EXPECT_TRUE(qobject_cast<const QRadioButton*>(focused)) << described(focused).toStdString();
        }
        // The chosen control is the one the keys reached.
        if (const auto* button = qobject_cast<const QAbstractButton*>(focused);
            !testCase.keys.isEmpty() && button && button->isCheckable()) {
            EXPECT_TRUE(button->isChecked()) << described(focused).toStdString();
        }
        const QStringList faults = outOfSight(focused, shown);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
        if (testCase.afterTab) {
            sendKey(QKeyCombination(Qt::Key_Tab));
            ASSERT_TRUE(shown->focusWidget()) << "nothing has the focus after Tab";
            EXPECT_EQ(shown->focusWidget()->objectName(), QLatin1String(testCase.afterTab))
                << described(shown->focusWidget()).toStdString();
        }
    });
    EXPECT_TRUE(pressed) << "the keys found no place to go";
}

INSTANTIATE_TEST_SUITE_P(OnASmallScreen, FocusInSight, ::testing::ValuesIn(FocusCases),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace talvessa::test
