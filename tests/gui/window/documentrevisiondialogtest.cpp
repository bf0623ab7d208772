// The revision viewer: its title in the machine's local time, a fallback for a time that does
// not parse, and content that cannot be edited, selected or copied.

#include "gui/window/documentrevisiondialog.h"

#include "gui/shippedtranslation.h"
#include "support/logcapture.h"
#include "support/modaldriver.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using talvessa::test::LogCapture;
using talvessa::test::ModalDriver;

namespace {

// The markup matters to the checks: they compare toPlainText(), which yields "First draft of the
// plan." only if the text was taken as HTML and not shown with its tags.
const char* const Body = "<p>First <b>draft</b> of the plan.</p>";

// Runs in a zone one hour ahead of UTC.
TEST(DocumentRevisionDialogLocalClockPlusOne, TitleShowsTheRevisionInLocalTime)
{
    talvessa::test::ShippedTranslation english;
    // The revision is read as UTC, so 12:00:00 becomes 13:00:00 here. On a machine set to UTC a
    // title with the stored time unconverted would look right; the one-hour offset tells the two
    // apart.
    DocumentRevisionDialog dialog(
        QStringLiteral("Plan"), QStringLiteral("2024-03-01 12:00:00"), QString::fromUtf8(Body));
    EXPECT_EQ(dialog.windowTitle(), "Document 'Plan' (revision 2024-03-01 13:00:00)");
}

TEST(DocumentRevisionDialog, TitleNamesTheDocumentAndTheLocalTime)
{
    talvessa::test::ShippedTranslation english;
    struct Case
    {
        const char* name;
        const char* revision;
        int year, month, day, hour, minute, second;
    };
    // The numbers repeat each text's time without its fraction: ".250000" is accepted and does not
    // show in the title. The last name holds place markers of its own.
    const Case cases[] = {
        {"Plan", "2024-03-01 12:00:00", 2024, 3, 1, 12, 0, 0},
        {"Plan", "2024-03-01 12:00:00.250000", 2024, 3, 1, 12, 0, 0},
        {"Before 1970", "1400-01-01 00:00:00", 1400, 1, 1, 0, 0, 0},
        {"Rate 50%1 %2", "2031-07-15 23:30:05", 2031, 7, 15, 23, 30, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.revision);
        LogCapture capture;
        DocumentRevisionDialog dialog(
            QString::fromUtf8(c.name), QString::fromUtf8(c.revision), QString::fromUtf8(Body));
        // The expected time goes through the machine's own zone, so the test holds wherever it
        // runs.
        const QDateTime utc(QDate(c.year, c.month, c.day), QTime(c.hour, c.minute, c.second), Qt::UTC);
        const QString local = utc.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The two-argument arg() fills both markers in one pass, so "%1" and "%2" inside the name
        // "Rate 50%1 %2" stay as they are. Chained arg() calls would put the time into the name.
        EXPECT_EQ(dialog.windowTitle(),
            QStringLiteral("Document '%1' (revision %2)").arg(QString::fromUtf8(c.name), local));
        EXPECT_TRUE(capture.qtTexts(QtWarningMsg).isEmpty());
    }
}

TEST(DocumentRevisionDialog, TimeThatDoesNotParseLeavesTheTitleEmpty)
{
    talvessa::test::ShippedTranslation english;
    // No text at all, a word, and a well-formed time whose month 13 does not exist.
    for (const char* revision : {"", "yesterday", "2024-13-01 12:00:00"}) {
        SCOPED_TRACE(revision);
        // The warning comes from the constructor, so the capture has to start before the dialog is
        // built.
        LogCapture capture;
        DocumentRevisionDialog dialog(
            QStringLiteral("Plan"), QString::fromUtf8(revision), QString::fromUtf8(Body));
        EXPECT_EQ(dialog.windowTitle(), "");
        // The whole list is compared, so a second warning would fail as well.
        EXPECT_EQ(capture.qtTexts(QtWarningMsg),
            QStringList {
                "DocumentRevisionDialog::DocumentRevisionDialog: not documentRevisionDateTimeUTC.isValid()"});
        // A bad time costs the title alone; the content is still shown.
        EXPECT_EQ(dialog.findChild<QTextEdit*>()->toPlainText(), "First draft of the plan.");
    }
}

TEST(DocumentRevisionDialog, ContentCannotBeEditedSelectedOrCopied)
{
    DocumentRevisionDialog dialog(
        QStringLiteral("Plan"), QStringLiteral("2024-03-01 12:00:00"), QString::fromUtf8(Body));
    auto* content = dialog.findChild<QTextEdit*>();
    ASSERT_NE(content, nullptr);
    EXPECT_TRUE(content->isReadOnly());
    EXPECT_EQ(content->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(content->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(dialog.minimumSize(), QSize(800, 600));

    dialog.show();
    content->setFocus();
    // The flags above are now tried with real input: select-all to the viewport and to the edit
    // itself, then typing, then a double click, which selects a word in an ordinary QTextEdit.
    QTest::keyClick(content->viewport(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(content, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(content, "typed");
    QTest::mouseDClick(content->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_FALSE(content->textCursor().hasSelection());
    EXPECT_EQ(content->toPlainText(), "First draft of the plan.");
    dialog.hide();
}

TEST(DocumentRevisionDialog, CloseButtonEndsIt)
{
    DocumentRevisionDialog dialog(
        QStringLiteral("Plan"), QStringLiteral("2024-03-01 12:00:00"), QString::fromUtf8(Body));
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->standardButtons(), QDialogButtonBox::Close);
    ModalDriver driver;
    // Queued before exec(), which blocks in its own event loop until the button ends it.
    driver.next().press(QDialogButtonBox::Close);
    dialog.exec();
    EXPECT_TRUE(driver.verify());
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
