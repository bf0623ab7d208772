// The spell-check dialog over a large document, beside the spelling engine alone:
//   SpellCheckDialog/1MiB   the dialog walking 1 MiB of correctly spelled text in a shown editor
//                           from its first word to "The spell check is complete."
//   HunspellSpell/1MiB      Hunspell's spell on the same words, already split and in UTF-8
// The text is made of words of the shipped dictionary that the engine accepts, in sentences and
// paragraphs, so that the dialog never stops; `words` counts the words each run checks.

#include "benchmarkrun.h"

#include "gui/editor/spellcheckerdialog.h"
#include "gui/spellchecker.h"
#include "gui/utils.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <hunspell/hunspell.hxx>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int TextBytes = 1024 * 1024;

struct Corpus
{
    QString text;
    std::vector<std::string> words;
};

// The engine reads its files by path; they stay while the benchmarks run, and main removes them.
std::unique_ptr<QTemporaryFile> g_dictionaryFile;
std::unique_ptr<QTemporaryFile> g_affixFile;

void loadSpellChecker()
{
    g_dictionaryFile = std::make_unique<QTemporaryFile>();
    g_affixFile = std::make_unique<QTemporaryFile>();
    SpellChecker* const checker = SpellChecker::instance();
    checker->setDictionaryFile(
        utils::CopyResourceToTempororyFile(QStringLiteral(":resources/resource.dic"), *g_dictionaryFile)
            .toStdString());
    checker->setAffixFile(
        utils::CopyResourceToTempororyFile(QStringLiteral(":resources/resource.aff"), *g_affixFile)
            .toStdString());
    checker->reset();
}

// Plain words of two to eight letters from the dictionary that the engine accepts as written.
std::vector<QString> acceptedWords(Hunspell& engine)
{
    std::vector<QString> words;
    QFile dictionary(QStringLiteral(":resources/resource.dic"));
    if (!dictionary.open(QIODevice::ReadOnly | QIODevice::Text))
        return words;
    QTextStream in(&dictionary);
    QString line;
    in.readLineInto(&line); // the word count
    while (in.readLineInto(&line)) {
        const QString word = line.section(QLatin1Char('/'), 0, 0);
        if (word.size() < 2 || word.size() > 8)
            continue;
        bool letters = true;
        for (QChar c : word)
            letters = letters
                && ((c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                    || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')));
        if (letters && engine.spell(word.toStdString()))
            words.push_back(word);
    }
    return words;
}

const Corpus& corpus()
{
    static const Corpus made = [] {
        Corpus corpus;
        Hunspell* engine = SpellChecker::instance()->getSpellChecker();
        const std::vector<QString> words = acceptedWords(*engine);
        if (words.empty())
            return corpus;
        std::uint32_t state = 12345;
        int inSentence = 0;
        int inParagraph = 0;
        while (corpus.text.size() < TextBytes) {
            state = state * 1664525u + 1013904223u;
            const QString& word = words[(state >> 8) % words.size()];
            corpus.text += word;
            corpus.words.push_back(word.toStdString());
            if (++inSentence == 12) {
                corpus.text += QLatin1Char('.');
                inSentence = 0;
                if (++inParagraph == 6) {
                    corpus.text += QLatin1Char('\n');
                    inParagraph = 0;
                    continue;
                }
            }
            corpus.text += QLatin1Char(' ');
        }
        return corpus;
    }();
    return made;
}

void SpellCheckDialog(benchmark::State& state)
{
    const Corpus& text = corpus();
    QTextEdit edit;
    edit.resize(800, 600);
    edit.setPlainText(text.text);
    edit.show();
    // An editor the user has been reading is laid out to its end already.
    QTextDocument* document = edit.document();
    document->documentLayout()->blockBoundingRect(document->lastBlock());
    QApplication::processEvents();
    for (auto _ : state) {
        SpellCheckerDialog dialog(edit);
        if (dialog.findChild<QLabel*>(QStringLiteral("wordLabel"))->text()
            != QCoreApplication::translate("SpellCheckerDialog", "SpellCheckComplete")) {
            state.SkipWithError("the dialog stopped on a word");
            break;
        }
    }
    state.counters["words"] = static_cast<double>(text.words.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * TextBytes);
}
BENCHMARK(SpellCheckDialog)->Name("SpellCheckDialog/1MiB")->Unit(benchmark::kMillisecond)->UseRealTime();

void HunspellSpell(benchmark::State& state)
{
    const Corpus& text = corpus();
    Hunspell* engine = SpellChecker::instance()->getSpellChecker();
    for (auto _ : state) {
        for (const std::string& word : text.words) {
            if (!engine->spell(word)) {
                state.SkipWithError("the engine rejected a word");
                break;
            }
        }
    }
    state.counters["words"] = static_cast<double>(text.words.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * TextBytes);
}
BENCHMARK(HunspellSpell)->Name("HunspellSpell/1MiB")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    loadSpellChecker();
    const int status = benchrun::run(argc, argv);
    g_dictionaryFile.reset();
    g_affixFile.reset();
    return status;
}
