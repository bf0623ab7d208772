// The criterion editors: which value field and which predicates each subject offers, how the
// text and the date are kept, which indices are refused and that every change reports the
// whole editor.

#include "gui/pickers/documentsearcheditor.h"
#include "gui/pickers/messagesearcheditor.h"

#include "pickerstestsupport.h"
#include "support/logcapture.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using talvessa::test::child;
using talvessa::test::LogCapture;

namespace {

// Puts the document and the message criterion editor through the same checks. EditorUnderTest owns
// an editor through its abstract base and finds the four fields by object name, so a test can call
// the editor and look at the widgets, or the reverse. The case tables hold factory functions
// instead of editors, which gives each case a new one. LogCapture separates the indices that are
// refused with a warning from those ignored in silence.
const QStringList TextComparisons {"Equal", "Not equal", "Like", "Not like"};
const QStringList Contains {"Contains"};
// The order matters: a predicate is stored as its position in the box, so 4 is "Less than or
// equal". The text list has only 0 to 3.
const QStringList DateComparisons {
    "Equal", "Not equal", "Less than", "Greater than", "Less than or equal", "Greater than or equal"};

QStringList itemTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// An editor of either kind with its four fields.
struct EditorUnderTest
{
    // Takes over the editor and looks up its fields in the member, since the parameter is empty
    // once it has been moved from.
    explicit EditorUnderTest(std::unique_ptr<AbstractSearchEditor> created)
        : editor(std::move(created))
        , subject(child<QComboBox>(editor.get(), "subjectComboBox"))
        , predicate(child<QComboBox>(editor.get(), "predicateComboBox"))
        , text(child<QLineEdit>(editor.get(), "textLineEdit"))
        , date(child<QDateEdit>(editor.get(), "dateEdit"))
    { }

    // Must stay the first member: members are initialised in the order of their declaration, and
    // the four lookups below read this pointer.
    std::unique_ptr<AbstractSearchEditor> editor;
    // The fields are children of the editor and go with it, so these pointers own nothing. They
    // stay valid when the struct is moved, because the editor itself stays where it is on the
    // heap.
    QComboBox* subject;
    QComboBox* predicate;
    QLineEdit* text;
    QDateEdit* date;
};

// The editor gets no parent widget, which leaves the unique_ptr as its only owner.
EditorUnderTest documentEditor()
{
    return EditorUnderTest(std::make_unique<DocumentSearchEditor>(nullptr));
}

EditorUnderTest messageEditor()
{
    return EditorUnderTest(std::make_unique<MessageSearchEditor>(nullptr));
}

TEST(SearchEditor, ANewDocumentEditorOffersTheNameWithEqualAndAnEmptyTextField)
{
    // The date field starts on the machine's local day when the editor is made, whichever day
    // that was should midnight pass meanwhile.
    const QDate before = QDate::currentDate();
    EditorUnderTest e = documentEditor();
    const QDate after = QDate::currentDate();
    const QDate made = e.editor->getDate() == before ? before : after;

    EXPECT_EQ(e.subject->currentText(), "Document name");
    EXPECT_EQ(e.predicate->currentText(), "Equal");
    EXPECT_EQ(e.editor->getSubject(), 0);
    EXPECT_EQ(e.editor->getPredicate(), 0);
    EXPECT_EQ(e.editor->getMode(), 0);
    EXPECT_TRUE(e.editor->getText().isEmpty());
    // The editor is never shown here, so isVisible() would be false for both fields. isHidden()
    // tells the field that was hidden on purpose from the one that would appear.
    EXPECT_FALSE(e.text->isHidden());
    EXPECT_TRUE(e.date->isHidden());
    EXPECT_EQ(e.editor->getDate(), made);
    EXPECT_EQ(e.date->displayFormat(), "yyyy-MM-dd");
    // No day after the day the editor was made can be chosen.
    EXPECT_EQ(e.date->maximumDate(), made);
}

struct SubjectCase
{
    const char* name;
    std::function<EditorUnderTest()> make;
    int subject;
    QString subjectText;
    // Exactly one value field is offered: when this is false, the date field is expected in place
    // of the text.
    bool textShown;
    QStringList predicates;
};

TEST(SearchEditor, EachSubjectShowsItsValueFieldAndOffersItsPredicates)
{
    const SubjectCase cases[] = {
        {"document name", documentEditor, 0, "Document name", true, TextComparisons},
        {"document content", documentEditor, 1, "Document content", true, Contains},
        {"document creation date", documentEditor, 2, "Document creation date", false, DateComparisons},
        {"document modification date", documentEditor, 3, "Document modification date", false,
            DateComparisons},
        {"message from", messageEditor, 0, "Message from", true, TextComparisons},
        {"message subject", messageEditor, 1, "Message subject", true, TextComparisons},
        {"message content", messageEditor, 2, "Message content", true, Contains},
        {"message creation date", messageEditor, 3, "Message creation date", false, DateComparisons},
        {"message modification date", messageEditor, 4, "Message modification date", false, DateComparisons},
    };
    for (const SubjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorUnderTest e = c.make();
        // Away from the subject first, so that choosing it is a change.
        e.editor->setSubject(c.subject == 1 ? 2 : 1);
        // Ignored where the subject chosen for the moment offers only "Contains", and kept where
        // it has a longer list. Either way the predicate must be 0 once the subject under test is
        // chosen.
        e.editor->setPredicate(1);

        e.editor->setSubject(c.subject);

        EXPECT_EQ(e.editor->getSubject(), c.subject);
        // The mode follows the subject one to one in both editors.
        EXPECT_EQ(e.editor->getMode(), c.subject);
        EXPECT_EQ(e.subject->currentText(), c.subjectText);
        EXPECT_EQ(e.text->isHidden(), !c.textShown);
        EXPECT_EQ(e.date->isHidden(), c.textShown);
        EXPECT_EQ(itemTexts(e.predicate), c.predicates);
        EXPECT_EQ(e.editor->getPredicate(), 0);
    }
}

TEST(SearchEditor, TextIsReadAndStoredTrimmedAtBothEnds)
{
    EditorUnderTest e = documentEditor();

    // Written straight to the field, so the trimming here happens on reading. The two spaces
    // between the words are kept.
    e.text->setText(QStringLiteral("  annual  report \t"));
    EXPECT_EQ(e.editor->getText(), "annual  report");

    e.editor->setText(QStringLiteral("\n  plan b  "));
    // The field itself holds the trimmed text, so setText() trims before it stores.
    EXPECT_EQ(e.text->text(), "plan b");
    EXPECT_EQ(e.editor->getText(), "plan b");
}

struct PredicateCase
{
    const char* name;
    std::function<EditorUnderTest()> make;
    int subject;
    int start; // the predicate chosen before
    // The index handed to setPredicate() under test.
    int index;
    // Equal to index when the subject's list has that position, otherwise equal to start. With
    // four text comparisons, 3 is taken and 4 leaves the 1 chosen before.
    int expected;
};

TEST(SearchEditor, APredicateOutsideTheSubjectsListIsIgnoredInSilence)
{
    const PredicateCase cases[] = {
        {"name, 3 is not like", documentEditor, 0, 1, 3, 3},
        {"name, 4 is out of range", documentEditor, 0, 1, 4, 1},
        {"name, -1", documentEditor, 0, 1, -1, 1},
        {"content, 1 is out of range", documentEditor, 1, 0, 1, 0},
        {"content, -1", documentEditor, 1, 0, -1, 0},
        {"creation date, 4 is less than or equal", documentEditor, 2, 1, 4, 4},
        {"creation date, 6 is out of range", documentEditor, 2, 1, 6, 1},
        {"message subject, 4 is out of range", messageEditor, 1, 1, 4, 1},
        {"message modification date, 5", messageEditor, 4, 1, 5, 5},
    };
    for (const PredicateCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorUnderTest e = c.make();
        e.editor->setSubject(c.subject);
        // Start is 1 wherever the list has a second entry, so that a refused index can be told
        // from a fall back to 0. "Contains" stands alone and leaves only 0.
        e.editor->setPredicate(c.start);
        // Made after the set-up calls, so that only the call under test can fail the check for
        // silence.
        LogCapture log;

        e.editor->setPredicate(c.index);

        EXPECT_EQ(e.editor->getPredicate(), c.expected);
        EXPECT_TRUE(log.qtTexts().isEmpty()) << log.qtTexts().join('\n').toStdString();
    }
    EditorUnderTest e = documentEditor();
    e.editor->setSubject(2);
    e.editor->setPredicate(4);
    EXPECT_EQ(e.predicate->currentText(), "Less than or equal");
}

TEST(SearchEditor, ASubjectOutsideTheEditorsSubjectsIsRefusedWithAWarning)
{
    {
        EditorUnderTest e = documentEditor();
        // Moves away from the initial 0, so that a refusal that reset the subject would be
        // noticed.
        e.editor->setSubject(2);
        LogCapture log;
        e.editor->setSubject(4);
        e.editor->setSubject(-1);
        EXPECT_EQ(log.qtTexts(QtWarningMsg),
            QStringList({"DocumentSearchEditor::setSubject(4): invalid index",
                "DocumentSearchEditor::setSubject(-1): invalid index"}));
        EXPECT_EQ(e.editor->getSubject(), 2);
        EXPECT_EQ(e.editor->getMode(), 2);
    }
    {
        EditorUnderTest e = messageEditor();
        LogCapture log;
        // The message editor has five subjects, so 4 is its last and gives no warning, while the
        // same index is refused by the document editor above.
        e.editor->setSubject(4);
        e.editor->setSubject(5);
        EXPECT_EQ(
            log.qtTexts(QtWarningMsg), QStringList({"MessageSearchEditor::setSubject(5): invalid index"}));
        EXPECT_EQ(e.subject->currentText(), "Message modification date");
    }
}

TEST(SearchEditor, APredicateWithoutASubjectIsRefusedWithAWarning)
{
    const struct
    {
        const char* name;
        std::function<EditorUnderTest()> make;
        QString warning;
    } cases[] = {
        {"document", documentEditor, "DocumentSearchEditor::setPredicate(2): invalid index"},
        {"message", messageEditor, "MessageSearchEditor::setPredicate(2): invalid index"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditorUnderTest e = c.make();
        LogCapture log;
        // Emptying the box leaves it without a current entry, which is how the editor comes to
        // have no subject.
        e.subject->clear();
        // Drops whatever clearing the box may have logged, as the check below compares the whole
        // list of warnings.
        log.clear();

        // Index 2 exists in the list of the first subject of either editor, so the missing subject
        // is what gets it refused.
        e.editor->setPredicate(2);

        EXPECT_EQ(log.qtTexts(QtWarningMsg), QStringList({c.warning}));
    }
}

TEST(SearchEditor, AnInvalidDateIsRefusedAndTheFieldKeepsItsDate)
{
    EditorUnderTest e = documentEditor();
    // A fixed day in the past differs from the day the field starts on, so a fall back to that day
    // would show.
    const QDate earlier(2021, 6, 15);
    e.editor->setDate(earlier);
    LogCapture log;

    e.editor->setDate(QDate());

    EXPECT_EQ(log.qtTexts(QtWarningMsg), QStringList({"AbstractSearchEditor::setDate(): invalid date"}));
    EXPECT_EQ(e.editor->getDate(), earlier);
}

TEST(SearchEditor, EveryChangeReportsTheWholeEditor)
{
    EditorUnderTest e = messageEditor();
    QList<QWidget*> reported;
    QObject::connect(e.editor.get(), &AbstractSearchEditor::commitData,
        [&reported](QWidget* editor) { reported.append(editor); });

    // The order counts: the predicate and the date are changed under subject 3, which the first
    // entry chooses.
    const struct
    {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"subject", [&] { e.editor->setSubject(3); }},
        {"predicate", [&] { e.editor->setPredicate(2); }},
        {"date", [&] { e.editor->setDate(QDate(2022, 1, 3)); }},
        {"text",
            [&] {
                // Subject 1 brings back the text field. The reports of this change are dropped
                // next, leaving only those of the text.
                e.editor->setSubject(1);
                reported.clear();
                e.text->setText("minutes");
                // QLineEdit::setText() does not emit editingFinished, so the signal a user causes
                // with Return or by leaving the field is sent by hand.
                emit e.text->editingFinished();
            }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        reported.clear();
        c.change();
        ASSERT_FALSE(reported.isEmpty());
        // Each report must name the editor, not the field that changed. How many reports a change
        // causes is left open.
        EXPECT_EQ(reported.count(e.editor.get()), reported.size());
    }
    // A subject change reports the emptied predicate box too, then the refilled one.
    reported.clear();
    // Reads the predicate at the moment of each report, which shows the states in between that the
    // final values hide.
    QList<int> predicates;
    QObject::connect(e.editor.get(), &AbstractSearchEditor::commitData,
        [&](QWidget*) { predicates.append(e.editor->getPredicate()); });
    e.editor->setSubject(2);
    // Anything that stores the editor on commitData therefore sees the predicate -1 for a moment
    // during a subject change and must cope with it.
    EXPECT_EQ(predicates.first(), -1);
    EXPECT_EQ(predicates.last(), 0);
}

} // namespace
