// The Debian package as a user gets it: made by CPack from the built tree into a scratch folder,
// judged by the tools Debian and the desktops judge packages with, unpacked into a scratch root,
// and its program started from there, from a folder outside the tree with a home of its own, up
// to its painted console and its end on SIGTERM.

#include "client/component/clientidentity.h"

#include "support/childprocess.h"
#include "support/printers.h"

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/types.h>

namespace {

using talvessa::test::ChildProcess;
using namespace std::chrono_literals;

const QString ApplicationId = QStringLiteral(TALVESSA_APPLICATION_ID);
const QString ProjectVersion = QStringLiteral(TALVESSA_CLIENT_VERSION);
const QString PackageName = QStringLiteral(TALVESSA_PACKAGE_NAME);
const QString ProgramName = QStringLiteral("TalvessaClient");
// The sizes of the application icon in the hicolor theme, besides the scalable drawing.
const std::vector<int> IconSizes {16, 22, 24, 32, 48, 64, 128, 256};

std::string text(const QString& value)
{
    return value.toStdString();
}

struct ToolRun
{
    bool ended = false;
    int exitCode = -1;
    std::string output;
    std::string error;
    std::string startError;
};

std::ostream& operator<<(std::ostream& out, const ToolRun& run)
{
    return out << "exit " << run.exitCode << (run.ended ? "" : " (did not end)") << run.startError
               << "\n--- output\n"
               << run.output << "\n--- error\n"
               << run.error;
}

// The scratch folder of the suite: the package, its unpacked root, and a home and a temporary
// folder for every tool, so that none of them reads or writes the user's own, and what one
// leaves behind (lintian does) goes with the folder.
class Scratch
{
public:
    Scratch()
    {
        if (m_folder.isValid()) {
            QDir().mkpath(toolHome());
            QDir().mkpath(toolTemporary());
        }
    }
    bool isValid() const { return m_folder.isValid(); }
    QString path(const QString& name) const { return m_folder.filePath(name); }
    QString toolHome() const { return path(QStringLiteral("tool-home")); }
    QString toolTemporary() const { return path(QStringLiteral("tool-tmp")); }

    // Runs a tool to its end, in the scratch home.
    ToolRun run(const std::string& program, const std::vector<std::string>& arguments,
        std::chrono::seconds limit = 120s) const
    {
        const std::string home = text(toolHome());
        ChildProcess::Options options;
        options.environment
            = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache",
                "XDG_DATA_HOME=" + home + "/data", "TMPDIR=" + text(toolTemporary()), "LC_ALL=C.UTF-8"};
        ChildProcess tool(program, arguments, options);
        ToolRun run;
        run.startError = tool.startError();
        if (!tool.started())
            return run;
        run.ended = tool.waitForFinished(limit);
        run.exitCode = tool.exitCode();
        run.output = tool.output();
        run.error = tool.errorOutput();
        return run;
    }

private:
    QTemporaryDir m_folder;
};

// The names of the screenshots, as the source's table lists them (desktop/screenshots.txt).
QStringList screenshotNames()
{
    QStringList names;
    QFile table(QStringLiteral(TALVESSA_SOURCE_DIR "/desktop/screenshots.txt"));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return names;
    for (const QString& line : QString::fromUtf8(table.readAll()).split(QLatin1Char('\n')))
        if (!line.startsWith(QLatin1Char('#')) && !line.trimmed().isEmpty())
            names << line.section(QLatin1Char(' '), 0, 0);
    return names;
}

// A desktop entry's "[Desktop Entry]" group, key by key.
QMap<QString, QString> desktopEntry(const QString& path)
{
    QMap<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inGroup = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QLatin1String("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            keys.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return keys;
}

// Every file and link below a folder, as paths relative to it, sorted.
QStringList filesBelow(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

class Package : public ::testing::Test
{
public:
    // Made once for every case: CPack writes the package from the build tree (no second build)
    // into the scratch folder, which the suite's end removes.
    static void SetUpTestSuite()
    {
        s_scratch = std::make_unique<Scratch>();
        if (!s_scratch->isValid()) {
            s_failure = "no scratch folder";
            return;
        }
        const QString out = s_scratch->path(QStringLiteral("out"));
        const ToolRun cpack
            = s_scratch->run("cpack", {"--config", TALVESSA_CPACK_CONFIG, "-B", text(out)}, 600s);
        const QStringList debs = QDir(out).entryList({QStringLiteral("*.deb")}, QDir::Files);
        if (cpack.exitCode != 0 || debs.size() != 1) {
            s_failure = "cpack made no single package (" + text(debs.join(' ')) + "): " + testing::PrintToString(cpack);
            return;
        }
        s_deb = QDir(out).filePath(debs.front());
        const QStringList debugPackages = QDir(out).entryList({QStringLiteral("*.ddeb")}, QDir::Files);
        if (debugPackages.size() == 1)
            s_debugPackage = QDir(out).filePath(debugPackages.front());
        s_root = s_scratch->path(QStringLiteral("root"));
        const ToolRun unpack = s_scratch->run("dpkg-deb", {"-x", text(s_deb), text(s_root)});
        if (unpack.exitCode != 0)
            s_failure = "dpkg-deb cannot unpack " + text(s_deb) + "\n" + unpack.error;
    }

    static void TearDownTestSuite() { s_scratch.reset(); }

protected:
    void SetUp() override { ASSERT_TRUE(s_failure.empty()) << s_failure; }

    static QString installed(const QString& path) { return QDir(s_root).filePath(path); }
    static QString desktopEntryPath()
    {
        return installed("usr/share/applications/" + ApplicationId + ".desktop");
    }
    static QString metainfoPath()
    {
        return installed("usr/share/metainfo/" + ApplicationId + ".metainfo.xml");
    }
    static QString screenshotsFolder() { return installed("usr/share/" + ApplicationId + "/screenshots"); }
    static QString iconPath(const QString& folder, const QString& suffix)
    {
        return installed("usr/share/icons/hicolor/" + folder + "/apps/" + ApplicationId + suffix);
    }

    static std::unique_ptr<Scratch> s_scratch;
    static QString s_deb;
    static QString s_debugPackage;
    static QString s_root;
    static std::string s_failure;
};

std::unique_ptr<Scratch> Package::s_scratch;
QString Package::s_deb;
QString Package::s_debugPackage;
QString Package::s_root;
std::string Package::s_failure;

} // namespace

// The program and its manual page, what a desktop reads (entry, icon, metainfo and its
// screenshots) and Debian's documents: nothing of the tests, benchmarks, test server or libraries
// the build uses.
TEST_F(Package, HoldsExactlyTheDecidedFiles)
{
    const QString doc = "usr/share/doc/" + PackageName + "/";
    QStringList expected {"usr/bin/" + ProgramName, "usr/share/applications/" + ApplicationId + ".desktop",
        doc + "changelog.gz", doc + "copyright", "usr/share/man/man1/" + ProgramName + ".1.gz",
        "usr/share/metainfo/" + ApplicationId + ".metainfo.xml",
        "usr/share/icons/hicolor/scalable/apps/" + ApplicationId + ".svg"};
    for (const int size : IconSizes)
        expected << QStringLiteral("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(ApplicationId);
    const QStringList screenshots = screenshotNames();
    ASSERT_FALSE(screenshots.isEmpty());
    for (const QString& name : screenshots)
        expected << "usr/share/" + ApplicationId + "/screenshots/" + name + ".png";
    expected.sort();
    EXPECT_EQ(filesBelow(s_root), expected);
    EXPECT_TRUE(QFileInfo(installed("usr/bin/" + ProgramName)).isExecutable());
}

// What apt and dpkg read of the package: its name, the project's version, the section and the
// maintainer, and the dependencies that dpkg-shlibdeps found in the libraries the program links.
TEST_F(Package, ControlNamesTheClientItsVersionAndItsLibraries)
{
    const ToolRun architecture = s_scratch->run("dpkg", {"--print-architecture"});
    ASSERT_EQ(architecture.exitCode, 0) << architecture;
    const struct
    {
        const char* field;
        QString value;
    } fields[] {
        {"Package", PackageName},
        {"Version", ProjectVersion},
        {"Architecture", QString::fromStdString(architecture.output).trimmed()},
        {"Section", QStringLiteral("editors")},
        {"Priority", QStringLiteral("optional")},
        {"Maintainer", QStringLiteral("Talvessa Project <packages@talvessa.example>")},
    };
    for (const auto& field : fields) {
        SCOPED_TRACE(field.field);
        const ToolRun read = s_scratch->run("dpkg-deb", {"-f", text(s_deb), field.field});
        ASSERT_EQ(read.exitCode, 0) << read;
        EXPECT_EQ(QString::fromStdString(read.output).trimmed(), field.value);
    }
    EXPECT_TRUE(QFileInfo(s_deb).fileName().startsWith(PackageName + "_" + ProjectVersion + "_"));

    const ToolRun description = s_scratch->run("dpkg-deb", {"-f", text(s_deb), "Description"});
    const QStringList lines = QString::fromStdString(description.output).trimmed().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 2) << description;
    EXPECT_FALSE(lines.front().trimmed().isEmpty());

    const ToolRun depends = s_scratch->run("dpkg-deb", {"-f", text(s_deb), "Depends"});
    const QString list = QString::fromStdString(depends.output);
    for (const char* library :
        {"libc6", "libqt6widgets6", "libqt6svg6", "libssl3", "libhunspell-", "libace-"}) {
        SCOPED_TRACE(library);
        EXPECT_TRUE(list.contains(QLatin1String(library))) << list.toStdString();
    }
    // One dependency per package: a second would only say again, maybe with another version,
    // what the first says.
    QMap<QString, int> named;
    for (const QString& dependency : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ++named[dependency.trimmed().section(QLatin1Char(' '), 0, 0)];
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << text(it.key()) << " in " << list.toStdString();
}

// Stripped as dh_strip strips a program: no symbols, and neither the compiler's and linker's
// .comment nor the old .note section.
TEST_F(Package, ProgramIsStripped)
{
    const ToolRun file = s_scratch->run("file", {"-b", text(installed("usr/bin/" + ProgramName))});
    ASSERT_EQ(file.exitCode, 0) << file;
    EXPECT_NE(file.output.find("ELF"), std::string::npos) << file.output;
    EXPECT_NE(file.output.find(", stripped"), std::string::npos) << file.output;
    const ToolRun sections = s_scratch->run("readelf", {"-SW", text(installed("usr/bin/" + ProgramName))});
    ASSERT_EQ(sections.exitCode, 0) << sections;
    EXPECT_FALSE(QString::fromStdString(sections.output)
                     .contains(QRegularExpression(QStringLiteral("\\s\\.comment\\s"))))
        << sections.output;
    EXPECT_FALSE(
        QString::fromStdString(sections.output).contains(QRegularExpression(QStringLiteral("\\s\\.note\\s"))))
        << sections.output;
}

// The program carries no key: the client reads its logon keys from the files its environment or
// its settings name, and the package holds no key file (HoldsExactlyTheDecidedFiles).
TEST_F(Package, ProgramHoldsNoKey)
{
    const ToolRun strings = s_scratch->run("strings", {"-a", text(installed("usr/bin/" + ProgramName))});
    ASSERT_EQ(strings.exitCode, 0) << strings;
    const QString found = QString::fromStdString(strings.output);
    for (const char* pem : {"PRIVATE KEY", "BEGIN PUBLIC KEY", "BEGIN RSA", "BEGIN ENCRYPTED"}) {
        SCOPED_TRACE(pem);
        EXPECT_FALSE(found.contains(QLatin1String(pem)));
    }
}

// Hardened as Debian hardens its packages: hardening-check finds a position-independent program
// with the stack protector, full RELRO and immediate binding. Two of its checks read what Debian
// 12 cannot give a C++ program: control-flow protection is marked only when every object linked
// has it, and the C runtime's start files have not; and fortified functions show only where the
// compiler knows a buffer's size, which this program's C++ never hands to the C library. For those
// two the flags are checked instead: every object of the program was compiled with them.
TEST_F(Package, ProgramIsHardened)
{
    const ToolRun check = s_scratch->run("hardening-check", {text(installed("usr/bin/" + ProgramName))});
    ASSERT_TRUE(check.ended) << check;
    const QString report = QString::fromStdString(check.output);
    for (const char* feature : {"Position Independent Executable: yes", "Stack protected: yes",
             "Read-only relocations: yes", "Immediate binding: yes"}) {
        SCOPED_TRACE(feature);
        EXPECT_TRUE(report.contains(QLatin1String(feature))) << check;
    }
    EXPECT_TRUE(report.contains(QLatin1String("Fortify Source functions: yes"))
        || report.contains(QLatin1String("Fortify Source functions: no, only unprotected functions found")))
        << check;

    QFile commands(QStringLiteral(TALVESSA_BINARY_DIR "/compile_commands.json"));
    ASSERT_TRUE(commands.open(QIODevice::ReadOnly));
    int programObjects = 0;
    for (const QString& line : QString::fromUtf8(commands.readAll()).split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String("\"command\":")) || line.contains(QLatin1String("/tests/"))
            || line.contains(QLatin1String("/bench/")) || line.contains(QLatin1String("/fuzz/"))
            || line.contains(QLatin1String("/tools/")))
            continue;
        ++programObjects;
        for (const char* flag : {"-D_FORTIFY_SOURCE=2", "-fstack-protector-strong", "-fcf-protection",
                 "-fstack-clash-protection", "-Werror=format-security"}) {
            SCOPED_TRACE(flag);
            EXPECT_TRUE(line.contains(QLatin1String(flag))) << text(line);
        }
    }
    EXPECT_GT(programObjects, 20);
}

// The copyright file is machine-readable and names the files as the package installs them: a
// paragraph for everything (the client's), one for the program with the parts of others it embeds,
// and one for the application icon drawn from the icon set; each licence's text in a paragraph of
// its own, and the client's copyright with its years.
TEST_F(Package, CopyrightNamesEveryEmbeddedPartAndItsLicence)
{
    QFile file(installed("usr/share/doc/" + PackageName + "/copyright"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList paragraphs = QString::fromUtf8(file.readAll()).split(QStringLiteral("\n\n"));
    ASSERT_FALSE(paragraphs.isEmpty());
    EXPECT_TRUE(paragraphs.front().startsWith(
        QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")));
    // The first line of a paragraph's field, by field name.
    const auto field = [](const QString& paragraph, const QString& name) {
        for (const QString& line : paragraph.split(QLatin1Char('\n')))
            if (line.startsWith(name + QLatin1String(": ")))
                return line.mid(name.size() + 2).trimmed();
        return QString();
    };
    QMap<QString, QString> licenceOfFiles;
    QMap<QString, QString> copyrightOfFiles;
    QMap<QString, int> licenceTextLines;
    // Every holder of a Copyright field, on its first line and its continuation lines, with the
    // holder's years.
    QStringList holdersWithoutYears;
    const QRegularExpression years(QStringLiteral("^[0-9]{4}(-[0-9]{4})? \\S"));
    for (const QString& paragraph : paragraphs.mid(1)) {
        const QString files = field(paragraph, QStringLiteral("Files"));
        if (!files.isEmpty()) {
            licenceOfFiles.insert(files, field(paragraph, QStringLiteral("License")));
            copyrightOfFiles.insert(files, field(paragraph, QStringLiteral("Copyright")));
            bool inCopyright = false;
            for (const QString& line : paragraph.split(QLatin1Char('\n'))) {
                if (line.startsWith(QLatin1String("Copyright: ")))
                    inCopyright = true;
                else if (!line.startsWith(QLatin1Char(' ')))
                    inCopyright = false;
                const QString holder = line.mid(line.indexOf(QLatin1Char(' ')) + 1).trimmed();
                if (inCopyright && !holder.contains(years))
                    holdersWithoutYears << files + QLatin1String(": ") + holder;
            }
        } else if (!field(paragraph, QStringLiteral("License")).isEmpty()) {
            licenceTextLines.insert(
                field(paragraph, QStringLiteral("License")), paragraph.count(QLatin1Char('\n')));
        }
    }
    const struct
    {
        const char* part;
        QString files;
        const char* licence;
    } parts[] {
        {"everything", QStringLiteral("*"), "LicenseRef-Talvessa-EULA"},
        {"the program and the parts it embeds", "usr/bin/" + ProgramName,
            "LicenseRef-Talvessa-EULA and Apache-2.0 and SCOWL and public-domain"},
        {"the application icon", QStringLiteral("usr/share/icons/hicolor/*"), "Apache-2.0"},
    };
    const QStringList shipped = filesBelow(s_root);
    for (const auto& part : parts) {
        SCOPED_TRACE(part.part);
        EXPECT_EQ(licenceOfFiles.value(part.files), QString::fromUtf8(part.licence));
        // Every pattern names files the package installs, as they lie on the user's machine.
        QString pattern = QRegularExpression::escape(part.files);
        pattern.replace(QStringLiteral("\\*"), QStringLiteral(".*"));
        EXPECT_FALSE(
            shipped.filter(QRegularExpression(QRegularExpression::anchoredPattern(pattern))).isEmpty())
            << text(part.files) << " names no installed file";
    }
    for (const char* licence : {"LicenseRef-Talvessa-EULA", "Apache-2.0", "SCOWL", "public-domain"})
        EXPECT_GE(licenceTextLines.value(QString::fromUtf8(licence)), 1) << "no text of " << licence;
    EXPECT_EQ(licenceOfFiles.size(), static_cast<int>(std::size(parts)));
    for (const QString& files : {QStringLiteral("*"), "usr/bin/" + ProgramName})
        EXPECT_TRUE(copyrightOfFiles.value(files).contains(
            QRegularExpression(QStringLiteral("^[0-9]{4}(-[0-9]{4})? the Talvessa Project$"))))
            << text(files) << ": " << text(copyrightOfFiles.value(files));
    EXPECT_TRUE(holdersWithoutYears.isEmpty()) << text(holdersWithoutYears.join('\n'));
}

// Lintian judges the package and its debug package as Debian's archive would (the debug package's
// sums name the files it installs, and its documentation is the program package's); its warnings
// are printed for the record.
TEST_F(Package, LintianReportsNoError)
{
    ASSERT_FALSE(s_debugPackage.isEmpty()) << "CPack made no debug package beside " << text(s_deb);
    for (const QString& package : {s_deb, s_debugPackage}) {
        SCOPED_TRACE(text(QFileInfo(package).fileName()));
        const ToolRun lintian = s_scratch->run("lintian", {"--fail-on", "error", text(package)}, 600s);
        ASSERT_TRUE(lintian.ended) << lintian;
        std::cout << "lintian " << text(QFileInfo(package).fileName()) << ":\n"
                  << lintian.output << std::flush;
        EXPECT_EQ(lintian.exitCode, 0) << lintian;
        const QStringList lines = QString::fromStdString(lintian.output).split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^E: "))).isEmpty()) << lintian.output;
    }
}

// The validators the desktops use pass on the desktop entry and the metainfo, without a warning
// or a hint.
TEST_F(Package, DesktopFilesPassTheirValidators)
{
    const struct
    {
        const char* program;
        std::vector<std::string> options;
        QString file;
    } validators[] {
        {"desktop-file-validate", {}, desktopEntryPath()},
        {"appstreamcli", {"validate", "--no-net"}, metainfoPath()},
    };
    for (const auto& validator : validators) {
        SCOPED_TRACE(validator.program);
        ASSERT_TRUE(QFileInfo::exists(validator.file)) << text(validator.file);
        std::vector<std::string> arguments = validator.options;
        arguments.push_back(text(validator.file));
        const ToolRun run = s_scratch->run(validator.program, arguments);
        EXPECT_EQ(run.exitCode, 0) << run;
        const QStringList lines = QString::fromStdString(run.output + run.error).split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("(^[WE]: |warning|error|hint)"))).isEmpty())
            << run;
    }
}

// The menu entry starts the program on the path and shows the installed icon.
TEST_F(Package, DesktopEntryStartsTheProgramWithTheApplicationIcon)
{
    const QMap<QString, QString> entry = desktopEntry(desktopEntryPath());
    ASSERT_FALSE(entry.isEmpty());
    EXPECT_EQ(entry.value("Type"), "Application");
    EXPECT_EQ(entry.value("Name"), "Talvessa Client");
    EXPECT_FALSE(entry.value("Comment").trimmed().isEmpty());
    EXPECT_EQ(entry.value("Exec"), ProgramName);
    EXPECT_EQ(entry.value("Icon"), ApplicationId);
    EXPECT_EQ(entry.value("Terminal"), "false");
    EXPECT_FALSE(entry.value("Categories").isEmpty());
    EXPECT_TRUE(QFileInfo(installed("usr/bin/" + entry.value("Exec"))).isExecutable());
    EXPECT_TRUE(QFileInfo::exists(iconPath(QStringLiteral("scalable"), QStringLiteral(".svg"))));
}

// The metainfo names the desktop entry by the same id and releases the project's version.
TEST_F(Package, MetainfoNamesTheEntryAndReleasesTheProjectVersion)
{
    QFile file(metainfoPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QMap<QString, QString> values;
    QStringList releases;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("release")) {
            releases << xml.attributes().value(QLatin1String("version")).toString() + " "
                    + xml.attributes().value(QLatin1String("date")).toString();
        } else if (name == QLatin1String("component")) {
            values.insert(name, xml.attributes().value(QLatin1String("type")).toString());
        } else if (QStringList {
                       "id", "launchable", "binary", "metadata_license", "project_license", "name", "summary"}
                       .contains(name)) {
            values.insert(name, xml.readElementText(QXmlStreamReader::SkipChildElements));
        } else if (name == QLatin1String("content_rating")) {
            values.insert(name, xml.attributes().value(QLatin1String("type")).toString());
        }
    }
    ASSERT_FALSE(xml.hasError()) << text(xml.errorString());
    EXPECT_EQ(values.value("component"), "desktop-application");
    EXPECT_EQ(values.value("id"), ApplicationId);
    EXPECT_EQ(values.value("launchable"), ApplicationId + ".desktop");
    EXPECT_EQ(values.value("binary"), ProgramName);
    EXPECT_EQ(values.value("name"), "Talvessa Client");
    for (const char* key : {"summary", "metadata_license", "project_license", "content_rating"})
        EXPECT_FALSE(values.value(key).isEmpty()) << key;
    ASSERT_EQ(releases.size(), 1) << text(releases.join(", "));
    EXPECT_TRUE(
        QRegularExpression("^" + QRegularExpression::escape(ProjectVersion) + " \\d{4}-\\d{2}-\\d{2}$")
            .match(releases.front())
            .hasMatch())
        << text(releases.front());
}

// The screenshots a software centre shows: the first is the default, each has a caption, and each
// is a picture the package ships under the name its web address ends in (AppStream takes
// screenshots from the web only: the maker publishes the shipped pictures there), large enough for
// a software centre to show.
TEST_F(Package, MetainfoShowsTheShippedScreenshots)
{
    struct Screenshot
    {
        QString type;
        QString caption;
        QString image;
    };
    QFile file(metainfoPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    std::vector<Screenshot> screenshots;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("screenshot"))
            screenshots.push_back({xml.attributes().value(QLatin1String("type")).toString(), {}, {}});
        else if (name == QLatin1String("caption") && !screenshots.empty())
            screenshots.back().caption = xml.readElementText();
        else if (name == QLatin1String("image") && !screenshots.empty())
            screenshots.back().image = xml.readElementText();
    }
    ASSERT_FALSE(xml.hasError()) << text(xml.errorString());
    ASSERT_FALSE(screenshots.empty());
    EXPECT_EQ(screenshots.front().type, QStringLiteral("default"));
    QStringList named;
    for (const Screenshot& screenshot : screenshots) {
        SCOPED_TRACE(text(screenshot.image));
        if (&screenshot != &screenshots.front()) {
            EXPECT_TRUE(screenshot.type.isEmpty()) << text(screenshot.type);
        }
        EXPECT_FALSE(screenshot.caption.trimmed().isEmpty());
        EXPECT_TRUE(screenshot.image.startsWith(QLatin1String("https://")));
        const QString fileName = screenshot.image.section(QLatin1Char('/'), -1);
        named << fileName;
        const QImage picture(screenshotsFolder() + QLatin1Char('/') + fileName);
        ASSERT_FALSE(picture.isNull());
        EXPECT_GE(picture.width(), 624);
        EXPECT_GE(picture.height(), 351);
    }
    named.sort();
    EXPECT_EQ(named, filesBelow(screenshotsFolder()));
}

// The application icon is the console's, in every size of the theme and as a drawing that shows
// the same picture.
TEST_F(Package, IconIsTheConsoleIconInEverySize)
{
    QImage console(QStringLiteral(":icons/32x32/shield_key.png"));
    ASSERT_FALSE(console.isNull());
    for (const int size : IconSizes) {
        SCOPED_TRACE(size);
        const QImage icon(iconPath(QStringLiteral("%1x%1").arg(size), QStringLiteral(".png")));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        if (size == 32) {
            EXPECT_EQ(
                icon.convertToFormat(QImage::Format_ARGB32), console.convertToFormat(QImage::Format_ARGB32));
        }
    }

    QSvgRenderer drawing(iconPath(QStringLiteral("scalable"), QStringLiteral(".svg")));
    ASSERT_TRUE(drawing.isValid());
    const QImage picture = QImage(iconPath(QStringLiteral("48x48"), QStringLiteral(".png")))
                               .convertToFormat(QImage::Format_ARGB32);
    QImage drawn(picture.size(), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        drawing.render(&painter, QRectF(QPointF(0, 0), picture.size()));
    }
    // Both are drawn from the same shapes: they differ at the edges only, where the drawing's
    // outline is a stroke and the picture's a ring of copies.
    double difference = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor a = picture.pixelColor(x, y);
            const QColor b = drawn.pixelColor(x, y);
            difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green())
                + std::abs(a.blue() - b.blue()) + std::abs(a.alpha() - b.alpha());
        }
    }
    const double perChannel = difference / (picture.width() * picture.height() * 4.0);
    EXPECT_LT(perChannel, 4.0);
}

namespace {

// One path a traced system call named, with whether it changed the file system there.
struct TouchedPath
{
    QString call;
    QString path;
    bool writes = false;
};

// The arguments of a system call as strace writes them, split at the commas between them.
QStringList traceArguments(const QString& arguments)
{
    QStringList parts;
    QString part;
    int depth = 0;
    bool quoted = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QChar c = arguments[i];
        if (quoted) {
            part += c;
            if (c == QLatin1Char('\\') && i + 1 < arguments.size())
                part += arguments[++i];
            else if (c == QLatin1Char('"'))
                quoted = false;
            continue;
        }
        if (c == QLatin1Char('"'))
            quoted = true;
        else if (QStringLiteral("[{<(").contains(c))
            ++depth;
        else if (QStringLiteral("]}>)").contains(c))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            parts << part.trimmed();
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.trimmed().isEmpty())
        parts << part.trimmed();
    return parts;
}

// The paths in one line of `strace -f -y` output (successful calls), made absolute against the
// directory descriptor the call names (strace writes each descriptor's path beside it, the
// working folder's beside AT_FDCWD). A path is an argument that comes first, or after a
// directory descriptor, or second in the calls that take two (rename, link, symlink); the
// other strings are what the call gives back (readlink) or names of attributes.
std::vector<TouchedPath> touchedPaths(const QString& line)
{
    static const QRegularExpression callPattern(
        QStringLiteral("^(?:\\d+\\s+)?(\\w+)\\((.*)\\)\\s+=\\s+\\S+"));
    static const QRegularExpression descriptorPattern(QStringLiteral("^(?:AT_FDCWD|\\d+)(?:<(.*)>)?$"));
    static const QRegularExpression socketPath(QStringLiteral("sun_path=\"([^\"]*)\""));
    static const QRegularExpression openedForWriting(QStringLiteral("O_WRONLY|O_RDWR|O_CREAT|O_TRUNC"));
    static const QSet<QString> changing {"mkdir", "mkdirat", "rmdir", "unlink", "unlinkat", "rename",
        "renameat", "renameat2", "link", "linkat", "symlink", "symlinkat", "chmod", "fchmodat", "chown",
        "lchown", "fchownat", "truncate", "utime", "utimes", "utimensat", "futimesat", "mknod", "mknodat",
        "setxattr", "lsetxattr", "removexattr", "lremovexattr"};
    static const QSet<QString> twoPaths {"rename", "link", "symlink"};
    // Calls whose first path names what a new link points to, not a file they change.
    static const QSet<QString> linking {"symlink", "symlinkat", "link", "linkat"};

    std::vector<TouchedPath> touched;
    const QRegularExpressionMatch call = callPattern.match(line);
    if (!call.hasMatch())
        return touched;
    const QString name = call.captured(1);
    const QString argumentText = call.captured(2);
    if (name == QLatin1String("bind")) {
        const QRegularExpressionMatch socket = socketPath.match(argumentText);
        if (socket.hasMatch() && socket.captured(1).startsWith(QLatin1Char('/')))
            touched.push_back({name, socket.captured(1), true});
        return touched;
    }
    bool writes = changing.contains(name);
    if (name.startsWith(QLatin1String("open")) || name == QLatin1String("creat"))
        writes = name == QLatin1String("creat") || argumentText.contains(openedForWriting);

    const QStringList arguments = traceArguments(argumentText);
    std::optional<QString> base; // the directory of the path that follows, when a descriptor named one
    bool pathSeen = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const QRegularExpressionMatch descriptor = descriptorPattern.match(argument);
        if (descriptor.hasMatch()) {
            base = descriptor.captured(1);
            continue;
        }
        const bool isPath = argument.startsWith(QLatin1Char('"'))
            && (i == 0 || base.has_value() || (i == 1 && twoPaths.contains(name)));
        const QString directory = base.value_or(QString());
        base.reset();
        if (!isPath)
            continue;
        const QString path = argument.mid(1, argument.lastIndexOf(QLatin1Char('"')) - 1);
        const bool target = linking.contains(name) && !pathSeen;
        pathSeen = true;
        // A relative path against a descriptor that is no folder (a pipe, a socket) is that
        // descriptor itself.
        if (!path.startsWith(QLatin1Char('/')) && !directory.startsWith(QLatin1Char('/')))
            continue;
        touched.push_back({name, QDir::cleanPath(QDir(directory).absoluteFilePath(path)), writes && !target});
    }
    return touched;
}

bool below(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// The path with its links resolved, as far as it exists (a file removed since keeps its name).
// What lies under /proc and /dev is the traced process's own and stays as it was written.
QString resolved(const QString& path)
{
    if (below(path, QStringLiteral("/proc")) || below(path, QStringLiteral("/dev")))
        return path;
    const QFileInfo file(path);
    if (file.exists())
        return file.canonicalFilePath();
    const QString parent = QFileInfo(file.absolutePath()).canonicalFilePath();
    return parent.isEmpty() ? path : parent + QLatin1Char('/') + file.fileName();
}

} // namespace

// The reading of strace's lines that the test of the installed program relies on: each path
// the call names, made absolute, and whether the call changed the file system there.
TEST(StraceLine, NamesThePathsACallTouchesAndWhetherItWrites)
{
    const struct
    {
        const char* line;
        QStringList touched;
    } cases[] {
        {R"(123 openat(AT_FDCWD</s/start>, "out.log", O_WRONLY|O_CREAT|O_TRUNC|O_CLOEXEC, 0666) = 3</s/start/out.log>)",
            {"W /s/start/out.log"}},
        {R"(123 openat(AT_FDCWD</s/start>, "/etc/fonts/fonts.conf", O_RDONLY|O_CLOEXEC) = 3</etc/fonts/fonts.conf>)",
            {"R /etc/fonts/fonts.conf"}},
        {R"(123 openat(7</h/cache>, "../config/a", O_RDWR) = 3</h/config/a>)", {"W /h/config/a"}},
        {R"(123 mkdir("/h/.cache/fontconfig", 0700) = 0)", {"W /h/.cache/fontconfig"}},
        {R"(123 creat("/s/x", 0644) = 3</s/x>)", {"W /s/x"}},
        {R"(124 renameat2(5</h/config>, "a.tmp", 6</h/config/Talvessa>, "b.conf", RENAME_NOREPLACE) = 0)",
            {"W /h/config/a.tmp", "W /h/config/Talvessa/b.conf"}},
        {R"(123 rename("/t/a", "/t/b") = 0)", {"W /t/a", "W /t/b"}},
        {R"(123 symlinkat("/target/file", AT_FDCWD</s>, "link") = 0)", {"R /target/file", "W /s/link"}},
        {R"(123 unlinkat(AT_FDCWD</s>, "tmp/x", 0) = 0)", {"W /s/tmp/x"}},
        {R"(123 readlink("/proc/self/exe", "/s/root/usr/bin/Tal"..., 256) = 43)", {"R /proc/self/exe"}},
        {R"(123 getxattr("/h/file", "user.mime_type", 0x7ffd5, 255) = 10)", {"R /h/file"}},
        {R"(123 newfstatat(3</b/probe.so>, "", {st_mode=S_IFREG|0755, st_size=641120, ...}, AT_EMPTY_PATH) = 0)",
            {"R /b/probe.so"}},
        {R"(123 newfstatat(1<pipe:[42]>, "", {st_mode=S_IFIFO|0600, st_size=0, ...}, AT_EMPTY_PATH) = 0)",
            {}},
        {R"(123 execve("/s/root/usr/bin/TalvessaClient", ["/s/root/usr/bin/TalvessaClient"], 0x7ffc /* 9 vars */) = 0)",
            {"R /s/root/usr/bin/TalvessaClient"}},
        {R"(123 bind(4<socket:[7]>, {sa_family=AF_UNIX, sun_path="/tmp/.X11-unix/X9"}, 110) = 0)",
            {"W /tmp/.X11-unix/X9"}},
        {R"(123 bind(4<socket:[7]>, {sa_family=AF_UNIX, sun_path=@"/tmp/dbus-abstract"}, 110) = 0)", {}},
        {R"(123 +++ exited with 1 +++)", {}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.line);
        QStringList touched;
        for (const TouchedPath& path : touchedPaths(QString::fromUtf8(testCase.line)))
            touched << QString(path.writes ? "W " : "R ") + path.path;
        EXPECT_EQ(touched, testCase.touched);
    }
}

// The unpacked program runs as installed, from a folder outside the tree, with a home of its own
// and nothing of the build: it paints its console, gives Qt the project's version and the id its
// desktop files carry, ends on SIGTERM with its critical line and status 1 as it does from the
// build tree, and has written nothing outside its home and its temporary folder, which it leaves
// empty, nor read anything of the source or build tree.
TEST_F(Package, InstalledProgramPaintsItsConsoleAndEndsOnTerm)
{
    const QString home = s_scratch->path(QStringLiteral("home"));
    const QString temporary = s_scratch->path(QStringLiteral("tmp"));
    const QString start = s_scratch->path(QStringLiteral("start"));
    const QString runtime = home + QStringLiteral("/run");
    for (const QString& folder : {home, temporary, start, runtime})
        ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString trace = s_scratch->path(QStringLiteral("trace"));
    const QString program = installed("usr/bin/" + ProgramName);

    // A clean environment, as a session gives it, on the offscreen platform; the probe reports the
    // first painted main window. strace follows every thread and notes each file-system call that
    // succeeded, with the paths of the descriptors it names.
    const std::vector<std::string> arguments {"-i", "PATH=/usr/bin:/bin", "HOME=" + text(home),
        "XDG_CONFIG_HOME=" + text(home) + "/config", "XDG_DATA_HOME=" + text(home) + "/data",
        "XDG_CACHE_HOME=" + text(home) + "/cache", "XDG_RUNTIME_DIR=" + text(runtime),
        "TMPDIR=" + text(temporary), "LC_ALL=C.UTF-8", "QT_QPA_PLATFORM=offscreen",
        "QT_FORCE_STDERR_LOGGING=1", "TALVESSA_STARTUP_PROBE_GO_ON=1", "strace", "-f", "-qq", "-y", "-e",
        "trace=%file,bind", "-e", "status=successful", "-o", text(trace), "-E",
        std::string("LD_PRELOAD=") + TALVESSA_STARTUP_PROBE, text(program)};
    ChildProcess::Options options;
    options.workingDirectory = text(start);
    options.noCoreFile = true;
    ChildProcess client("env", arguments, options);
    ASSERT_TRUE(client.started()) << client.startError();

    ASSERT_TRUE(client.readOutputUntil(
        [](const std::string& output) { return output.find("end\n") != std::string::npos; }, 120s))
        << "no painted main window\n--- output\n"
        << client.output() << "\n--- error\n"
        << client.errorOutput();
    QMap<QString, QString> report;
    for (const QString& line : QString::fromStdString(client.output()).split(QLatin1Char('\n')))
        report.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    EXPECT_EQ(report.value("painted"), "ConsoleView");
    EXPECT_EQ(report.value("name"), ProgramName);
    EXPECT_EQ(report.value("version"), ProjectVersion);
    EXPECT_EQ(report.value("desktop"), ApplicationId);
    QStringList reversed = report.value("domain").split(QLatin1Char('.'));
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(reversed.join(QLatin1Char('.')) + "." + report.value("name"), ApplicationId);

    bool isNumber = false;
    const pid_t pid = report.value("pid").toInt(&isNumber);
    ASSERT_TRUE(isNumber && pid > 0) << text(report.value("pid"));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(client.waitForFinished(60s));
    EXPECT_TRUE(client.exitedNormally());
    EXPECT_EQ(client.exitCode(), 1);
    const QStringList errorLines = QString::fromStdString(client.errorOutput()).split(QLatin1Char('\n'));
    EXPECT_EQ(errorLines.count(QStringLiteral("Talvessa Client received SIGTERM signal!")), 1)
        << client.errorOutput();
    EXPECT_EQ(errorLines.filter(QStringLiteral("Talvessa Client")).size(), 1) << client.errorOutput();

    QFile traced(trace);
    ASSERT_TRUE(traced.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString sourceTree = resolved(QStringLiteral(TALVESSA_SOURCE_DIR));
    const QString buildTree = resolved(QStringLiteral(TALVESSA_BINARY_DIR));
    const QString scratch = resolved(s_scratch->path(QString()));
    const QString probe = resolved(QStringLiteral(TALVESSA_STARTUP_PROBE));
    const QString ownHome = resolved(home);
    const QString ownTemporary = resolved(temporary);
    QStringList written;
    QStringList fromTree;
    int calls = 0;
    for (const QString& line : QString::fromUtf8(traced.readAll()).split(QLatin1Char('\n'))) {
        for (const TouchedPath& touched : touchedPaths(line)) {
            ++calls;
            const QString path = resolved(touched.path);
            // The font library refreshes the machine's shared font cache when it is stale and
            // the process may write it (a program run as root after fonts were installed): that
            // cache belongs to the system, and any Qt program would write it the same way.
            if (touched.writes && !below(path, ownHome) && !below(path, ownTemporary)
                && path != QLatin1String("/dev/null") && !below(path, QStringLiteral("/var/cache/fontconfig")))
                written << touched.call + " " + path;
            if ((below(path, sourceTree) || below(path, buildTree)) && !below(path, scratch) && path != probe)
                fromTree << touched.call + " " + path;
        }
    }
    EXPECT_GT(calls, 100) << "strace saw too little: " << text(trace);
    written.removeDuplicates();
    fromTree.removeDuplicates();
    EXPECT_TRUE(written.isEmpty()) << "written outside its home and temporary folder:\n"
                                   << text(written.join('\n'));
    EXPECT_TRUE(fromTree.isEmpty()) << "reached into the tree:\n" << text(fromTree.join('\n'));
    EXPECT_EQ(QDir(start).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList());
    EXPECT_EQ(
        QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
        QStringList());
}

// The debug symbols' sections are compressed, as dh_strip compresses them in Debian's own debug
// packages.
TEST_F(Package, DebugSectionsAreCompressed)
{
    ASSERT_FALSE(s_debugPackage.isEmpty()) << "CPack made no debug package beside " << text(s_deb);
    const QString debugRoot = s_scratch->path(QStringLiteral("debug-sections"));
    const ToolRun unpack = s_scratch->run("dpkg-deb", {"-x", text(s_debugPackage), text(debugRoot)});
    ASSERT_EQ(unpack.exitCode, 0) << unpack;
    QStringList symbolFiles;
    QDirIterator it(debugRoot + QStringLiteral("/usr/lib/debug"), {QStringLiteral("*.debug")},
        QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        symbolFiles << it.next();
    ASSERT_EQ(symbolFiles.size(), 1) << text(symbolFiles.join(' '));
    const ToolRun sections = s_scratch->run("readelf", {"-SW", text(symbolFiles.front())});
    ASSERT_EQ(sections.exitCode, 0) << sections;
    int debugSections = 0;
    for (const QString& line : QString::fromStdString(sections.output).split(QLatin1Char('\n'))) {
        if (!line.contains(QLatin1String(" .debug_")))
            continue;
        ++debugSections;
        // The flags are the field before the last three numbers (link, info, alignment).
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(fields.size(), 4) << text(line);
        EXPECT_TRUE(fields[fields.size() - 4].contains(QLatin1Char('C'))) << text(line);
    }
    EXPECT_GT(debugSections, 3) << sections.output;
}

// The debug symbols come in a package of their own, found by the program's build id: with it
// unpacked beside the installed program, gdb names the client's functions, with their files and
// lines, in the backtrace of a crash (a SIGSEGV sent to the running client).
TEST_F(Package, DebugPackageReadsACrashOfTheInstalledProgram)
{
    ASSERT_FALSE(s_debugPackage.isEmpty()) << "CPack made no debug package beside " << text(s_deb);
    const QString debugRoot = s_scratch->path(QStringLiteral("debug-root"));
    const ToolRun unpack = s_scratch->run("dpkg-deb", {"-x", text(s_debugPackage), text(debugRoot)});
    ASSERT_EQ(unpack.exitCode, 0) << unpack;
    const ToolRun package = s_scratch->run("dpkg-deb", {"-f", text(s_debugPackage), "Package"});
    EXPECT_EQ(QString::fromStdString(package.output).trimmed(), PackageName + "-dbgsym");

    // The symbols are filed under the program's build id, as gdb and debuginfod look them up.
    const QString program = installed("usr/bin/" + ProgramName);
    const ToolRun notes = s_scratch->run("readelf", {"-n", text(program)});
    const QRegularExpressionMatch buildId
        = QRegularExpression(QStringLiteral("Build ID: ([0-9a-f]{2})([0-9a-f]+)")).match(QString::fromStdString(notes.output));
    ASSERT_TRUE(buildId.hasMatch()) << notes;
    const QString symbols = debugRoot + "/usr/lib/debug/.build-id/" + buildId.captured(1) + "/" + buildId.captured(2) + ".debug";
    ASSERT_TRUE(QFileInfo::exists(symbols)) << text(symbols);

    const QString home = s_scratch->path(QStringLiteral("gdb-home"));
    const QString runtime = home + QStringLiteral("/run");
    ASSERT_TRUE(QDir().mkpath(runtime));
    ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const std::vector<std::string> arguments {"-i", "PATH=/usr/bin:/bin", "HOME=" + text(home),
        "XDG_CONFIG_HOME=" + text(home) + "/config", "XDG_DATA_HOME=" + text(home) + "/data",
        "XDG_CACHE_HOME=" + text(home) + "/cache", "XDG_RUNTIME_DIR=" + text(runtime),
        "TMPDIR=" + text(s_scratch->toolTemporary()), "LC_ALL=C.UTF-8", "QT_QPA_PLATFORM=offscreen",
        // Set before gdb reads the program, where it looks the symbols up.
        "TALVESSA_STARTUP_PROBE_GO_ON=1", "gdb", "-nx", "-batch", "-iex",
        "set debug-file-directory " + text(debugRoot) + "/usr/lib/debug", "-iex", "set debuginfod enabled off",
        "-ex", std::string("set environment LD_PRELOAD=") + TALVESSA_STARTUP_PROBE, "-ex", "run", "-ex",
        "bt", "-ex", "kill", "--args", text(program)};
    ChildProcess::Options options;
    options.workingDirectory = text(home);
    options.noCoreFile = true;
    ChildProcess gdb("env", arguments, options);
    ASSERT_TRUE(gdb.started()) << gdb.startError();
    ASSERT_TRUE(gdb.readOutputUntil(
        [](const std::string& output) { return output.find("end\n") != std::string::npos; }, 120s))
        << "no painted main window\n--- output\n"
        << gdb.output() << "\n--- error\n"
        << gdb.errorOutput();
    const QRegularExpressionMatch pid
        = QRegularExpression(QStringLiteral("(?m)^pid=([0-9]+)$")).match(QString::fromStdString(gdb.output()));
    ASSERT_TRUE(pid.hasMatch()) << gdb.output();
    ASSERT_EQ(::kill(pid.captured(1).toInt(), SIGSEGV), 0);
    ASSERT_TRUE(gdb.waitForFinished(120s)) << gdb.output();

    const QString output = QString::fromStdString(gdb.output());
    EXPECT_TRUE(output.contains(QStringLiteral("SIGSEGV"))) << gdb.output();
    // The client's own frames name their functions, files and lines.
    EXPECT_TRUE(output.contains(QRegularExpression(QStringLiteral(" in clientMain \\(.*\\) at \\S*clientmain\\.cpp:[0-9]+"))))
        << gdb.output() << "\n--- error\n"
        << gdb.errorOutput();
    EXPECT_TRUE(output.contains(QRegularExpression(QStringLiteral(" in main \\(.*\\) at \\S*main\\.cpp:[0-9]+"))))
        << gdb.output();
}
