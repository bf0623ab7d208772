#include "abstractconsoleview.h"

#include "networksettingsdialog.h"

#include "gui/itemicons.h"
#include "gui/replyreason.h"
#include "gui/replyverdict.h"
#include "gui/linguist.h"
#include "gui/palettecolours.h"
#include "gui/window/modalrun.h"
#include "gui/window/panenotice.h"
#include "network/messagedispatcher.h"
#include "network/networksettings.h"

#include <QAction>
#include <QDateTime>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPalette>
#include <QStatusBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <boost/asio/ip/host_name.hpp>

namespace {

const QString FailedOutcome = QStringLiteral("outcome=failure");
constexpr int StatusTimeout = 10000;

QIcon consoleIcon(const char* name)
{
    return itemicons::icon(QStringLiteral(":icons/32x32/") + QLatin1String(name));
}

// Whether the audit trail is being viewed shows in the pane's background, the window's colour
// while it is not and a text field's while it is, and is said in words while the pane is empty:
// in a notice in the text colour of that background, never in a placeholder's colour, which a
// colour scheme may leave unreadable.
void showViewing(QTextEdit* textEdit, bool viewing)
{
    textEdit->viewport()->setBackgroundRole(viewing ? QPalette::Base : QPalette::Window);
    if (textEdit->document()->isEmpty())
        panenotice::show(textEdit,
            viewing ? AbstractConsoleView::tr("LogViewedEmpty") : AbstractConsoleView::tr("LogNotViewed"));
    else
        panenotice::clear(textEdit);
}

QString hostName()
{
    boost::system::error_code error;
    const std::string name = boost::asio::ip::host_name(error);
    return error ? QString() : QString::fromStdString(name);
}

} // namespace

AbstractConsoleView::AbstractConsoleView(QWidget* parent)
    : AbstractViewWindow(parent)
    , m_logOnAction(addAction(this, m_fileMenu, consoleIcon("log_in.png"), tr("LogOn"), QString()))
    , m_logOffAction(addAction(this, m_fileMenu, consoleIcon("log_out.png"), tr("LogOff"), QString()))
    , m_networkSettingsAction(
          addAction(this, m_editMenu, consoleIcon("client_network.png"), tr("NetworkSettings"), QString()))
    , m_viewLogAction(addAction(this, m_viewMenu, consoleIcon("history2.png"), tr("ViewLog"), QString()))
    , m_aboutAction(addAction(this, m_helpMenu, Linguist::tr("AboutQELT"), QString()))
    , m_logTextEdit(new QTextEdit(this))
    , m_loggedOffMode(registerMode(-1, std::string()))
    , m_loggedOnMode(registerMode(-1, std::string()))
{
    for (QAction* action : {m_logOnAction, m_logOffAction, m_networkSettingsAction, m_viewLogAction})
        action->setIconVisibleInMenu(true);
    m_logOnAction->setObjectName(QStringLiteral("LogOn"));
    m_logOffAction->setObjectName(QStringLiteral("LogOff"));
    m_networkSettingsAction->setObjectName(QStringLiteral("NetworkSettings"));
    m_viewLogAction->setObjectName(QStringLiteral("ViewLog"));
    m_aboutAction->setObjectName(QStringLiteral("AboutQELT"));
    m_logTextEdit->setObjectName(QStringLiteral("logTextEdit"));
    m_logTextEdit->setAccessibleName(tr("LogName"));

    connect(m_logOnAction, &QAction::triggered, this, &AbstractConsoleView::logOn);
    connect(m_logOffAction, &QAction::triggered, this, &AbstractConsoleView::logOff);
    connect(m_networkSettingsAction, &QAction::triggered, this, &AbstractConsoleView::networkSettings);
    connect(m_aboutAction, &QAction::triggered, this, &AbstractViewWindow::helpAbout);
}

AbstractConsoleView::~AbstractConsoleView() = default;

void AbstractConsoleView::initializeMode()
{
    registerProp(m_loggedOffMode, Mode::Entering, m_logOnAction, "enabled", true);
    registerProp(m_loggedOffMode, Mode::Entering, m_logOffAction, "enabled", false);
    registerProp(m_loggedOffMode, Mode::Entering, m_networkSettingsAction, "enabled", true);
    registerProp(m_loggedOffMode, Mode::Entering, m_viewLogAction, "enabled", false);
    registerProp(m_loggedOnMode, Mode::Entering, m_logOnAction, "enabled", false);
    registerProp(m_loggedOnMode, Mode::Entering, m_logOffAction, "enabled", true);
    registerProp(m_loggedOnMode, Mode::Entering, m_networkSettingsAction, "enabled", false);
    registerProp(m_loggedOnMode, Mode::Entering, m_viewLogAction, "enabled", true);
    setMode(m_loggedOffMode);
}

void AbstractConsoleView::initializeLogTextEdit()
{
    showViewing(m_logTextEdit, false);
    m_logTextEdit->setReadOnly(true);
    m_logTextEdit->setLineWrapMode(QTextEdit::NoWrap);
}

void AbstractConsoleView::receiveEvent(
    common::Evcode majorEvcode, common::Evcode /*minorEvcode*/, const std::string& event)
{
    if (majorEvcode != -32 || !m_viewLogAction->isChecked())
        return;
    // The text ends at its first NUL, as a C string would.
    const QString text = QString::fromUtf8(event.c_str());
    if (text.isEmpty())
        return;

    const QString prefix = QDateTime::currentDateTime().toString(QStringLiteral("MMM dd hh:mm:ss"))
        + QLatin1Char(' ') + hostName() + QLatin1Char(' ');

    // The audit text is inserted as text, never read as markup; only the failed outcomes are
    // marked, in the palette's colour of a failure (their words say it too).
    panenotice::clear(m_logTextEdit);
    QTextCursor cursor(m_logTextEdit->document());
    cursor.movePosition(QTextCursor::End);
    if (!m_logTextEdit->document()->isEmpty())
        cursor.insertBlock();
    const QTextCharFormat plain;
    QTextCharFormat failure;
    failure.setForeground(palettecolours::negativeText(m_logTextEdit->palette(), QPalette::Base));
    cursor.insertText(prefix, plain);
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(FailedOutcome); at >= 0; at = text.indexOf(FailedOutcome, from)) {
        cursor.insertText(text.mid(from, at - from), plain);
        cursor.insertText(FailedOutcome, failure);
        from = at + FailedOutcome.size();
    }
    cursor.insertText(text.mid(from), plain);
}

void AbstractConsoleView::networkSettings()
{
    NetworkSettingsDialog dialog(this);
    if (modal::exec(dialog) != QDialog::Accepted)
        return;
    // Only what the user changed is written: values the dialog showed as it found them (the
    // server of a run of the local test server, or one set for every user) stay where they are
    // set, out of the user's own settings. The server's name and port are one value.
    NetworkSettings settings;
    if (dialog.serverChanged()) {
        settings.setServerPort(static_cast<unsigned int>(dialog.getServerPort()));
        settings.setServerName(dialog.getServerName());
    }
    if (dialog.defaultTimeZoneChanged())
        settings.setDefaultTimeZone(dialog.getDefaultTimeZone());
}

void AbstractConsoleView::toggleViewLog(bool on)
{
    if (!on)
        m_logTextEdit->clear();
    showViewing(m_logTextEdit, on);
}

void AbstractConsoleView::tellLogonOutcome(
    const replyverdict::Judged& judged, common::Ercode majorErcode, common::Ercode minorErcode)
{
    const QString title = tr("AuthenticateUser");
    const auto critical
        = [this, &title](const QString& text) { modal::critical(this, title, text, QMessageBox::Ok); };
    const auto warning
        = [this, &title](const QString& text) { modal::warning(this, title, text, QMessageBox::Ok); };
    // No usable reply came, whatever a broken-off header said: the judge tells, as for every reply.
    const std::optional<common::Ercode> outcome = replyverdict::logonOutcome(majorErcode, judged);
    if (!outcome) {
        // The server and port tried are named: a stored port that was not used gave way to the
        // default, which the user may not know of.
        warning(judged.received == replyverdict::Received::TooLarge
                ? replyreason::replyTooLarge()
                : tr("AuthenticateUserServiceNoReplyEr")
                      .arg(QString::fromStdString(MessageDispatcher::getServerName()).toHtmlEscaped())
                      .arg(MessageDispatcher::getServerPort()));
        return;
    }
    switch (*outcome) {
    case 0:
        m_statusBar->showMessage(tr("AuthenticateUserNoEr"), StatusTimeout);
        break;
    case 3:
        critical(tr("AuthenticateUserDatabaseConnectionEr"));
        break;
    case 4:
        critical(tr("AuthenticateUserDatabaseExecuteStatementEr"));
        break;
    case 5:
        critical(tr("AuthenticateUserDatabaseInvalidArgumentEr"));
        break;
    case 6:
        critical(tr("AuthenticateUserDatabaseNullPointerEr"));
        break;
    case 7:
        critical(tr("AuthenticateUserDatabasePrepareStatementEr"));
        break;
    case 63:
        warning(tr("AuthenticateUserServiceBadPasswordEr"));
        break;
    case 64:
        critical(tr("AuthenticateUserServiceBadSequenceValueEr"));
        break;
    case 80:
        critical(tr("AuthenticateUserServiceDecryptionAuthenticationEr"));
        break;
    case 81:
        critical(tr("AuthenticateUserServiceEncryptionAuthenticationEr"));
        break;
    case 82:
        critical(tr("AuthenticateUserServiceInsertSessionRecordEr"));
        break;
    case 84:
        warning(tr("AuthenticateUserServiceInvalidMajorProtocolEr"));
        break;
    case 85:
        warning(tr("AuthenticateUserServiceInvalidMinorProtocolEr"));
        break;
    case 90:
        warning(tr("AuthenticateUserServiceNoUserFoundEr"));
        break;
    default:
        critical(tr("AuthenticateUserDefaultEr").arg(majorErcode).arg(minorErcode));
        break;
    }
}

bool AbstractConsoleView::queryClose(CloseReason)
{
    // Closing the console is leaving the program.
    return logOff();
}
