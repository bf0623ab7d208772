#include "editorpreparation.h"

#include "contenticons.h"
#include "textdocument.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QIcon>
#include <QListWidget>
#include <QMainWindow>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <memory>
#include <utility>

namespace editorpreparation {

namespace {

bool g_prepared = false;

// Rich text of the kinds the editors show first: paragraphs in the regular, bold and italic
// faces of the editors' font, a list and a table.
const char* const SampleHtml = "<p>Text <b>bold</b> <i>italic</i> <u>underlined</u></p>"
                               "<ul><li>one</li><li>two</li></ul>"
                               "<table border=\"1\"><tr><td>a</td><td>b</td></tr></table>";

// A run of steps; `ended` runs once as it ends, early or not.
struct Run
{
    std::vector<Step> steps;
    QPointer<QObject> context;
    std::function<bool()> stillWanted;
    std::function<void()> finished;
    std::function<void()> ended;
};

void end(const Run& run, bool whole)
{
    if (run.ended)
        run.ended();
    if (whole && run.finished)
        run.finished();
}

void runFrom(std::shared_ptr<Run> run, std::size_t next, int delayMs)
{
    // Timed on the application object, so that a run whose context went ends instead of hanging.
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [run, next] {
        if (!run->context || (run->stillWanted && !run->stillWanted())) {
            end(*run, false);
            return;
        }
        run->steps[next]();
        if (next + 1 < run->steps.size()) {
            runFrom(run, next + 1, 0);
            return;
        }
        end(*run, true);
    });
}

void start(std::shared_ptr<Run> run, int delayMs)
{
    if (!run->steps.empty()) {
        runFrom(std::move(run), 0, delayMs);
        return;
    }
    end(*run, true);
}

} // namespace

std::vector<Step> steps()
{
    return {
        // The families the font box lists, filtered as the editors filter them.
        [] {
            QFontComboBox fonts;
            fonts.setFontFilters(QFontComboBox::MonospacedFonts | QFontComboBox::ProportionalFonts);
            fonts.setWritingSystem(QFontDatabase::Latin);
            QFontDatabase::standardSizes();
        },
        // The editors' font in its faces, and the rich-text reader and layout.
        [] {
            TextDocument document;
            document.setHtml(QString::fromLatin1(SampleHtml));
            document.documentLayout()->documentSize();
        },
        // The kinds of widget an editor window is made of, polished by the style and measured as
        // a window's first layout does, and a colour swatch of the font colour box.
        [] {
            QMainWindow window;
            auto* toolBar = new QToolBar(&window);
            auto* box = new QComboBox(toolBar);
            toolBar->addWidget(box);
            toolBar->addWidget(new QToolButton(toolBar));
            window.addToolBar(toolBar);
            auto* dock = new QDockWidget(&window);
            dock->setWidget(new QListWidget(dock));
            window.addDockWidget(Qt::BottomDockWidgetArea, dock);
            window.setCentralWidget(new QTextEdit(&window));
            window.statusBar();
            for (QWidget* widget : window.findChildren<QWidget*>())
                widget->ensurePolished();
            window.ensurePolished();
            window.sizeHint();
            QPixmap swatch(box->iconSize());
            swatch.fill(QColor::fromString(QStringLiteral("Dark Red")));
            box->addItem(QIcon(swatch), QStringLiteral("Dark Red"));
        },
        [] {
            QToolButton button;
            content::icons::InitIconSelectionToolButton(
                &button, content::icons::Action, content::icons::Size24px);
        },
    };
}

void runInTurns(QObject* context, int delayMs, std::vector<Step> steps, std::function<bool()> stillWanted,
    std::function<void()> finished)
{
    auto run = std::make_shared<Run>();
    run->steps = std::move(steps);
    run->context = context;
    run->stillWanted = std::move(stillWanted);
    run->finished = std::move(finished);
    start(std::move(run), delayMs);
}

void prepareInTurns(QObject* context, int delayMs, std::function<bool()> stillWanted)
{
    // A run under way (of a session that ended, whose next turn has not come yet) goes on for the
    // caller.
    static std::weak_ptr<Run> current;
    if (g_prepared || !context)
        return;
    if (const std::shared_ptr<Run> running = current.lock()) {
        running->context = context;
        running->stillWanted = std::move(stillWanted);
        return;
    }
    auto run = std::make_shared<Run>();
    run->steps = steps();
    run->context = context;
    run->stillWanted = std::move(stillWanted);
    run->finished = [] { g_prepared = true; };
    run->ended = [] { current.reset(); };
    current = run;
    start(std::move(run), delayMs);
}

bool prepared()
{
    return g_prepared;
}

} // namespace editorpreparation
