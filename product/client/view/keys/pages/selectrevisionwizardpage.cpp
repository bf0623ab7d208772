/*
 * Lets the owner choose between the current revision and an earlier one, with the current button's
 * toggled signal driving the rest. Unchecking that button requests the document's history, and an
 * answer that is still wanted fills and shows the list. A failed or empty answer checks the button
 * again, which runs the same slot and clears the list. The wizard reads the result through
 * registered fields, while the confirmation page takes the selected item itself. A running number
 * ties each answer to its request, because the owner can switch back and forth before it arrives.
 */
#include "selectrevisionwizardpage.h"

#include "client/view/keys/revisionhistorylistwidget.h"

#include "database/lib/dbtimestamp.h"
#include "gui/itemicons.h"
#include "gui/window/answer.h"
#include "gui/window/directexchange.h"
#include "network/messagedispatcher.h"

#include "selectdocumentreply3.pb.h"
#include "selectdocumentrequest3.pb.h"

#include "opcode.h"
#include "tag.h"

#include <QIcon>
#include <QLabel>
#include <QListWidgetItem>
#include <QPixmap>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

namespace {

const char* const RevisionIcon = ":icons/32x32/document_empty_clock_back.png";

} // namespace

SelectRevisionWizardPage::SelectRevisionWizardPage(QWidget* parent, int documentId)
    : QWizardPage(parent)
    , m_documentId(documentId)
    , m_currentRevisionRadioButton(new QRadioButton(tr("CurrentRevision"), this))
    , m_previousRevisionRadioButton(new QRadioButton(tr("PreviousRevision"), this))
    , m_line(new QLabel(this))
    , m_revisionHistoryListWidget(new RevisionHistoryListWidget(this))
{
    initializeWindow();
    initializeWidgets();
}

SelectRevisionWizardPage::~SelectRevisionWizardPage() = default;

void SelectRevisionWizardPage::initializeWindow()
{
    setTitle(tr("SelectRevisionWizardPageTitle"));
    setSubTitle(tr("SelectRevisionWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, itemicons::pixmap(QLatin1String(RevisionIcon)));
}

void SelectRevisionWizardPage::initializeWidgets()
{
    m_currentRevisionRadioButton->setObjectName(QStringLiteral("currentRevisionRadioButton"));
    m_previousRevisionRadioButton->setObjectName(QStringLiteral("previousRevisionRadioButton"));
    m_revisionHistoryListWidget->setObjectName(QStringLiteral("revisionHistoryListWidget"));
    // The list shows below the choice it belongs to, without a label of its own.
    m_revisionHistoryListWidget->setAccessibleName(tr("RevisionHistoryName"));
    // Checked before the connect below, so the initial state neither runs the slot nor moves the
    // focus.
    m_currentRevisionRadioButton->setChecked(true);
    m_line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    m_revisionHistoryListWidget->setSelectionMode(QAbstractItemView::SingleSelection);
    m_revisionHistoryListWidget->setVisible(false);

    registerField(QStringLiteral("currentRevision"), m_currentRevisionRadioButton);
    // Property and signal are named because QWizard would otherwise read a QListWidget's
    // currentRow, a number. revisionDateTime gives the local time shown, revisionSysStart the
    // server's own string, from which the key is built.
    registerField(QStringLiteral("revisionDateTime"), m_revisionHistoryListWidget, "revisionDateTime",
        SIGNAL(itemSelectionChanged()));
    registerField(QStringLiteral("revisionSysStart"), m_revisionHistoryListWidget, "revisionSysStart",
        SIGNAL(itemSelectionChanged()));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_currentRevisionRadioButton);
    layout->addWidget(m_previousRevisionRadioButton);
    layout->addWidget(m_line);
    layout->addWidget(m_revisionHistoryListWidget);

    // The two buttons share a parent and exclude each other, so this one connection sees a change
    // in either direction.
    connect(m_currentRevisionRadioButton, &QRadioButton::toggled, this,
        &SelectRevisionWizardPage::toggleCurrentRevision);
}

QListWidgetItem* SelectRevisionWizardPage::revisionHistoryListWidgetItem() const
{
    // The list owns the item and clear() deletes it, so the pointer must not be kept past the next
    // toggle.
    const QList<QListWidgetItem*> items = m_revisionHistoryListWidget->selectedItems();
    return items.isEmpty() ? nullptr : items.first();
}

// QWizardPage's own version would reset the fields to their initial values on Back; the empty
// override keeps the choice and the list.
void SelectRevisionWizardPage::cleanupPage()
{ }

void SelectRevisionWizardPage::askForRevisions()
{
    qelt::data::SelectDocumentRequest request;
    request.set_document_id(m_documentId);
    request.mutable_sys_period()->set_from(DbTimestamp::m_MinTimestamp);
    request.mutable_sys_period()->set_to(DbTimestamp::m_MaxTimestamp);
    // If the owner picks previous, current and previous again before an answer comes, the asks are
    // 1 and 2; answer 1 then finds m_asked at 2 and is dropped. Otherwise both answers would be
    // appended and each revision listed twice.
    const int asked = ++m_asked;
    directexchange::send(request, common::tag::RevisionList)
        .then(this, [this, asked](const Typed<qelt::data::SelectDocumentReply>& answer) {
            // The owner chose again meanwhile: a later ask, or the current revision, holds.
            if (asked == m_asked && m_previousRevisionRadioButton->isChecked())
                listRevisions(answer);
        });
}

void SelectRevisionWizardPage::listRevisions(const Typed<qelt::data::SelectDocumentReply>& answer)
{
    const auto* reply = answer.reply();
    if (!answer.done() || !reply) {
        // The slot that setChecked() triggers leaves the subtitle alone, so the reason stays
        // readable until a later answer succeeds.
        setSubTitle(tr("RevisionsNotRead").arg(answer.whyNotDone()));
        m_currentRevisionRadioButton->setChecked(true);
        return;
    }
    setSubTitle(tr("SelectRevisionWizardPageSubTitle"));
    for (const qelt::data::Document& document : reply->document()) {
        const std::string from = document.has_sys_period() ? document.sys_period().from() : std::string();
        const DbTimestamp start(from);
        // A revision whose start is not a valid timestamp is left out, since the start is what
        // binds the key to it.
        if (!start.isValid())
            continue;
        // Built with the list as its parent, the item appends itself, which keeps the order of the
        // reply. The confirmation page parses this text again as yyyy-MM-dd HH:mm:ss, so the form
        // cannot change here alone.
        auto* item = new QListWidgetItem(itemicons::icon(QLatin1String(RevisionIcon)),
            QString::fromStdString(
                start.toLocalStringOrEmpty(DbTimestamp::RfcForm, DbTimestamp::TimeZonePtr())),
            m_revisionHistoryListWidget);
        item->setData(Qt::UserRole, QString::fromStdString(from));
        item->setToolTip(QString::fromStdString(
            start.toLocalStringOrEmpty(DbTimestamp::DisplayForm, DbTimestamp::TimeZonePtr())));
    }
    if (m_revisionHistoryListWidget->count() > 0) {
        m_revisionHistoryListWidget->scrollToTop();
        m_revisionHistoryListWidget->setCurrentRow(0);
        m_revisionHistoryListWidget->item(0)->setSelected(true);
        m_revisionHistoryListWidget->setVisible(true);
        m_revisionHistoryListWidget->setFocus();
        return;
    }
    // Without an earlier revision the key stays bound to the current one.
    m_currentRevisionRadioButton->setChecked(true);
}

void SelectRevisionWizardPage::toggleCurrentRevision(bool checked)
{
    m_revisionHistoryListWidget->setVisible(false);
    // listRevisions() only appends, so the old rows must go before a new ask; clearing also
    // empties both revision fields.
    m_revisionHistoryListWidget->clear();
    if (checked) {
        m_currentRevisionRadioButton->setFocus();
        return;
    }
    askForRevisions();
}
