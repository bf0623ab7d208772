// The text viewer behind the About box.

#include "gui/window/textdialog.h"

#include "support/modaldriver.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTextEdit>

#include <gtest/gtest.h>

using talvessa::test::ModalDriver;

namespace {

// Builds the viewer once and checks its contents before it is shown, then runs it modally and has
// a scripted press of Ok end it.
TEST(TextDialog, ShowsMarkupLiterallyAndClosesWithOk)
{
    // Read as HTML, this text would lose its tags and its line break, and toPlainText() would no
    // longer equal it.
    const QString text = QStringLiteral("<b>Licence</b>\nSecond line & more");
    TextDialog dialog(nullptr, QStringLiteral("About"), QStringLiteral("<p>Heading</p>"), text);

    auto* edit = dialog.findChild<QTextEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->toPlainText(), text);
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), "<p>Heading</p>");
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.minimumSize(), QSize(640, 480));

    ModalDriver driver;
    // The press is arranged before exec(), which does not return until the dialog is closed.
    driver.next().press(QDialogButtonBox::Ok);
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), QStringList {"About"});
}

} // namespace
