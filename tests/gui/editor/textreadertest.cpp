// The reader base: text document font, exports, printing, copying and the counts they report.

#include "gui/editor/textdocument.h"
#include "gui/editor/textreader.h"

#include "editorfixture.h"
#include "gui/shippedtranslation.h"
#include "support/modaldriver.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

using talvessa::test::ModalDriver;

// Members are built in declaration order, so the translation is installed before the reader
// exists. They go in reverse: the reader first, then the directory holding the files it wrote.
class TextReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The document is a child of the reader and is deleted with it, so no test frees it.
        m_reader.setDocument(new TextDocument(&m_reader));
    }

    void setText(const QString& text) { m_reader.setPlainText(text); }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    talvessa::test::ShippedTranslation m_translation;
    QTemporaryDir m_dir;
    TextReader m_reader;
};

TEST(TextDocument, DefaultFontIsVerdanaTenPoints)
{
    TextDocument document;
    EXPECT_EQ(document.defaultFont().family(), "Verdana");
    EXPECT_EQ(document.defaultFont().pointSize(), 10);
    EXPECT_EQ(document.defaultFont().weight(), QFont::Normal);
    EXPECT_FALSE(document.defaultFont().italic());
}

TEST_F(TextReaderTest, ReaderLeavesItsContextMenuToTheWindowAndTakesFocusOnClickAndTab)
{
    EXPECT_EQ(m_reader.contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(m_reader.focusPolicy(), Qt::StrongFocus);
    EXPECT_FALSE(m_reader.getCopyAvailable());
}

// Each case exports a document and checks the count and what was written.
struct ExportCase
{
    const char* name;
    QString text;
    // What the export signal must carry, in UTF-16 code units of the text. For "abc\nde" that is 3
    // + 1 + 2 = 6.
    unsigned int count;
};

class TextReaderExportTest : public TextReaderTest, public ::testing::WithParamInterface<ExportCase>
{
};

TEST_P(TextReaderExportTest, TextExportWritesPlainTextAndCountsCharacters)
{
    setText(GetParam().text);
    QSignalSpy spy(&m_reader, &AbstractTextReader::exportBytesToTextFile);
    ModalDriver driver;
    // The answer is queued before the export starts, because the call does not return until its
    // modal dialog is closed.
    talvessa::test::answerFileDialog(driver, path("out.txt"));
    m_reader.exportToTextFile(QStringLiteral("Report"));
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), QStringList {"Export to Text File"});
    // An assertion rather than an expectation: with no signal recorded, reading the first entry
    // below would be out of range.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toUInt(), GetParam().count);
    QFile written(path("out.txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file is decoded as UTF-8, so its size differs from the count. The last case takes 1 + 4
    // + 2 = 7 bytes for its three characters, yet reports 4.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), GetParam().text);
}

TEST_P(TextReaderExportTest, PdfExportWritesAPdfAndCountsCharacters)
{
    setText(GetParam().text);
    QSignalSpy spy(&m_reader, &AbstractTextReader::exportBytesToPdfFile);
    ModalDriver driver;
    talvessa::test::answerFileDialog(driver, path("out.pdf"));
    m_reader.exportToPdfFile(QStringLiteral("Report"));
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), QStringList {"Export to PDF File"});
    ASSERT_EQ(spy.count(), 1);
    // The count describes the text and not the file: the empty document reports 0 although its PDF
    // has content.
    EXPECT_EQ(spy.at(0).at(0).toUInt(), GetParam().count);
    QFile written(path("out.pdf"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5) == "%PDF-");
}

// Each case runs through both export tests. The name function turns the case name into part of the
// test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Documents, TextReaderExportTest,
    ::testing::Values(ExportCase {"Empty", QString(), 0},
        // The paragraph break counts as one character.
        ExportCase {"TwoParagraphs", QStringLiteral("abc\nde"), 6},
        // Counts are UTF-16 code units: the clef outside the BMP counts 2.
        ExportCase {"OutsideTheBasicPlane", QStringLiteral("a\U0001D11E\u00e9"), 4}),
    [](const ::testing::TestParamInfo<ExportCase>& info) { return std::string(info.param.name); });

TEST_F(TextReaderTest, CancellingEitherSaveDialogWritesAndReportsNothing)
{
    setText(QStringLiteral("secret"));
    QSignalSpy textSpy(&m_reader, &AbstractTextReader::exportBytesToTextFile);
    QSignalSpy pdfSpy(&m_reader, &AbstractTextReader::exportBytesToPdfFile);
    ModalDriver driver;
    // A path is filled in before the rejection, so that an export that went ahead regardless would
    // leave a file where the checks below look. The two answers are used in order, text first and
    // PDF second.
    driver.next().fill(QStringLiteral("fileNameEdit"), path("a.txt")).reject();
    driver.next().fill(QStringLiteral("fileNameEdit"), path("a.pdf")).reject();
    m_reader.exportToTextFile(QStringLiteral("a"));
    m_reader.exportToPdfFile(QStringLiteral("a"));
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(textSpy.count(), 0);
    EXPECT_EQ(pdfSpy.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(path("a.txt")));
    EXPECT_FALSE(QFileInfo::exists(path("a.pdf")));
}

TEST_F(TextReaderTest, TextExportThatCannotBeWrittenIsReportedToTheUserAndNotCounted)
{
    setText(QStringLiteral("secret"));
    QSignalSpy spy(&m_reader, &AbstractTextReader::exportBytesToTextFile);
    // A name without a suffix names no text format, so nothing can be written.
    const QString noFormat = path("notes");
    ModalDriver driver;
    talvessa::test::answerFileDialog(driver, noFormat);
    // The second answer is for the message box that follows the accepted file dialog.
    driver.next().press(QDialogButtonBox::Ok);
    m_reader.exportToTextFile(QString());
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(spy.count(), 0);
    // The dialog list is indexed at 1 below, so both dialogs must have been seen first.
    ASSERT_EQ(driver.seen().size(), 2u);
    EXPECT_EQ(driver.seen().at(1).className, "QMessageBox");
    EXPECT_EQ(driver.seen().at(1).title, "Export Failed");
    EXPECT_TRUE(driver.seen().at(1).text.contains(noFormat));
}

TEST_F(TextReaderTest, CopyCountsTheSelectionOnlyWhenThereIsOne)
{
    setText(QStringLiteral("abcdef"));
    QSignalSpy spy(&m_reader, &AbstractTextReader::copyBytesToClipboard);
    // A marker text, so that a copy without a selection shows even if it would only empty the
    // clipboard.
    QApplication::clipboard()->setText(QStringLiteral("before"));

    m_reader.copyToClipboard();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    // Positions 1 and 3 enclose "bc", hence the count of 2 below.
    talvessa::test::placeCursor(m_reader, 3, 1);
    EXPECT_TRUE(m_reader.getCopyAvailable());
    m_reader.copyToClipboard();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toUInt(), 2u);
    EXPECT_EQ(QApplication::clipboard()->text(), "bc");
}

// The copy and cut keys and a drag of the selection are the reader's copy: each counts what left,
// as the window's Copy action does.
TEST_F(TextReaderTest, CopyKeysAndADragAreTheReadersCopy)
{
    m_reader.setReadOnly(true);
    // Setting read-only replaces the interaction flags, so they are narrowed afterwards. Selection
    // by keyboard is left out, and the keys must still copy.
    m_reader.setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_reader.resize(300, 100);
    // The widget is shown so that the text is laid out and the mouse positions used below fall on
    // real characters.
    m_reader.show();
    setText(QStringLiteral("abcdef"));
    QSignalSpy spy(&m_reader, &AbstractTextReader::copyBytesToClipboard);
    for (const QKeySequence::StandardKey key : {QKeySequence::Copy, QKeySequence::Cut}) {
        // The marker is put back for each key; otherwise the Cut round could pass on what the Copy
        // round left behind.
        QApplication::clipboard()->setText(QStringLiteral("before"));
        talvessa::test::placeCursor(m_reader, 3, 1);
        // The platform's own first binding is pressed, and of that its first key combination.
        const QKeyCombination combination = QKeySequence::keyBindings(key).first()[0];
        QTest::keyClick(&m_reader, combination.key(), combination.keyboardModifiers());
        EXPECT_EQ(QApplication::clipboard()->text(), "bc");
        EXPECT_EQ(talvessa::test::lastCount(spy), 2);
    }
    // One signal per key. The last count alone would not reveal a key that reported twice.
    EXPECT_EQ(spy.count(), 2);
    // Cut on a read-only reader copies but removes nothing.
    EXPECT_EQ(m_reader.toPlainText(), "abcdef");

    // A press inside the selection and a move away start a drag that carries the selection.
    QTextCursor inside(m_reader.document());
    // This cursor is separate from the reader's own, so moving it keeps the selection. Position 2
    // lies between "b" and "c", within the selected range 1 to 3.
    inside.setPosition(2);
    const QPoint from = m_reader.cursorRect(inside).center();
    QTest::mousePress(m_reader.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Four times the start distance is well past the threshold below which Qt takes the movement
    // for a click.
    QTest::mouseMove(m_reader.viewport(), from + QPoint(QApplication::startDragDistance() * 4, 0));
    const QDrag* drag = m_reader.viewport()->findChild<QDrag*>();
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->mimeData()->text(), "bc");
    // The two keys gave two signals, so the drag must add exactly one.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(talvessa::test::lastCount(spy), 2);
    QTest::mouseRelease(m_reader.viewport(), Qt::LeftButton, Qt::NoModifier, from);
}

TEST_F(TextReaderTest, FocusInIsSignalledAtEveryFocusIn)
{
    // The spy stores arguments as variants, which needs the pointer type registered before the
    // signal is recorded.
    qRegisterMetaType<QFocusEvent*>();
    QSignalSpy spy(&m_reader, &AbstractTextReader::focusIn);
    QFocusEvent first(QEvent::FocusIn, Qt::MouseFocusReason);
    QFocusEvent second(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&m_reader, &first);
    QApplication::sendEvent(&m_reader, &second);
    ASSERT_EQ(spy.count(), 2);
    // Pointers are compared, so the signal must pass on the very event delivered. Both events live
    // on the stack until the test ends, so the recorded pointers stay valid.
    EXPECT_EQ(spy.at(0).at(0).value<QFocusEvent*>(), &first);
    EXPECT_EQ(spy.at(1).at(0).value<QFocusEvent*>(), &second);
}

// The print dialog prints to a PDF file here: the machine has no printer.
TEST_F(TextReaderTest, AcceptedPrintDialogPrintsAndCountsTheWholeDocument)
{
    setText(QString(100, QLatin1Char('x')));
    // Selects 10 of the 100 characters, which makes the two possible counts easy to tell apart.
    talvessa::test::placeCursor(m_reader, 10, 0);
    QSignalSpy spy(&m_reader, &AbstractTextReader::printBytes);
    bool selectionOffered = false;
    ModalDriver driver;
    driver.next()
        .run([&selectionOffered](QWidget* dialog) {
            auto* selection = dialog->findChild<QRadioButton*>(QStringLiteral("printSelection"));
            // A missing button counts as not offered. Being hidden is asked rather than being
            // visible, since visibility also depends on the parent widgets.
            selectionOffered = selection && !selection->isHidden();
            if (selection)
                selection->setChecked(true);
        })
        .fill(QStringLiteral("filename"), path("printed.pdf"))
        .accept();
    // The title passed here does not reach the dialog, which keeps its own title as checked below.
    m_reader.print(QStringLiteral("ignored"));
    ASSERT_TRUE(driver.verify());
    EXPECT_EQ(driver.titles(), QStringList {"Print Dialog"});
    EXPECT_TRUE(selectionOffered);
    // Only the selection was printed, but the whole document is counted.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toUInt(), 100u);
    EXPECT_GT(QFileInfo(path("printed.pdf")).size(), 0);
}

TEST_F(TextReaderTest, PrintSelectionIsOfferedOnlyWithASelection)
{
    setText(QStringLiteral("abc"));
    // Starts as true, so the test fails if the callback never runs.
    bool selectionOffered = true;
    ModalDriver driver;
    driver.next()
        .run([&selectionOffered](QWidget* dialog) {
            auto* selection = dialog->findChild<QRadioButton*>(QStringLiteral("printSelection"));
            selectionOffered = selection && !selection->isHidden();
        })
        .reject();
    m_reader.print(QString());
    EXPECT_TRUE(driver.verify());
    EXPECT_FALSE(selectionOffered);
}

TEST_F(TextReaderTest, PrintPreviewCountsOnlyWhenPrintedFromThePreview)
{
    setText(QStringLiteral("abc\nde"));
    QSignalSpy spy(&m_reader, &AbstractTextReader::printBytes);
    ModalDriver driver;
    // The first preview is closed without printing and the second is accepted. The count is
    // checked between them to tell the two apart.
    driver.next().reject();
    driver.next().accept();
    m_reader.printPreview(QString());
    EXPECT_EQ(spy.count(), 0);
    m_reader.printPreview(QString());
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(driver.seen().at(0).className, "QPrintPreviewDialog");
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toUInt(), 6u);
}

TEST_F(TextReaderTest, RejectedPrintDialogPrintsNothing)
{
    setText(QStringLiteral("abc"));
    QSignalSpy spy(&m_reader, &AbstractTextReader::printBytes);
    ModalDriver driver;
    // The file name is filled in first, so that a print in spite of the rejection would leave a
    // file to find.
    driver.next().fill(QStringLiteral("filename"), path("never.pdf")).reject();
    m_reader.print(QString());
    EXPECT_TRUE(driver.verify());
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(QFileInfo::exists(path("never.pdf")));
}

TEST_F(TextReaderTest, FindOpensTheFindDialogOverTheReader)
{
    setText(QStringLiteral("abc"));
    ModalDriver driver;
    // The dialog must be closed by the driver, or the call below would not return.
    driver.next().press(QStringLiteral("Close"));
    m_reader.findText();
    EXPECT_TRUE(driver.verify());
    ASSERT_EQ(driver.seen().size(), 1u);
    EXPECT_EQ(driver.seen().at(0).className, "FindDialog");
    EXPECT_EQ(driver.seen().at(0).title, "Find Text");
}

} // namespace
