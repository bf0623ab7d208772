// Every place of the client that shows a colour of its own, under a dark and a black high-contrast
// colour scheme: what it shows comes from the palette in use (a background is the palette's, a
// text stands out from it), and a state shown in colour is said in words too.

#include "scenariofixture.h"

#include "client/view/documents/documenteditorview.h"
#include "client/view/documents/sessionduration.h"
#include "client/view/keys/pages/selectpasscodewizardpage.h"
#include "gui/editor/finddialog.h"
#include "gui/palettecolours.h"
#include "gui/window/panenotice.h"
#include "gui/pickers/searchtableview.h"

#include "support/legibility.h"
#include "support/lookscope.h"

#include "../keys/keystestsupport.h"

#include <QAbstractButton>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTextBlock>
#include <QTextEdit>
#include <QWizard>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace talvessa::test {

namespace {

// What a place shows: its text (ink) on its background, and the words that go with it.
struct Shown
{
    QColor ink;
    QColor background;
    QString words;
};

// The most frequent colour of a picture is its background; the colour that stands out most from
// it is its ink.
Shown inkOn(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    QColor ink(background);
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (palettecolours::contrast(QColor(it.key()), QColor(background))
            > palettecolours::contrast(ink, QColor(background)))
            ink = QColor(it.key());
    }
    return {ink, QColor(background), QString()};
}

Shown labelShown(QLabel* label)
{
    Shown shown = inkOn(label->grab().toImage());
    shown.words = label->text();
    return shown;
}

// A colour scheme a desktop gives the client.
struct Scheme
{
    const char* name;
    QPalette (*palette)();
};

void PrintTo(const Scheme& scheme, std::ostream* os)
{
    *os << scheme.name;
}

// The scheme is given to the application before the client starts, as a desktop gives it.
class PaletteColours : private PaletteScope,
                       public ScenarioFixture,
                       public ::testing::WithParamInterface<Scheme>
{
protected:
    PaletteColours()
        : PaletteScope(GetParam().palette())
    { }

    QTextEdit* logPane() const { return console()->findChild<QTextEdit*>(QStringLiteral("logTextEdit")); }

public:
    // What each place shows, as the table below names them.
    Shown logArea(bool viewed)
    {
        action(console(), "ViewLog")->setChecked(viewed);
        QTextEdit* pane = logPane();
        Shown shown = inkOn(pane->viewport()->grab().toImage());
        shown.words = panenotice::text(pane);
        return shown;
    }

    Shown failedOutcome()
    {
        action(console(), "ViewLog")->setChecked(true);
        console()->receiveEvent(-32, -2, "act=Rename outcome=failure");
        QTextEdit* pane = logPane();
        const QTextBlock block = pane->document()->lastBlock();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == QLatin1String("outcome=failure"))
                return {it.fragment().charFormat().foreground().color(),
                    pane->viewport()->palette().color(pane->viewport()->backgroundRole()),
                    it.fragment().text()};
        }
        return {};
    }

    Shown editorSelection()
    {
        DocumentEditorView* editor = openDocument("Colours", "Selected words", false);
        if (!editor)
            return {};
        QTextEdit* text = editor->getEditor();
        text->selectAll();
        const QPalette palette = text->palette();
        return {palette.color(QPalette::Active, QPalette::HighlightedText),
            palette.color(QPalette::Active, QPalette::Highlight), text->textCursor().selectedText()};
    }

    Shown foundEverywhere()
    {
        DocumentEditorView* editor = openDocument("Found", "risk and risk", false);
        if (!editor)
            return {};
        QTextEdit* text = editor->getEditor();
        FindDialog dialog(*text, editor);
        dialog.findChild<QLineEdit*>(QStringLiteral("findWhatLineEdit"))->setText(QStringLiteral("risk"));
        dialog.findAll();
        const QList<QTextEdit::ExtraSelection> marks = text->extraSelections();
        if (marks.size() != 2)
            return {};
        return {marks.first().format.foreground().color(), marks.first().format.background().color(),
            marks.first().cursor.selectedText()};
    }

    Shown passcodeReentry()
    {
        m_wizard = std::make_unique<QWizard>();
        auto* page = new SelectPasscodeWizardPage(m_wizard.get());
        m_wizard->addPage(page);
        m_wizard->show();
        const auto key = [page](const char* name) {
            page->findChild<QAbstractButton*>(QLatin1String(name))->click();
            return keystest::passcodePageSettled(page);
        };
        if (!keystest::passcodePageSettled(page) || !key("passcodeRadioButton") || !key("passcode1Button")
            || !key("passcode10Button"))
            return {};
        return labelShown(page->findChild<QLabel*>(QStringLiteral("promptLabel")));
    }

    Shown sessionLastHour()
    {
        DocumentEditorView* editor = openDocument("Countdown", "", false);
        if (!editor)
            return {};
        m_countdown = std::make_unique<SessionDuration>(editor);
        m_countdown->initializeStatus(1800);
        return labelShown(m_countdown->label());
    }

    Shown criterion(Qt::Orientation orientation)
    {
        m_table = std::make_unique<SearchTableView>();
        m_table->getStandardItemModel()->insertRow(0);
        const QColor ink = m_table->getStandardItemModel()
                               ->headerData(0, orientation, Qt::ForegroundRole)
                               .value<QBrush>()
                               .color();
        return {ink, m_table->palette().color(QPalette::Active, QPalette::Button),
            m_table->getStandardItemModel()->headerData(0, orientation).toString()};
    }

private:
    std::unique_ptr<QWizard> m_wizard;
    std::unique_ptr<SessionDuration> m_countdown;
    std::unique_ptr<SearchTableView> m_table;
};

struct ColourCase
{
    const char* place;
    std::function<Shown(PaletteColours&)> show;
    // The palette's colour the background must be; NoRole where the place draws on a background
    // of another widget.
    QPalette::ColorRole background;
    // What the words must say (a state that the colour shows); empty where there is no state.
    const char* says;
};

} // namespace

TEST_P(PaletteColours, EveryColourComesFromThePaletteAndEveryStateIsSaidInWords)
{
    const ColourCase cases[] = {
        {"the console's log, not viewed", [](PaletteColours& f) { return f.logArea(false); },
            QPalette::Window, "not shown"},
        {"the console's log, viewed", [](PaletteColours& f) { return f.logArea(true); }, QPalette::Base,
            "Showing the audit trail"},
        {"a failed outcome in the log", [](PaletteColours& f) { return f.failedOutcome(); }, QPalette::Base,
            "failure"},
        {"the document editor's selection", [](PaletteColours& f) { return f.editorSelection(); },
            QPalette::Highlight, ""},
        {"the matches Find All marks", [](PaletteColours& f) { return f.foundEverywhere(); },
            QPalette::Highlight, ""},
        {"the passcode prompt asking again", [](PaletteColours& f) { return f.passcodeReentry(); },
            QPalette::Window, "re-enter"},
        {"the session countdown's last hour", [](PaletteColours& f) { return f.sessionLastHour(); },
            QPalette::Window, "less than an hour left"},
        {"the add button of search criteria", [](PaletteColours& f) { return f.criterion(Qt::Horizontal); },
            QPalette::Button, "+"},
        {"the remove button of a criterion", [](PaletteColours& f) { return f.criterion(Qt::Vertical); },
            QPalette::Button, "-"},
    };
    const QPalette scheme = GetParam().palette();
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.place);
        const Shown shown = c.show(*this);
        ASSERT_TRUE(shown.ink.isValid());
        EXPECT_EQ(shown.background.name(), scheme.color(QPalette::Active, c.background).name());
        EXPECT_GE(palettecolours::contrast(shown.ink, shown.background), palettecolours::TextContrast)
            << shown.ink.name().toStdString() << " on " << shown.background.name().toStdString();
        if (*c.says != '\0') {
            EXPECT_TRUE(shown.words.contains(QLatin1String(c.says))) << shown.words.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScheme, PaletteColours,
    ::testing::Values(Scheme {"Dark", darkPalette}, Scheme {"HighContrast", highContrastPalette}),
    [](const ::testing::TestParamInfo<Scheme>& info) { return std::string(info.param.name); });

} // namespace talvessa::test
