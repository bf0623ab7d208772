#include "client/component/clientmain.h"

#include "client/component/abstractapplication.h"
#include "client/component/applicationcomponent.h"
#include "client/component/clientidentity.h"
#include "client/component/resourcecopy.h"

#include "core/lib/heap.h"
#include "core/lib/timezonedatabase.h"
#include "gui/spellchecker.h"
#include "gui/window/clientstyle.h"

#include "document3.pb.h"
#include "documentkey3.pb.h"
#include "folder3.pb.h"
#include "folderkey3.pb.h"
#include "groupkey3.pb.h"
#include "message3.pb.h"
#include "messagefolder3.pb.h"
#include "securitydescriptor3.pb.h"
#include "user3.pb.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMetaType>
#include <QTranslator>
#include <QWidget>
#include <QtGlobal>

#include <ace/Log_Msg.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <pthread.h>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

const QString ApplicationName = QStringLiteral("TalvessaClient");
// What the user reads in the titles of message boxes; the name above is the program's.
const QString ApplicationDisplayName = QStringLiteral("Talvessa Client");
const QString ApplicationVersion = QStringLiteral(TALVESSA_CLIENT_VERSION);
const QString OrganizationName = QStringLiteral("Talvessa");
const QString OrganizationDomain = QStringLiteral(TALVESSA_ORGANIZATION_DOMAIN);
// The desktop entry installed with the program, by which a desktop matches the program's windows
// to its menu entry and icon.
const QString DesktopFileName = QStringLiteral(TALVESSA_APPLICATION_ID);
const QString TranslationFile = QStringLiteral(":build/client_en.qm");
const QString TimeZoneResource = QStringLiteral(":resources/resource.tmz");
const QString DictionaryResource = QStringLiteral(":resources/resource.dic");
const QString AffixResource = QStringLiteral(":resources/resource.aff");

sigset_t g_terminationSignals;

// SIGINT and SIGTERM are blocked in every thread and taken by one thread with sigwait, so the
// logging and the exit run in ordinary code instead of a signal handler.
void waitForTerminationSignals()
{
    for (;;) {
        int signal = 0;
        if (sigwait(&g_terminationSignals, &signal) == 0)
            signal_handler(signal);
    }
}

bool blockSignal(int signal)
{
    sigset_t one;
    return sigemptyset(&one) == 0 && sigaddset(&one, signal) == 0
        && pthread_sigmask(SIG_BLOCK, &one, nullptr) == 0 && sigaddset(&g_terminationSignals, signal) == 0;
}

template <typename Record> void registerRecord(const char* name)
{
    if (!QMetaType::fromName(name).isValid())
        qRegisterMetaType<Record>(name);
}

} // namespace

void registerRecordMetaTypes()
{
    registerRecord<qelt::data::User>("qelt::data::User");
    registerRecord<qelt::data::Folder>("qelt::data::Folder");
    registerRecord<qelt::data::Document>("qelt::data::Document");
    registerRecord<qelt::data::GroupKey>("qelt::data::GroupKey");
    registerRecord<qelt::data::FolderKey>("qelt::data::FolderKey");
    registerRecord<qelt::data::DocumentKey>("qelt::data::DocumentKey");
    registerRecord<qelt::data::SecurityDescriptor>("qelt::data::SecurityDescriptor");
    registerRecord<qelt::data::Message>("qelt::data::Message");
    registerRecord<qelt::data::MessageFolder>("qelt::data::MessageFolder");
}

SpellingFiles::SpellingFiles()
    : m_dictionary(DictionaryResource)
    , m_affixes(AffixResource)
{
    SpellChecker* const spellChecker = SpellChecker::instance();
    spellChecker->setDictionaryFile(m_dictionary.path().toStdString());
    spellChecker->setAffixFile(m_affixes.path().toStdString());
    spellChecker->resetOnFirstUse();
}

void signal_handler(int signal)
{
    switch (signal) {
    case SIGTERM:
        qCritical("Talvessa Client received SIGTERM signal!");
        break;
    case SIGINT:
        qCritical("Talvessa Client received SIGINT signal!");
        break;
    default:
        qWarning("Talvessa Client received unhandled signal!");
        return;
    }
    // The GUI thread is still running: end the process here without running exit handlers or
    // static destructors under its feet, once the temporary files are gone. No request, logoff
    // or window action follows.
    ResourceCopy::removeAllAndExit(1);
}

int clientMain(int& argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);

    sigemptyset(&g_terminationSignals);
    if (!blockSignal(SIGINT)) {
        qCritical("Cannot register signal handler for SIGINT!");
        return 1;
    }
    if (!blockSignal(SIGTERM)) {
        qCritical("Cannot register signal handler for SIGTERM!");
        return 1;
    }
    try {
        std::thread(waitForTerminationSignals).detach();
    } catch (const std::system_error&) {
        qCritical("Cannot register signal handler for SIGINT!");
        return 1;
    }

    heap::setUp();
    auto* application = new AbstractApplication(argc, argv);
    QApplication::setStyle(new ClientStyle);

    ACE_LOG_MSG->open(ACE_TEXT_CHAR_TO_TCHAR(qPrintable(ApplicationName)), ACE_Log_Msg::SYSLOG, nullptr);

    Q_INIT_RESOURCE(client);

    QCoreApplication::setApplicationName(ApplicationName);
    QGuiApplication::setApplicationDisplayName(ApplicationDisplayName);
    QCoreApplication::setApplicationVersion(ApplicationVersion);
    QCoreApplication::setOrganizationName(OrganizationName);
    QCoreApplication::setOrganizationDomain(OrganizationDomain);
    QGuiApplication::setDesktopFileName(DesktopFileName);

    auto translator = std::make_unique<QTranslator>();
    if (translator->load(TranslationFile))
        QCoreApplication::installTranslator(translator.get());

    // A start after an end that removed nothing (a kill) takes away what that end left.
    ResourceCopy::removeStale(QDir::tempPath());

    {
        const ResourceCopy timeZoneFile(TimeZoneResource);
        TimeZoneDatabase::instance()->loadFromFile(timeZoneFile.path().toStdString());
    }

    const SpellingFiles spelling;

    registerRecordMetaTypes();

    int status = 1;
    ApplicationComponent* component = nullptr;
    try {
        component = new ApplicationComponent(application);
        status = QApplication::exec();
    } catch (...) {
        qCritical("Talvessa Client uncaught exception!");
        status = 1;
    }

    // The program is over for the user once its loop has returned: its windows leave the screen
    // now rather than as the teardown below reaches them.
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    // The component goes first, while everything it stops still exists: its destructor sends the
    // request that stops the clock.
    delete component;
    delete application;
    return status;
}
