// Every wizard of the client walked by the keyboard: on each page the entry is made (the passcode
// typed twice and a search date typed, each ended by Return, as a keyboard user types them), then
// Return is pressed where the focus is, as a real key event. Return on a page whose entry is complete goes to
// the next page, never back, and on the last page it finishes the wizard.

#include "everyplace.h"

#include "client/view/documents/restoredocumentselectdocumentwizardpage.h"
#include "client/view/keys/pages/selectpasscodewizardpage.h"

#include "support/modaldriver.h"
#include "support/settle.h"
#include "support/waituntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <QWizard>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace talvessa::test {

namespace {

// The wizards among the places, each reached as the user reaches it.
std::vector<Place> everyWizard()
{
    static const char* const wizards[] = {"ResetPasswordWizard", "RestoreDocumentWizard",
        "NewDocumentKeyWizard", "SetRevisionWizard", "SetActiveHoursWizard", "SetSessionDurationWizard",
        "SetExpirationDateWizard", "SetPasscodeWizard", "NewFolderKeyWizard"};
    std::vector<Place> found;
    for (const Place& place : everyPlace()) {
        if (std::find(std::begin(wizards), std::end(wizards), place.name) != std::end(wizards))
            found.push_back(place);
    }
    return found;
}

// A key pressed as the window system sends it: to the dialog's window, which hands it to the
// widget that has the focus.
void press(QWidget* dialog, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(dialog->windowHandle(), key, modifiers);
    waitForPostedEvents();
}

void type(QWidget* dialog, const char* digits)
{
    for (const char* c = digits; *c; ++c)
        QTest::keyClick(dialog->windowHandle(), *c);
    waitForPostedEvents();
}

QString focusName()
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus)
        return QStringLiteral("nothing");
    const auto* button = qobject_cast<const QAbstractButton*>(focus);
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromLatin1(focus->metaObject()->className()),
            button ? button->text() : focus->objectName());
}

// The passcode chosen by the arrow keys from the first choice, then typed twice, each entry ended
// by Return, which stays on the page.
void typePasscodeTwice(QWizard* wizard, QWizardPage* page)
{
    auto* none = page->findChild<QRadioButton*>(QStringLiteral("noPasscodeRadioButton"));
    ASSERT_NE(none, nullptr);
    none->setFocus(Qt::TabFocusReason);
    waitForPostedEvents();
    press(wizard, Qt::Key_Down);
    const int id = wizard->currentId();
    for (int entry = 0; entry < 2; ++entry) {
        type(wizard, "4711");
        press(wizard, Qt::Key_Return);
        // The page checks each entry once its state machine has taken the key.
        ASSERT_TRUE(waitUntil([page] {
            return !page->findChild<QWidget*>(QStringLiteral("promptLabel"))
                        ->property("text")
                        .toString()
                        .startsWith(QLatin1String("Validating"));
        }));
        waitForPostedEvents();
        ASSERT_EQ(wizard->currentId(), id) << "Return in the passcode left the page";
    }
    EXPECT_TRUE(wizard->field(QStringLiteral("passcodeIsValid")).toBool());
}

// The restore wizard's search from a day before the deleted document's deletion, typed into the
// first date and ended by Return, which searches and stays on the page until a document is chosen.
void typeSearchStart(QWizard* wizard, QWizardPage* page)
{
    auto* from = page->findChild<QDateTimeEdit*>(QStringLiteral("fromDateTimeEdit"));
    ASSERT_NE(from, nullptr);
    from->setFocus(Qt::TabFocusReason);
    waitForPostedEvents();
    // Tab selects the year, and each full section moves on to the next.
    type(wizard, "20250101");
    press(wizard, Qt::Key_Return);
    EXPECT_EQ(from->date(), QDate(2025, 1, 1));
}

// Goes through the wizard by Return alone, page by page, the entry of each made first, until
// Return on the last page finished it; the first fault found ends the walk. What the keyboard
// does not type here the place's own fill does, as the walk of every place does it.
void walkPages(PlaceFixture& fixture, QWizard* wizard, const Place& place, QStringList& faults)
{
    const QPointer<QWizard> guard(wizard);
    for (int pages = 0; pages < 20; ++pages) {
        wizard->activateWindow();
        QApplication::setActiveWindow(wizard);
        EXPECT_TRUE(QTest::qWaitForWindowActive(wizard, 5000));
        waitForPostedEvents();
        QWizardPage* page = wizard->currentPage();
        const QString at = QStringLiteral("page %1 (%2)")
                               .arg(wizard->currentId())
                               .arg(page ? QString::fromLatin1(page->metaObject()->className()) : QString());
        if (auto* passcode = qobject_cast<SelectPasscodeWizardPage*>(page))
            typePasscodeTwice(wizard, passcode);
        if (qobject_cast<RestoreDocumentSelectDocumentWizardPage*>(page))
            typeSearchStart(wizard, page);
        const bool last = wizard->nextId() == -1;
        const QAbstractButton* forward = wizard->button(last ? QWizard::FinishButton : QWizard::NextButton);
        // The entry is made once what the page lists has come from the server.
        settle();
        if (place.fill)
            place.fill(fixture, wizard);
        settle();
        waitForPostedEvents();
        const int before = wizard->currentId();
        const QString focus = focusName()
            + (forward->isEnabled() ? QString() : QStringLiteral(", %1 disabled").arg(forward->text()));
        press(wizard, Qt::Key_Return);
        // A page that asks the server first goes on once its answer came.
        waitUntil([&] { return !guard || !guard->isVisible() || guard->currentId() != before; });
        waitForPostedEvents();
        if (!guard || !guard->isVisible()) {
            if (!last)
                faults << at + QStringLiteral(": Return on %1 ended the wizard").arg(focus);
            else if (guard && guard->result() != QDialog::Accepted)
                faults << at + QStringLiteral(": Return on %1 did not finish the wizard").arg(focus);
            return;
        }
        const int after = wizard->currentId();
        if (last) {
            faults << at + QStringLiteral(": Return on %1 did not finish the wizard").arg(focus);
            return;
        }
        if (after == before) {
            faults << at + QStringLiteral(": Return on %1 stayed on the page").arg(focus);
            return;
        }
        if (!wizard->visitedIds().contains(before) || wizard->visitedIds().last() != after) {
            faults << at + QStringLiteral(": Return on %1 went back to page %2").arg(focus).arg(after);
            return;
        }
    }
    faults << QStringLiteral("the wizard has no end");
}

// The walk, and a wizard left open by a fault closed without a word.
void walkByReturn(PlaceFixture& fixture, QWizard* wizard, const Place& place, QStringList& faults)
{
    const QPointer<QWizard> guard(wizard);
    walkPages(fixture, wizard, place, faults);
    if (!faults.isEmpty() && guard && guard->isVisible())
        guard->reject();
}

class EveryWizard : public PlaceFixture, public ::testing::WithParamInterface<Place>
{
};

TEST_P(EveryWizard, ReturnOnACompletePageGoesToTheNextAndFinishesOnTheLast)
{
    const Place& place = GetParam();
    QWidget* window = place.window(*this);
    ASSERT_TRUE(window) << "the window did not open";
    activate(window);
    waitForPostedEvents();
    ModalDriver driver(20000);
    QStringList faults;
    bool seen = false;
    driver.next().run(
        [&](QWidget* dialog) {
            auto* wizard = qobject_cast<QWizard*>(dialog);
            ASSERT_NE(wizard, nullptr);
            seen = true;
            walkByReturn(*this, wizard, place, faults);
        },
        QStringLiteral("walk by Return"));
    place.dialog(*this, window);
    EXPECT_TRUE(driver.waitForAnswers());
    EXPECT_TRUE(seen) << "no wizard opened";
    EXPECT_TRUE(driver.verify());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWizardByKeyboard, EveryWizard, ::testing::ValuesIn(everyWizard()),
    [](const ::testing::TestParamInfo<Place>& info) { return info.param.name; });

} // namespace

} // namespace talvessa::test
