// The run every benchmark program shares (benchmarkrun.h): the report comes in the format Google
// Benchmark's own flags ask for, on standard output and in the file they name, and a benchmark
// that reports an error still fails the program whatever the format.

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Outcome
{
    int status = -1;
    QByteArray output;
    QByteArray errors;
    QByteArray file; // what the program wrote to its --benchmark_out file
};

// Runs a benchmark program once, as the test run does, with the arguments; "{out}" in an argument
// stands for a file in a temporary folder, read back once the program has ended.
Outcome runOnce(const QString& program, QStringList arguments, bool error = false)
{
    QTemporaryDir folder;
    EXPECT_TRUE(folder.isValid());
    const QString out = folder.filePath(QStringLiteral("report"));
    for (QString& argument : arguments)
        argument.replace(QStringLiteral("{out}"), out);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALVESSA_BENCHMARK_ONCE"), QStringLiteral("1"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("BENCHMARK_FORMAT"));
    if (error)
        environment.insert(QStringLiteral("TALVESSA_BENCHMARK_PROBE_ERROR"), QStringLiteral("1"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Outcome outcome;
    if (!process.waitForFinished(60000)) {
        ADD_FAILURE() << program.toStdString() << " did not end";
        process.kill();
        process.waitForFinished();
        return outcome;
    }
    outcome.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    outcome.output = process.readAllStandardOutput();
    outcome.errors = process.readAllStandardError();
    QFile file(out);
    if (file.open(QIODevice::ReadOnly))
        outcome.file = file.readAll();
    return outcome;
}

// The names of the benchmarks a JSON report lists, "!" before one that ended in an error; empty
// when the text is not a JSON report.
QStringList jsonRuns(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || !document.object().value(QStringLiteral("context")).isObject())
        return {};
    QStringList names;
    for (const QJsonValue& run : document.object().value(QStringLiteral("benchmarks")).toArray()) {
        const QJsonObject object = run.toObject();
        names << (object.value(QStringLiteral("error_occurred")).toBool() ? QStringLiteral("!") : QString())
                + object.value(QStringLiteral("name")).toString();
    }
    return names;
}

// The same of a CSV report: its header, then one row per run.
QStringList csvRuns(const QByteArray& text)
{
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const int header = lines.indexOf(
        QStringLiteral("name,iterations,real_time,cpu_time,time_unit,bytes_per_second,items_per_second,label,"
                       "error_occurred,error_message"));
    if (header < 0)
        return {};
    QStringList names;
    for (const QString& line : lines.mid(header + 1)) {
        const QStringList fields = line.split(QLatin1Char(','));
        QString name = fields.value(0);
        name.remove(QLatin1Char('"'));
        names << (fields.value(8) == QLatin1String("true") ? QStringLiteral("!") : QString()) + name;
    }
    return names;
}

// The same of the console's table.
QStringList consoleRuns(const QByteArray& text)
{
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    int header = -1;
    for (int i = 0; i < lines.size() && header < 0; ++i) {
        if (lines[i].startsWith(QLatin1String("Benchmark "))
            && lines[i].contains(QLatin1String("Iterations")))
            header = i;
    }
    if (header < 0)
        return {};
    QStringList names;
    for (const QString& line : lines.mid(header + 1)) {
        if (line.startsWith(QLatin1Char('-')))
            continue;
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        names << (line.contains(QLatin1String("ERROR OCCURRED")) ? QStringLiteral("!") : QString()) + name;
    }
    return names;
}

const QString Probe = QStringLiteral(TALVESSA_BENCHMARK_PROBE);
const QStringList BothRuns {QStringLiteral("Runs"), QStringLiteral("ReportsAnError")};
const QStringList OneFailed {QStringLiteral("Runs"), QStringLiteral("!ReportsAnError")};

} // namespace

TEST(BenchmarkRun, TheReportComesInTheFormatTheFlagsAskFor)
{
    using Runs = std::function<QStringList(const QByteArray&)>;
    const struct
    {
        const char* name;
        QStringList arguments;
        bool error;
        int status;
        Runs output; // how standard output reads
        QStringList outputRuns;
        Runs file; // how the --benchmark_out file reads, if one is asked for
        QStringList fileRuns;
    } cases[] = {
        {"console by default", {}, false, 0, consoleRuns, BothRuns, nullptr, {}},
        {"json", {"--benchmark_format=json"}, false, 0, jsonRuns, BothRuns, nullptr, {}},
        {"csv", {"--benchmark_format=csv"}, false, 0, csvRuns, BothRuns, nullptr, {}},
        {"the last format given", {"--benchmark_format=csv", "--benchmark_format=json"}, false, 0, jsonRuns,
            BothRuns, nullptr, {}},
        {"a json file beside the console", {"--benchmark_out={out}", "--benchmark_out_format=json"}, false, 0,
            consoleRuns, BothRuns, jsonRuns, BothRuns},
        {"a csv file beside json",
            {"--benchmark_format=json", "--benchmark_out={out}", "--benchmark_out_format=csv"}, false, 0,
            jsonRuns, BothRuns, csvRuns, BothRuns},
        {"an error on the console", {}, true, 1, consoleRuns, OneFailed, nullptr, {}},
        {"an error in json, also in the file",
            {"--benchmark_format=json", "--benchmark_out={out}", "--benchmark_out_format=json"}, true, 1,
            jsonRuns, OneFailed, jsonRuns, OneFailed},
        {"an error in csv", {"--benchmark_format=csv"}, true, 1, csvRuns, OneFailed, nullptr, {}},
        {"a format the library does not know", {"--benchmark_format=xml"}, false, 1, nullptr, {}, nullptr,
            {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const Outcome outcome = runOnce(Probe, testCase.arguments, testCase.error);
        EXPECT_EQ(outcome.status, testCase.status) << outcome.errors.toStdString();
        if (testCase.output) {
            EXPECT_EQ(testCase.output(outcome.output), testCase.outputRuns) << outcome.output.toStdString();
        }
        if (testCase.file) {
            EXPECT_EQ(testCase.file(outcome.file), testCase.fileRuns) << outcome.file.toStdString();
        }
        // A benchmark that could not run is named on standard error, whatever the report's format.
        EXPECT_EQ(outcome.errors.contains("benchmark failed: ReportsAnError: asked to fail"), testCase.error)
            << outcome.errors.toStdString();
    }
}

// A real benchmark program, not only the probe, writes its JSON report as asked.
TEST(BenchmarkRun, ABenchmarkProgramWritesJsonWhenAsked)
{
    const Outcome outcome = runOnce(QStringLiteral(TALVESSA_TRANSPORT_BENCH),
        {QStringLiteral("--benchmark_filter=^Seal/"), QStringLiteral("--benchmark_format=json")});
    EXPECT_EQ(outcome.status, 0) << outcome.errors.toStdString();
    const QStringList runs = jsonRuns(outcome.output);
    ASSERT_FALSE(runs.isEmpty()) << outcome.output.toStdString();
    for (const QString& run : runs)
        EXPECT_TRUE(run.startsWith(QLatin1String("Seal/"))) << run.toStdString();
}
