// The criteria tables: their header decoration, the rows added and removed through the header,
// the persistent editor of each row and the roles its delegate keeps in step with the editor.

#include "gui/pickers/documentsearchtableview.h"
#include "gui/pickers/messagesearchtableview.h"
#include "gui/palettecolours.h"

#include "gui/pickers/documentsearcheditor.h"
#include "gui/pickers/messagesearcheditor.h"

#include "pickerstestsupport.h"
#include "support/logcapture.h"

#include <QBrush>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <vector>

using talvessa::test::child;
using talvessa::test::LogCapture;

namespace {

// Works the criteria tables with mouse clicks on their headers and keys typed into their editors,
// then compares widgets and model. Each criterion is one row of a one-column model, its values lie
// in four roles of that cell, and its editor is the cell's index widget. The tests follow the
// values both ways: a finished edit must reach the roles, and a role set in the model must reach
// the editor. The fixture uses the document table; the last test checks the editors of the message
// table.
constexpr int SubjectRole = SearchTableView::SubjectRole;
constexpr int PredicateRole = SearchTableView::PredicateRole;
constexpr int TextRole = SearchTableView::TextRole;
constexpr int DateRole = SearchTableView::DateRole;

class SearchTableViewTest : public ::testing::Test
{
protected:
    SearchTableViewTest()
    {
        // The clicks are aimed at positions the headers report, so the table is given a size and
        // shown before a test begins.
        m_table.resize(700, 300);
        m_table.show();
    }

    QStandardItemModel* model() const { return m_table.getStandardItemModel(); }
    // Null when the row has no editor, or one that is not a criterion editor.
    AbstractSearchEditor* editorAt(int row) const
    {
        return qobject_cast<AbstractSearchEditor*>(m_table.indexWidget(model()->index(row, 0)));
    }
    // An invalid QVariant means that nothing has been stored under the role yet, which is how an
    // untouched row is recognised.
    QVariant role(int row, int role) const { return model()->index(row, 0).data(role); }

    // The click goes to the viewport, the widget inside the header that receives the mouse, five
    // pixels into the only column.
    void clickHorizontalHeader()
    {
        QHeaderView* header = m_table.horizontalHeader();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {}, QPoint(header->sectionViewportPosition(0) + 5, 5));
    }
    // Aims at half the height of the row's section, so the click cannot land on the border to a
    // neighbour.
    void clickVerticalHeader(int row)
    {
        QHeaderView* header = m_table.verticalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
            QPoint(5, header->sectionViewportPosition(row) + header->sectionSize(row) / 2));
    }
    // The machine's local day on which the table made its first editor, whichever day that was
    // should midnight pass meanwhile.
    QDate madeOn() const { return role(0, DateRole).toDate() == m_before ? m_before : m_after; }

    void typeText(int row, const QString& text)
    {
        auto* field = child<QLineEdit>(editorAt(row), "textLineEdit");
        field->setFocus();
        QTest::keyClicks(field, text);
        // Return finishes the editing and makes the field emit editingFinished, the signal on
        // which the editor reports its text.
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The two dates must stay on either side of m_table: members are initialised in the order of
    // their declaration, so they enclose the making of the table and its first editor. madeOn()
    // relies on this when midnight passes in between.
    const QDate m_before = QDate::currentDate();
    DocumentSearchTableView m_table;
    const QDate m_after = QDate::currentDate();
};

TEST_F(SearchTableViewTest, ANewTableHasOneUntouchedRowWithAFreshEditor)
{
    ASSERT_EQ(model()->rowCount(), 1);
    ASSERT_EQ(model()->columnCount(), 1);
    AbstractSearchEditor* editor = editorAt(0);
    ASSERT_NE(qobject_cast<DocumentSearchEditor*>(editor), nullptr);
    EXPECT_EQ(child<QComboBox>(editor, "subjectComboBox")->currentText(), "Document name");
    EXPECT_EQ(child<QComboBox>(editor, "predicateComboBox")->currentText(), "Equal");
    EXPECT_TRUE(editor->getText().isEmpty());

    // The new editor already shows a subject and a predicate, yet the model holds none of it until
    // the first change.
    for (const int r : {SubjectRole, PredicateRole, TextRole, DateRole})
        EXPECT_FALSE(role(0, r).isValid()) << r;

    EXPECT_EQ(model()->headerData(0, Qt::Horizontal).toString(), "+");
    // Plus in the palette's colour of an addition, minus in its colour of a removal.
    EXPECT_EQ(model()->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
        palettecolours::positiveText(m_table.palette(), QPalette::Button));
    EXPECT_EQ(model()->headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), "Add search criteria");
    EXPECT_TRUE(m_table.horizontalHeader()->stretchLastSection());
    EXPECT_EQ(model()->headerData(0, Qt::Vertical).toString(), "-");
    EXPECT_EQ(model()->headerData(0, Qt::Vertical, Qt::ForegroundRole).value<QBrush>().color(),
        palettecolours::negativeText(m_table.palette(), QPalette::Button));
    EXPECT_EQ(model()->headerData(0, Qt::Vertical, Qt::ToolTipRole).toString(), "Delete search criteria");
}

TEST_F(SearchTableViewTest, AChangeInTheEditorStoresAllFourRoles)
{
    typeText(0, QStringLiteral("budget"));

    EXPECT_EQ(role(0, SubjectRole), QVariant(0));
    EXPECT_EQ(role(0, PredicateRole), QVariant(0));
    EXPECT_EQ(role(0, TextRole), QVariant(QStringLiteral("budget")));
    // Only text was typed, but the date role is filled too, with the day the editor's date field
    // started on.
    EXPECT_EQ(role(0, DateRole), QVariant(madeOn()));

    child<QComboBox>(editorAt(0), "subjectComboBox")->setCurrentIndex(2);

    EXPECT_EQ(role(0, SubjectRole), QVariant(2));
    EXPECT_EQ(role(0, PredicateRole), QVariant(0));
    // The text outlives the change to a date subject, although its field is no longer shown.
    EXPECT_EQ(role(0, TextRole), QVariant(QStringLiteral("budget")));
    EXPECT_EQ(role(0, DateRole), QVariant(madeOn()));
    EXPECT_EQ(child<QComboBox>(editorAt(0), "predicateComboBox")->currentText(), "Equal");

    // Position 5 is "Greater than or equal", which only the date subjects offer.
    child<QComboBox>(editorAt(0), "predicateComboBox")->setCurrentIndex(5);
    child<QDateEdit>(editorAt(0), "dateEdit")->setDate(QDate(2023, 2, 1));
    EXPECT_EQ(role(0, PredicateRole), QVariant(5));
    EXPECT_EQ(role(0, DateRole), QVariant(QDate(2023, 2, 1)));
}

TEST_F(SearchTableViewTest, TheHeadersAddRowsAtTheEndAndRemoveTheRowClicked)
{
    clickHorizontalHeader();
    clickHorizontalHeader();
    clickHorizontalHeader();
    ASSERT_EQ(model()->rowCount(), 4);
    std::vector<AbstractSearchEditor*> editors;
    for (int row = 0; row < 4; ++row) {
        editors.push_back(editorAt(row));
        ASSERT_NE(editors.back(), nullptr) << row;
        EXPECT_EQ(model()->headerData(row, Qt::Vertical).toString(), "-");
        // A different text in each row shows later which of them was removed.
        typeText(row, QStringLiteral("row%1").arg(row));
    }
    // A set drops duplicates, so four entries mean that no two rows share an editor.
    EXPECT_EQ(std::set<AbstractSearchEditor*>(editors.begin(), editors.end()).size(), 4u);
    EXPECT_EQ(m_table.selectionMode(), QAbstractItemView::SingleSelection);

    // Removes the third row: "row0" and "row1" stay in place and "row3" moves up from 3 to 2.
    clickVerticalHeader(2);

    ASSERT_EQ(model()->rowCount(), 3);
    EXPECT_EQ(role(0, TextRole).toString(), "row0");
    EXPECT_EQ(role(1, TextRole).toString(), "row1");
    EXPECT_EQ(role(2, TextRole).toString(), "row3");
    // The last row keeps the same editor object when it moves up. The pointers are only compared
    // here; the one of the removed row must not be followed any more.
    EXPECT_EQ(editorAt(2), editors[3]);
}

// The remove buttons of the rows are targets a pointer hits: at least as wide as the add button
// above them is high, and wider than the sign they show.
TEST_F(SearchTableViewTest, TheRemoveButtonsAreWideEnoughToHit)
{
    clickHorizontalHeader();
    const QHeaderView* rows = m_table.verticalHeader();
    EXPECT_GE(rows->width(), m_table.horizontalHeader()->height());
    EXPECT_GE(rows->width(), 2 * QFontMetrics(rows->font()).height());
}

TEST_F(SearchTableViewTest, RemovingTheOnlyRowLeavesNoCriteriaAndPlusStartsAFreshOne)
{
    typeText(0, QStringLiteral("gone"));
    clickVerticalHeader(0);
    // A table may have no rows at all; nothing puts a blank one in place of the last.
    EXPECT_EQ(model()->rowCount(), 0);

    clickHorizontalHeader();

    ASSERT_EQ(model()->rowCount(), 1);
    // Nothing of the removed row comes back: the role is unset again, not just an empty text.
    EXPECT_FALSE(role(0, TextRole).isValid());
    EXPECT_TRUE(editorAt(0)->getText().isEmpty());
}

TEST_F(SearchTableViewTest, StoredRolesAreWrittenBackIntoTheEditor)
{
    // Typing fills all four roles, so each setData() below replaces one value of a complete row.
    typeText(0, QStringLiteral("x"));
    const QModelIndex index = model()->index(0, 0);

    // The subject has to come first. Choosing it refills the predicate box and returns it to 0,
    // and position 4 does not exist in the four text comparisons of subject 0.
    model()->setData(index, 3, SubjectRole);
    model()->setData(index, 4, PredicateRole);
    model()->setData(index, QStringLiteral("  kept  "), TextRole);
    model()->setData(index, QDate(2020, 2, 29), DateRole);

    AbstractSearchEditor* editor = editorAt(0);
    EXPECT_EQ(editor->getSubject(), 3);
    EXPECT_EQ(editor->getPredicate(), 4);
    // The editor trims the text it is given, so the spaces stored in the role do not show in it.
    EXPECT_EQ(editor->getText(), "kept");
    EXPECT_EQ(editor->getDate(), QDate(2020, 2, 29));
}

TEST_F(SearchTableViewTest, AStoredSubjectOutOfRangeLeavesTheEditorsSubject)
{
    typeText(0, QStringLiteral("x"));
    LogCapture log;

    // The document editor knows the subjects 0 to 3, so the model accepts a 7 that the editor then
    // refuses.
    model()->setData(model()->index(0, 0), 7, SubjectRole);

    EXPECT_TRUE(log.qtTexts(QtWarningMsg).contains("DocumentSearchEditor::setSubject(7): invalid index"));
    EXPECT_EQ(editorAt(0)->getSubject(), 0);
}

TEST(MessageSearchTableView, RowsAreEditedByMessageEditors)
{
    MessageSearchTableView table;
    table.show();
    QStandardItemModel* model = table.getStandardItemModel();
    table.addRow(0);

    // One row from the start and one from addRow(). Both must get a message editor, not just the
    // first.
    ASSERT_EQ(model->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        auto* editor = qobject_cast<MessageSearchEditor*>(table.indexWidget(model->index(row, 0)));
        ASSERT_NE(editor, nullptr) << row;
        EXPECT_EQ(child<QComboBox>(editor, "subjectComboBox")->currentText(), "Message from");
    }
}

} // namespace
