#include "consoleview.h"

#include "logondialog.h"
#include "resetpasswordwizard.h"
#include "client/view/documents/restoredocumentwizard.h"
#include "client/view/serverreply_p.h"
#include "gui/window/answer.h"

#include "client/component/buscodes.h"
#include "core/lib/registry.h"
#include "core/lib/timezonedatabase.h"
#include "database/lib/dbid.h"
#include "gui/dictionaryentry.h"
#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/editor/picturedirectoriesdialog.h"
#include "gui/settings.h"
#include "gui/spellchecker.h"
#include "gui/utils.h"
#include "gui/windowlayout.h"
#include "gui/window/appliedinorder.h"
#include "gui/window/modalrun.h"
#include "gui/window/directexchange.h"
#include "gui/window/requestledger.h"
#include "network/exchangeflight.h"
#include "network/messagedispatcher.h"
#include "security/clientauthenticationcontext.h"
#include "security/cryptographer.h"

#include "dictionary3.pb.h"
#include "insertdictionaryrequest3.pb.h"
#include "insertdocumentreply3.pb.h"
#include "insertdocumentrequest3.pb.h"
#include "opcode.h"
#include "tag.h"
#include "sqldiagrec3.pb.h"
#include "sqlstate.h"
#include "user3.pb.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>

#include <openssl/crypto.h>

#include <chrono>
#include <optional>
#include <utility>

namespace {

// How often a logoff looks again for windows that close once their dialogs have returned.
constexpr std::chrono::milliseconds WaitForClosingWindows {20};

const QSize DefaultSize(640, 480);
const QPoint DefaultPosition(64, 48);

QIcon consoleIcon(const char* name)
{
    return itemicons::icon(QStringLiteral(":icons/32x32/") + QLatin1String(name));
}

int loggedOnUserId()
{
    return Registry::instance()->getUser().user_id();
}

} // namespace

ConsoleView::ConsoleView(QWidget* parent)
    : AbstractConsoleView(parent)
    , m_userGroupBrowserAction(addAction(this, consoleIcon("users.png"), tr("UserGroupBrowser"), QString()))
    , m_messageBrowserAction(
          addAction(this, consoleIcon("folder3_mail.png"), tr("MessageBrowser"), QString()))
    , m_documentBrowserAction(
          addAction(this, consoleIcon("folder_document.png"), tr("DocumentBrowser"), QString()))
    , m_documentKeysAction(
          addAction(this, consoleIcon("document_text_lock.png"), tr("DocumentKeys"), QString()))
    , m_folderKeysAction(
          addAction(this, consoleIcon("folder_document_lock.png"), tr("FolderKeys"), QString()))
    , m_pictureDirectoriesAction(addAction(
          this, m_editMenu, consoleIcon("photo_landscape.png"), tr("PictureDirectories"), QString()))
    , m_restoreDocumentAction(
          addAction(this, m_toolsMenu, consoleIcon("recycle.png"), tr("RestoreDocument"), QString()))
    , m_resetPasswordAction(
          addAction(this, m_toolsMenu, consoleIcon("password_field.png"), tr("ResetPassword"), QString()))
    , m_newMenu(nullptr)
    , m_loggingOff(false)
{
    const struct
    {
        QAction* action;
        const char* name;
    } actions[] = {
        {m_userGroupBrowserAction, "UserGroupBrowser"},
        {m_messageBrowserAction, "MessageBrowser"},
        {m_documentBrowserAction, "DocumentBrowser"},
        {m_documentKeysAction, "DocumentKeys"},
        {m_folderKeysAction, "FolderKeys"},
        {m_pictureDirectoriesAction, "PictureDirectories"},
        {m_restoreDocumentAction, "RestoreDocument"},
        {m_resetPasswordAction, "ResetPassword"},
    };
    for (const auto& entry : actions) {
        entry.action->setObjectName(QLatin1String(entry.name));
        entry.action->setIconVisibleInMenu(true);
    }
    connect(m_pictureDirectoriesAction, &QAction::triggered, this, &ConsoleView::pictureDirectories);
    connect(m_restoreDocumentAction, &QAction::triggered, this, &ConsoleView::restoreDocument);
    connect(m_resetPasswordAction, &QAction::triggered, this, &ConsoleView::resetPassword);

    initializeMode();
    initializeWindow();
    initializeFileMenu();
    initializeEditMenu();
    initializeViewMenu();
    initializeToolsMenu();
    initializeStandardToolBar();
    initializeLogTextEdit();

    // A window's own exchange that the server refuses for an unknown session ends the session
    // as a refused request of the bus does: before the window tells anything of its own.
    m_previousSessionRefusedObserver
        = MessageDispatcher::setSessionRefusedObserver([this] { serverEndedSession(); });
}

ConsoleView::~ConsoleView()
{
    MessageDispatcher::setSessionRefusedObserver(std::move(m_previousSessionRefusedObserver));
    saveGeometrySettings();
}

void ConsoleView::initializeMode()
{
    AbstractConsoleView::initializeMode();
    const struct
    {
        QAction* action;
        bool loggedOn;
    } actions[] = {
        {m_documentBrowserAction, true},
        {m_documentKeysAction, true},
        {m_folderKeysAction, true},
        {m_messageBrowserAction, true},
        {m_userGroupBrowserAction, true},
        {m_pictureDirectoriesAction, true},
        {m_resetPasswordAction, true},
        {m_restoreDocumentAction, true},
    };
    // Restoring a document and changing the password write to the server: the modes offer them
    // and the window's gate enables them, as it does every control that writes.
    for (QAction* action : {m_restoreDocumentAction, m_resetPasswordAction})
        writes().addOffered(action);
    for (const auto& entry : actions) {
        const char* property = entry.action->property(WriteGate::OfferedProperty).isValid()
            ? WriteGate::OfferedProperty
            : "enabled";
        registerProp(m_loggedOffMode, Mode::Entering, entry.action, property, false);
        registerProp(m_loggedOnMode, Mode::Entering, entry.action, property, entry.loggedOn);
    }
    setMode(m_loggedOffMode);
}

void ConsoleView::initializeWindow()
{
    setCentralWidget(m_logTextEdit);
    m_statusBar->showMessage(tr("Greeting"));
    setWindowCaption(tr("ConsoleViewWindowTitle"), QString(), QString());
    setWindowIcon(consoleIcon("shield_key.png"));
    Settings().restoreWidgetGeometrySettings(this, Settings::ClassName, DefaultSize, DefaultPosition);
}

void ConsoleView::initializeFileMenu()
{
    m_logOnAction->setStatusTip(AbstractConsoleView::tr("LogOnStatusTip"));
    m_logOffAction->setStatusTip(AbstractConsoleView::tr("LogOffStatusTip"));
    m_userGroupBrowserAction->setStatusTip(tr("NewUserGroupBrowserStatusTip"));
    m_messageBrowserAction->setStatusTip(tr("NewMessageBrowserStatusTip"));
    m_documentBrowserAction->setStatusTip(tr("NewDocumentBrowserStatusTip"));
    m_documentKeysAction->setStatusTip(tr("NewDocumentKeysStatusTip"));
    m_folderKeysAction->setStatusTip(tr("NewFolderKeysStatusTip"));

    m_fileMenu->addSeparator();
    m_newMenu = m_fileMenu->addMenu(Linguist::tr("New"));
    m_newMenu->setObjectName(QStringLiteral("NewMenu"));
    m_newMenu->addAction(m_userGroupBrowserAction);
    m_newMenu->addSeparator();
    m_newMenu->addAction(m_messageBrowserAction);
    m_newMenu->addAction(m_documentBrowserAction);
    m_newMenu->addSeparator();
    m_newMenu->addAction(m_documentKeysAction);
    m_newMenu->addAction(m_folderKeysAction);

    connect(m_userGroupBrowserAction, &QAction::triggered, this, &ConsoleView::newUserGroupBrowser);
    connect(m_messageBrowserAction, &QAction::triggered, this, &ConsoleView::newMessageBrowser);
    connect(m_documentBrowserAction, &QAction::triggered, this, &ConsoleView::newDocumentBrowser);
    connect(m_documentKeysAction, &QAction::triggered, this, &ConsoleView::newDocumentKeys);
    connect(m_folderKeysAction, &QAction::triggered, this, &ConsoleView::newFolderKeys);
    addCloseAction();
}

void ConsoleView::initializeEditMenu()
{
    m_networkSettingsAction->setStatusTip(AbstractConsoleView::tr("NetworkSettingsStatusTip"));
    m_pictureDirectoriesAction->setStatusTip(tr("PictureDirectoriesStatusTip"));
}

void ConsoleView::initializeViewMenu()
{
    m_viewLogAction->setStatusTip(AbstractConsoleView::tr("ViewLogStatusTip"));
    m_viewLogAction->setCheckable(true);
    connect(m_viewLogAction, &QAction::toggled, this, &AbstractConsoleView::toggleViewLog);
}

void ConsoleView::initializeToolsMenu()
{
    m_restoreDocumentAction->setStatusTip(tr("RestoreDocumentStatusTip"));
    m_resetPasswordAction->setStatusTip(tr("ResetPasswordStatusTip"));
    m_toolsMenu->insertSeparator(m_resetPasswordAction);
}

void ConsoleView::initializeStandardToolBar()
{
    AbstractViewWindow::initializeStandardToolBar();

    m_logOnAction->setToolTip(AbstractConsoleView::tr("LogOnToolTip"));
    m_logOffAction->setToolTip(AbstractConsoleView::tr("LogOffToolTip"));
    m_networkSettingsAction->setToolTip(AbstractConsoleView::tr("NetworkSettingsToolTip"));
    m_viewLogAction->setToolTip(AbstractConsoleView::tr("ViewLogToolTip"));
    m_userGroupBrowserAction->setToolTip(tr("NewUserGroupBrowserToolTip"));
    m_messageBrowserAction->setToolTip(tr("NewMessageBrowserToolTip"));
    m_documentBrowserAction->setToolTip(tr("NewDocumentBrowserToolTip"));
    m_documentKeysAction->setToolTip(tr("NewDocumentKeysToolTip"));
    m_folderKeysAction->setToolTip(tr("NewFolderKeysToolTip"));
    m_restoreDocumentAction->setToolTip(tr("RestoreDocumentToolTip"));
    m_resetPasswordAction->setToolTip(tr("ResetPasswordToolTip"));

    m_standardToolBar->addAction(m_logOnAction);
    m_standardToolBar->addAction(m_logOffAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_networkSettingsAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_viewLogAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_userGroupBrowserAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_messageBrowserAction);
    m_standardToolBar->addAction(m_documentBrowserAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_documentKeysAction);
    m_standardToolBar->addAction(m_folderKeysAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_restoreDocumentAction);
    m_standardToolBar->addSeparator();
    m_standardToolBar->addAction(m_resetPasswordAction);
    m_standardToolBar->addSeparator();
}

void ConsoleView::newUserGroupBrowser()
{
    emit deliverRequest(bus::OpenUserGroupBrowserRequest, common::tag::Plain, std::string());
}

void ConsoleView::newMessageBrowser()
{
    emit deliverRequest(bus::OpenMessageBrowserRequest, common::tag::Plain, std::string());
}

void ConsoleView::newDocumentBrowser()
{
    emit deliverRequest(common::opcode::OpenDocumentBrowser, common::tag::Plain, std::string());
}

void ConsoleView::newFolderKeys()
{
    emit deliverRequest(bus::OpenFolderKeysRequest, common::tag::Plain, std::string());
}

void ConsoleView::newDocumentKeys()
{
    emit deliverRequest(bus::OpenDocumentKeysRequest, common::tag::Plain, std::string());
}

void ConsoleView::pictureDirectories()
{
    PictureDirectoriesDialog dialog(this);
    Settings settings;
    dialog.listStored(settings);
    if (modal::exec(dialog) == QDialog::Accepted)
        settings.setPictureDirectories(dialog.listedDirectories());
    QDir::setSearchPaths(QStringLiteral("pictures"), settings.getPictureSearchPaths());
}

namespace {

// What the console says of a restore whose document's name another document in its folder has.
QString alreadyExists(const QString& name)
{
    return QCoreApplication::translate("DocumentBrowserView", "DocumentAlreadyExists").arg(name);
}

// Whether a restore was refused because another document of its folder has its name: the
// server's diagnostic says so (a unique violation), whatever the text told for it.
bool nameTaken(const replyverdict::Judged& judged)
{
    return judged.verdict == RequestLedger::Verdict::Refused && judged.state == common::sqlstate::UniqueViolation;
}

} // namespace

void ConsoleView::restoreDocument()
{
    RestoreDocumentWizard wizard(this);
    if (modal::exec(wizard) != QDialog::Accepted)
        return;
    qelt::data::InsertDocumentRequest request;
    qelt::data::Document* document = request.mutable_document();
    *document = wizard.getDocument();
    document->set_document_id(DbId::m_NullId);
    document->set_document_user_id(Registry::instance()->getUser().user_id());
    document->set_document_folder_id(int(wizard.getDocumentFolderId()));
    // The browsers that list its folder learn of the document from the news of it.
    requests()
        .send(common::tag::RestoreDocument, request, utils::ShownText(document->document_name()))
        .then(this, [this](const Answer& answer) {
            const bool taken = nameTaken(answer.judged);
            const QString failure = taken ? alreadyExists(answer.request.context) : answer.whyNotDone();
            if (!answer.done() && failure.isEmpty())
                return;
            tellRestoreOutcome(answer.request.context, failure, answer.verdict(), taken);
        });
}

void ConsoleView::tellRestoreOutcome(
    const QString& name, const QString& failure, RequestLedger::Verdict verdict, bool nameTaken)
{
    if (failure.isEmpty()) {
        // The wizard closed on Finish; the user is told that the document is back.
        QMessageBox box(QMessageBox::Information, QGuiApplication::applicationDisplayName(),
            tr("DocumentRestored").arg(name), QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        modal::exec(box);
        return;
    }
    // A name another document has is said in place of the refusal.
    if (nameTaken)
        serverreply::ShowRefusal(this, alreadyExists(name));
    else
        serverreply::ShowRefusal(this, tr("DocumentNotRestored").arg(name), failure, verdict);
}

void ConsoleView::resetPassword()
{
    ResetPasswordWizard wizard(this);
    modal::exec(wizard);
}

void ConsoleView::uploadDictionary(std::function<void(bool reached)> uploaded)
{
    const QSet<DictionaryEntry> entries = SpellChecker::instance()->getDictionaryEntries();
    if (entries.isEmpty()) {
        uploaded(true);
        return;
    }
    // The words go together, and their answers are heard in the order they were asked: the last
    // word's tells the upload's outcome, once. No job of the console holds them, as the logoff
    // that sends them ends the session, which ends the window's jobs, and the upload must still
    // tell its end. A word the server refused is lost with the session, as it always was; a server
    // that cannot be reached, or that the user gave up waiting for (one Cancel ends them all), is
    // told to uploaded.
    struct Upload
    {
        bool reached = true;
        std::function<void(bool)> uploaded;
    };
    const auto upload = std::make_shared<Upload>();
    upload->uploaded = std::move(uploaded);
    const AppliedInOrder inOrder;
    const int userId = loggedOnUserId();
    int asked = 0;
    for (const DictionaryEntry& entry : entries) {
        qelt::data::InsertDictionaryRequest request;
        *request.mutable_dictionary() = static_cast<qelt::data::Dictionary>(entry);
        request.mutable_dictionary()->set_dictionary_user_id(userId);
        const bool last = ++asked == entries.size();
        // The logoff's one Cancel ends the upload, whatever of it has left.
        directexchange::send(request, common::tag::Plain, directexchange::AtCancel::GiveUp)
            .then(this, inOrder.next<Answer>([upload, last](const Answer& answer) {
                if (answer.verdict() == replyverdict::Verdict::NotSent
                    || answer.verdict() == replyverdict::Verdict::Unknown)
                    upload->reached = false;
                if (last)
                    upload->uploaded(upload->reached);
            }));
    }
}

void ConsoleView::clearSession()
{
    setWindowCaption(tr("ConsoleViewWindowTitle"), QString(), QString());
    setMode(m_loggedOffMode);
    // The session's words go with its engine. No new engine is built now: reading the dictionary
    // takes a second or more, which a logoff that quits would spend after the server answered. The
    // next logon builds one while its dialog is open (SpellChecker::prepare).
    SpellChecker::instance()->resetOnFirstUse();
    Registry::instance()->clear();
    Cryptographer::instance()->clear();
    ClientAuthenticationContext::instance()->clearSecrets();
    ClientAuthenticationContext::instance()->clearLogonValues();
    // Whatever the windows still asked of the session ends here, unsent, and tells nobody.
    ExchangeFlight::endSession();
}

void ConsoleView::receiveEvent(
    common::Evcode majorEvcode, common::Evcode minorEvcode, const std::string& event)
{
    AbstractConsoleView::receiveEvent(majorEvcode, minorEvcode, event);
    if (majorEvcode == bus::SessionEndedEvent)
        serverEndedSession();
}

void ConsoleView::serverEndedSession()
{
    if (m_closingSession) {
        // The server ended the session while the logoff's last requests were on their way (it
        // restarted): what the user asked for is done. The logoff ends here, as if the server had
        // answered: nothing more goes out, the terminate request included, and what was on its
        // way lands to nobody. No box: the user asked to leave, and leaves.
        finishLogoff();
        return;
    }
    if (m_sessionEnding || m_loggingOff || getMode() != m_loggedOnMode)
        return;
    m_sessionEnding = true;
    // The logon that follows needs no more than the password: the server the user typed at his
    // logon (stored or not), its port, his zone and his name are offered again.
    m_endedSession = EndedSession {m_logonUserName,
        QString::fromStdString(MessageDispatcher::getServerName()), MessageDispatcher::getServerPort(),
        QString::fromStdString(TimeZoneDatabase::instance()->getDefaultTimeZoneRegion())};
    // Nothing more goes out under the dead session; the words added during it are lost with it.
    clearSession();
    // The windows are cut off from the session at once, so that the one whose request brought
    // the news tells nothing more: those with unsaved changes stay open with them, the others
    // close. The box and the logon come from the event loop, once that request has returned.
    QStringList keptChanges;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const QPointer<AbstractMainWindow> window = qobject_cast<AbstractMainWindow*>(widget);
        if (window && window != this && window->leaveEndedSession())
            keptChanges << window->unsavedChanges();
    }
    m_closeWaited.clear();
    closeWindowsOfEndedSession();
    QTimer::singleShot(0, this, [this, keptChanges] {
        tellSessionEnded(keptChanges);
        if (modal::closing(this))
            return;
        logOnOnceWindowsClosed();
    });
}

void ConsoleView::tellSessionEnded(const QStringList& keptChanges)
{
    QMessageBox box(
        QMessageBox::Information, tr("SessionEndedWindowTitle"), tr("SessionEnded"), QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    if (!keptChanges.isEmpty()) {
        // The names are shown as typed, never taken for markup.
        box.setInformativeText(utils::AsTypedText(
            tr("SessionEndedChangesKept") + QLatin1Char('\n') + keptChanges.join(QLatin1Char('\n'))));
    }
    modal::exec(box);
}

bool ConsoleView::closeWindowsOfEndedSession()
{
    // A window that waits for its dialogs closes once they have returned.
    return closeOtherWindows(true) != WindowsClosed::Waiting;
}

void ConsoleView::logOnOnceWindowsClosed()
{
    if (!closeWindowsOfEndedSession()) {
        QTimer::singleShot(WaitForClosingWindows, this, [this] { logOnOnceWindowsClosed(); });
        return;
    }
    m_closeWaited.clear();
    m_sessionEnding = false;
    logOn();
}

ConsoleView::WindowsClosed ConsoleView::closeOtherWindows(bool sessionEnded, WhichWindows which)
{
    // A window that is not shown yet is one being built (its manager shows it once it has read
    // what it lists): when the session ended meanwhile, it is closed before it shows.
    const auto concerned = [sessionEnded](const AbstractMainWindow* window) {
        return window->isVisible() || (sessionEnded && !window->isClosing());
    };
    QList<QPointer<AbstractMainWindow>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<AbstractMainWindow*>(widget);
        if (window && window != this && concerned(window))
            windows.append(window);
    }
    bool waiting = false;
    for (const QPointer<AbstractMainWindow>& window : windows) {
        if (!window || !concerned(window))
            continue;
        // One with nothing to ask closes later, as it is: nothing of it waits for the session.
        if (which == WhichWindows::Asking && !window->closeAsksFirst())
            continue;
        // It stays open with its unsaved changes.
        if (sessionEnded && window->leaveEndedSession())
            continue;
        // Waiting for its dialogs, asking its user whether it may go, or going once its own write
        // is answered: the answer comes first.
        if (window->closeUnderWay() || window->closesOnceAnswered()) {
            waiting = true;
            continue;
        }
        // Asked once during this logoff and still open: its user kept it.
        if (m_closeWaited.contains(window))
            return WindowsClosed::Refused;
        if (window->close() || !window)
            continue;
        if (!window->closeUnderWay() && !window->closesOnceAnswered())
            return WindowsClosed::Refused;
        m_closeWaited.append(window);
        waiting = true;
    }
    return waiting ? WindowsClosed::Waiting : WindowsClosed::All;
}

bool ConsoleView::logOff()
{
    // Closing the console while a logoff is under way must not start a second one.
    if (m_loggingOff)
        return false;

    if (getMode() != m_loggedOnMode) {
        saveGeometrySettings();
        m_loggedOff = true;
        QCoreApplication::exit(0);
        return true;
    }

    // The logoff is the console's close, whichever way it was asked for: a close that comes
    // while it asks belongs to it, and ends none of its question. One that comes while it waits
    // for the other windows or the server is refused (queryClose).
    return askAsClose([this] {
        m_loggingOff = true;
        QMessageBox box(QMessageBox::Question, windowTitle(), tr("LogOffConfirmation"),
            QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        // With no window to ask first, the session ends as Yes is chosen, before the box hides:
        // hiding it and repainting what lay under it wait for the display server several times,
        // for milliseconds each on a busy machine, and the user waits for the server's answer.
        std::optional<bool> endedAsChosen;
        connect(
            &box, &QMessageBox::buttonClicked, this, [this, &box, &endedAsChosen](QAbstractButton* chosen) {
                if (box.standardButton(chosen) != QMessageBox::Yes || otherWindowsAskFirst())
                    return;
                m_closeWaited.clear();
                endedAsChosen = endSession();
            });
        const int answer = modal::exec(box);
        if (endedAsChosen)
            return *endedAsChosen;
        if (answer != QMessageBox::Yes) {
            m_loggingOff = false;
            return false;
        }
        m_closeWaited.clear();
        return endSession();
    });
}

bool ConsoleView::otherWindowsAskFirst() const
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const auto* window = qobject_cast<AbstractMainWindow*>(widget);
        if (window && window != this && window->isVisible() && window->closeAsksFirst())
            return true;
    }
    return false;
}

bool ConsoleView::queryClose(CloseReason reason)
{
    // The console goes with the program, once the logoff ended: until the server answered its
    // last request, it stays open, so that the answer has a window to come to.
    if (m_loggedOff)
        return true;
    AbstractConsoleView::queryClose(reason);
    // A logoff that goes on closes the console once it ended.
    m_closeWhenLoggedOff = !m_loggedOff && m_loggingOff;
    return m_loggedOff;
}

bool ConsoleView::endSession()
{
    // Windows with something to ask (unsaved changes, a save they go after) ask now, while the
    // session can still save what they hold.
    switch (closeOtherWindows(false, WhichWindows::Asking)) {
    case WindowsClosed::Refused:
        m_loggingOff = false;
        return false;
    case WindowsClosed::Waiting:
        // A window whose dialogs were open closes once the calls that ran them have returned,
        // which is after this one returns.
        QTimer::singleShot(WaitForClosingWindows, this, [this] { endSession(); });
        return false;
    case WindowsClosed::All:
        break;
    }
    m_closeWaited.clear();

    // What the windows still asked for is given up, and nothing they might still ask goes, so
    // that the words and the terminate request reach the server at once, and last, before the
    // session is forgotten. They go before anything is closed or drawn: the user waits for them.
    // They go as an action of their own, apart from whatever a window started in this turn, so
    // that the windows' close, which gives up what the windows started, gives up none of them.
    const ExchangeFlight::ActionScope closing(ExchangeFlight::closeSession());
    m_closingSession = true;
    // The windows left have nothing to ask: they close, and the console shows that the session
    // ends, while the requests below are on their way. In a turn of their own, an action apart
    // from the session's last requests: whatever they send as they close never leaves.
    m_windowsLeftAfterLogoff = true;
    QTimer::singleShot(0, this, [this] { closeWindowsLeftAfterLogoff(); });
    // A server that does not answer takes one Cancel: the session then ends here alone.
    uploadDictionary([this](bool reached) {
        if (!reached) {
            finishLogoff();
            return;
        }
        requests()
            .send<common::opcode::TerminateSession>(common::tag::Plain, std::string())
            .then(this, [this](const Answer&) { finishLogoff(); });
    });
    return true;
}

void ConsoleView::closeWindowsLeftAfterLogoff()
{
    if (!std::exchange(m_windowsLeftAfterLogoff, false))
        return;
    // The program ends once the server has answered: what its end would write to the settings is
    // written now, while the answer is on its way, as each write syncs the store to disk, which a
    // busy disk can hold for a second. The windows' places go first, so that the windows closing
    // below write none of theirs.
    utils::HidePlacesFromOtherSessions();
    // None of them asks: one that would keep itself open stays until the program's end.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const QPointer<AbstractMainWindow> window = qobject_cast<AbstractMainWindow*>(widget);
        if (window && window != this && window->isVisible())
            window->close();
    }
    setWindowCaption(tr("ConsoleViewWindowTitle"), QString(), QString());
    setMode(m_loggedOffMode);
    saveGeometrySettings();
}

void ConsoleView::finishLogoff()
{
    // Ended by the server's refusal of the session, or by the answer to the logoff's last request,
    // whichever came first.
    if (!std::exchange(m_closingSession, false))
        return;
    // An answer faster than the event loop's turn finds the windows still open.
    closeWindowsLeftAfterLogoff();
    clearSession();
    saveGeometrySettings();
    m_loggingOff = false;
    m_loggedOff = true;
    if (m_closeWhenLoggedOff)
        close();
    QCoreApplication::exit(0);
}

void ConsoleView::saveGeometrySettings()
{
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
}
