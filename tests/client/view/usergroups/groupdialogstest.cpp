// The create-group and edit-group dialogs: what they show and the trimmed texts they give back
// however they end.

#include "client/view/usergroups/creategroupdialog.h"
#include "client/view/usergroups/editgroupdialog.h"
#include "gui/window/accessibility.h"

#include "support/modaldriver.h"
#include "support/settle.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMargins>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using talvessa::test::ModalAnswer;
using talvessa::test::ModalDriver;

namespace {

// Finds a descendant by object name and type, or gives null when no widget matches both, so a
// renamed widget shows up here as a null pointer.
template <class Widget> Widget* child(const QWidget* dialog, const char* name)
{
    return dialog->findChild<Widget*>(QLatin1String(name));
}

// Goes from a field to its caption through the buddy link, not through position or object name. A
// label that merely stands beside the field is not found, and null means that no label has the
// field as its buddy.
QLabel* buddyLabel(const QWidget* dialog, const QWidget* field)
{
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->buddy() == field)
            return label;
    }
    return nullptr;
}

// One way to end a dialog: answer adds the closing step to the scripted answer, and result is what
// exec() must then return.
struct Ending
{
    const char* name;
    std::function<void(ModalAnswer&)> answer;
    int result;
};

// Texts typed into the two fields and the texts expected back. Here name labels the case in the
// trace, while name_ is the expected group name.
struct TextCase
{
    const char* name;
    QString typedName;
    QString typedDescription;
    QString name_;
    QString description;
};

const Ending Endings[] = {
    {"Ok", [](ModalAnswer& a) { a.press(QStringLiteral("OK")); }, QDialog::Accepted},
    {"Cancel", [](ModalAnswer& a) { a.press(QStringLiteral("Cancel")); }, QDialog::Rejected},
    // Escape and the window frame's close button both reject the dialog.
    {"Closed", [](ModalAnswer& a) { a.reject(); }, QDialog::Rejected},
};

// Only blanks at the ends may go: "  read  together  " comes back as "read  together", with the
// two inner spaces kept. A name of three spaces comes back empty.
const TextCase TextCases[] = {
    {"Plain", "Friends", "People I trust", "Friends", "People I trust"},
    {"OuterBlanksDropped", "  Book club \t", "  read  together  ", "Book club", "read  together"},
    {"BlankNameIsEmpty", "   ", "", "", ""},
    {"Empty", "", "", "", ""},
};

} // namespace

TEST(CreateGroupDialog, ShowsTwoLabelledEditsBetweenOkAndCancel)
{
    CreateGroupDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Create Group"));
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_EQ(dialog.minimumWidth(), 300);

    auto* name = child<QLineEdit>(&dialog, "groupNameLineEdit");
    auto* description = child<QLineEdit>(&dialog, "groupDescriptionLineEdit");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(name->text().isEmpty());
    EXPECT_TRUE(description->text().isEmpty());
    // Comparing with a fresh QLineEdit shows that the dialog sets no length limit of its own. With
    // no validator either, the field takes blank and overlong names as typed.
    EXPECT_EQ(name->maxLength(), QLineEdit().maxLength());
    EXPECT_EQ(name->validator(), nullptr);
    // Both labels are asserted first because the checks below dereference them.
    ASSERT_NE(buddyLabel(&dialog, name), nullptr);
    ASSERT_NE(buddyLabel(&dialog, description), nullptr);
    EXPECT_EQ(
        accessibility::withoutMnemonic(buddyLabel(&dialog, name)->text()), QStringLiteral("Group name:"));
    EXPECT_EQ(accessibility::withoutMnemonic(buddyLabel(&dialog, description)->text()),
        QStringLiteral("Group description:"));
    EXPECT_EQ(accessibility::withoutMnemonic(child<QPushButton>(&dialog, "okPushButton")->text()),
        QStringLiteral("OK"));
    EXPECT_EQ(accessibility::withoutMnemonic(child<QPushButton>(&dialog, "cancelPushButton")->text()),
        QStringLiteral("Cancel"));

    // QLabel derives from QFrame, so this list holds the captions as well as the separator. The
    // line is therefore picked out by its shape, shadow and minimum height.
    const QList<QFrame*> lines = dialog.findChildren<QFrame*>();
    const bool hasSeparator = std::any_of(lines.begin(), lines.end(), [](const QFrame* frame) {
        return frame->frameShape() == QFrame::HLine && frame->frameShadow() == QFrame::Raised
            && frame->minimumHeight() == 10;
    });
    EXPECT_TRUE(hasSeparator);
}

TEST(EditGroupDialog, HasItsOwnTitleAndShowsTheGivenTexts)
{
    EditGroupDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Group"));
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_NE(dialog.windowIcon().cacheKey(), CreateGroupDialog().windowIcon().cacheKey());
    // The outer blanks show where trimming happens: the setter puts " Friends " into the field
    // unchanged, and only the getter cuts it to "Friends".
    dialog.setGroupName(QStringLiteral(" Friends "));
    dialog.setGroupDescription(QStringLiteral("People I trust"));
    EXPECT_EQ(child<QLineEdit>(&dialog, "groupNameLineEdit")->text(), QStringLiteral(" Friends "));
    EXPECT_EQ(
        child<QLineEdit>(&dialog, "groupDescriptionLineEdit")->text(), QStringLiteral("People I trust"));
    EXPECT_EQ(dialog.getGroupName(), QStringLiteral("Friends"));
}

// Shown at its opening size, each dialog's fields hold a name of a few words in full.
TEST(GroupDialogs, FieldsHoldAGroupNameOfAFewWordsInFull)
{
    const QString name = QStringLiteral("Budget Review Team for the Year");
    CreateGroupDialog create;
    EditGroupDialog edit;
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (QDialog* dialog : {static_cast<QDialog*>(&create), static_cast<QDialog*>(&edit)}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        // The layout gives the fields their real widths only once the dialog is shown and its
        // events are processed; measured earlier, the widths would mean nothing.
        dialog->show();
        QCoreApplication::processEvents();
        for (const char* field : {"groupNameLineEdit", "groupDescriptionLineEdit"}) {
            SCOPED_TRACE(field);
            auto* edit = child<QLineEdit>(dialog, field);
            edit->setText(name);
            // The room for text is the field's width less its margins and 8 pixels. Without
            // margins, a field 300 pixels wide leaves 292, and the name drawn in the field's own
            // font must not be wider.
            const QMargins margins = edit->textMargins() + edit->contentsMargins();
            // The frame and the cursor take a few pixels more.
            EXPECT_GE(edit->width() - margins.left() - margins.right() - 8,
                QFontMetrics(edit->font()).horizontalAdvance(name));
        }
        dialog->hide();
    }
}

// Whatever the user types and however the dialog ends, both dialogs give the typed texts back
// trimmed; the caller tells Ok from the rest by the result.
TEST(GroupDialogs, GiveTheTypedTextsTrimmedHoweverTheyEnd)
{
    // Three endings, four texts and two dialogs make 24 runs, each with a fresh dialog so that no
    // text is carried over from the run before.
    for (const Ending& ending : Endings) {
        for (const TextCase& text : TextCases) {
            for (const bool edit : {false, true}) {
                SCOPED_TRACE(std::string(ending.name) + "/" + text.name + (edit ? "/edit" : "/create"));
                // EditGroupDialog derives from CreateGroupDialog, so one pointer type serves both.
                // Deleting through the base is sound because QObject's destructor is virtual.
                std::unique_ptr<CreateGroupDialog> dialog
                    = edit ? std::make_unique<EditGroupDialog>() : std::make_unique<CreateGroupDialog>();
                if (edit) {
                    // The old texts must be replaced by the typed ones. In the Empty case this
                    // shows that clearing a field gives an empty text and not the old one.
                    static_cast<EditGroupDialog*>(dialog.get())->setGroupName(QStringLiteral("Old name"));
                    static_cast<EditGroupDialog*>(dialog.get())->setGroupDescription(QStringLiteral("Old"));
                }
                // The answer is scripted before exec(), which does not return until the dialog has
                // ended.
                ModalDriver driver;
                ModalAnswer& answer
                    = driver.next()
                          .fill(QStringLiteral("groupNameLineEdit"), text.typedName)
                          .fill(QStringLiteral("groupDescriptionLineEdit"), text.typedDescription);
                // The ending comes after both fills, since the fields have to be filled while the
                // dialog is still open.
                ending.answer(answer);
                EXPECT_EQ(dialog->exec(), ending.result);
                EXPECT_TRUE(driver.verify());
                // The getters are read after the dialog has closed, and the same texts are
                // expected after Cancel as after OK.
                EXPECT_EQ(dialog->getGroupName(), text.name_);
                EXPECT_EQ(dialog->getGroupDescription(), text.description);
            }
        }
    }
}
