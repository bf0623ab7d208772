#include "documentkeyringview.h"

#include "client/view/keys/wizards/createdocumentkeywizard.h"
#include "documentkeyringpanetreewidget.h"
#include "keypropertyvalues.h"
#include "keytreeitemdata.h"
#include "client/view/keys/wizards/setactivehourswizard.h"
#include "client/view/keys/wizards/setexpirationdatewizard.h"
#include "client/view/keys/wizards/setpasscodewizard.h"
#include "client/view/keys/wizards/setrevisionwizard.h"
#include "client/view/keys/wizards/setsessiondurationwizard.h"

#include "core/proxy/documentkeyreader.h"
#include "core/proxy/documentkeywriter.h"
#include "core/proxy/securitydescriptorproxy.h"
#include "database/lib/dbtimestamp.h"
#include "gui/settings.h"
#include "network/messagedispatcher.h"

#include "deletedocumentkeyrequest3.pb.h"
#include "insertdocumentkeyrequest3.pb.h"
#include "updatedocumentkeyreply3.pb.h"
#include "updatedocumentkeyrequest3.pb.h"

#include "opcode.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVariant>

namespace {

int documentIdOf(const qelt::data::DocumentKey& key)
{
    return DocumentKeyReader(key).documentId();
}

} // namespace

DocumentKeyringView::DocumentKeyringView(int documentId, const QString& documentName, QWidget* parent)
    : KeyringView(parent)
    , m_documentId(documentId)
    , m_documentName(documentName)
    , m_tree(new DocumentKeyringPaneTreeWidget(this))
    , m_newAction(addAction(
          this, m_fileMenu, QIcon(QStringLiteral(":icons/32x32/key_add.png")), tr("New"), QString()))
    , m_setRevisionAction(addAction(this, m_editMenu,
          QIcon(QStringLiteral(":icons/32x32/document_empty_clock_back.png")), tr("SetRevision"), QString()))
{
    m_tree->setObjectName(QStringLiteral("documentKeyringPaneTreeWidget"));
    m_newAction->setObjectName(QStringLiteral("New"));
    m_setRevisionAction->setObjectName(QStringLiteral("SetRevision"));
    connect(m_newAction, SIGNAL(triggered(bool)), this, SLOT(newKey()));
    connect(m_setRevisionAction, SIGNAL(triggered(bool)), this, SLOT(setRevision()));

    initializeWindow();
    initializeFileMenu();
    initializeEditMenu();
    initializeViewMenu();
    initializeToolsMenu();
    initializeStandardToolBar();
    initializeDocumentKeyringPaneTreeWidget();
}

DocumentKeyringView::~DocumentKeyringView()
{
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
}

int DocumentKeyringView::getDocumentId() const
{
    return m_documentId;
}

QString DocumentKeyringView::getDocumentName() const
{
    return m_documentName;
}

void DocumentKeyringView::initializeWindow()
{
    setWindowCaption(QStringLiteral("%1 Document Keyring").arg(m_documentName),
        QString::fromStdString(MessageDispatcher::getServerName()), QString());
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/keys.png")));
    setCentralWidget(m_tree);
    Settings().restoreWidgetGeometrySettings(this, Settings::ClassName, QSize(640, 480), QPoint(64, 48));
}

void DocumentKeyringView::initializeFileMenu()
{
    KeyringView::initializeFileMenu();
    m_newAction->setIconVisibleInMenu(true);
    m_newAction->setStatusTip(tr("NewStatusTip"));
    m_newAction->setToolTip(tr("NewToolTip"));
    // Before Revert, behind the separator that leads the menu and that Qt does not show.
    m_fileMenu->removeAction(m_newAction);
    m_fileMenu->insertAction(m_revertAction, m_newAction);
    m_fileMenu->insertSeparator(m_revertAction);
}

void DocumentKeyringView::initializeEditMenu()
{
    KeyringView::initializeEditMenu();
    m_setRevisionAction->setIconVisibleInMenu(true);
    m_setRevisionAction->setToolTip(tr("SetRevisionToolTip"));
    m_setRevisionAction->setStatusTip(tr("SetRevisionStatusTip"));
    m_editMenu->removeAction(m_setRevisionAction);
    m_editMenu->insertAction(m_setActiveHoursAction, m_setRevisionAction);
}

void DocumentKeyringView::initializeStandardToolBar()
{
    KeyringView::initializeStandardToolBar();
    m_standardToolBar->insertAction(m_setActiveHoursAction, m_setRevisionAction);
    m_standardToolBar->insertAction(m_saveAction, m_newAction);
    m_standardToolBar->insertSeparator(m_saveAction);
}

void DocumentKeyringView::initializeDocumentKeyringPaneTreeWidget()
{
    connect(
        this, &DocumentKeyringView::addDocumentKey, m_tree, &DocumentKeyringPaneTreeWidget::addDocumentKey);
    connect(this, &DocumentKeyringView::updateDocumentKey, m_tree,
        &DocumentKeyringPaneTreeWidget::updateDocumentKey);
    connect(this, &DocumentKeyringView::revertDocumentKey, m_tree,
        &DocumentKeyringPaneTreeWidget::revertDocumentKey);
    connect(this, &DocumentKeyringView::deleteDocumentKey, m_tree,
        &DocumentKeyringPaneTreeWidget::deleteDocumentKey);
    connect(m_viewPermissionsAction, &QAction::toggled, m_tree,
        &DocumentKeyringPaneTreeWidget::viewPermissionsToggled);
    connect(m_viewDaysAction, &QAction::toggled, m_tree, &DocumentKeyringPaneTreeWidget::viewDaysToggled);
    connect(m_viewMonthsAction, &QAction::toggled, m_tree, &DocumentKeyringPaneTreeWidget::viewMonthsToggled);
}

bool DocumentKeyringView::isModified()
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (GetDocumentKey(item).document_key_security_descriptor()
            != GetDocumentKeyBase(item).document_key_security_descriptor())
            return true;
    }
    return false;
}

QTreeWidgetItem* DocumentKeyringView::currentKeyItem() const
{
    return GetDocumentKeyTreeWidgetItem(m_tree->currentItem());
}

void DocumentKeyringView::receiveRequest(common::Opcode, common::Opcode, const std::string&)
{ }

void DocumentKeyringView::receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    switch (majorOpcode) {
    case common::opcode::DeleteDocumentKey:
        deleteDocumentKeyReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case common::opcode::UpdateDocumentKey:
        updateDocumentKeyReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case common::opcode::InsertDocumentKey:
        insertDocumentKeyReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    default:
        break;
    }
}

void DocumentKeyringView::insertDocumentKeyReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode, const std::string&)
{
    if (minorOpcode != 1 || majorErcode != 0 || minorErcode != 0)
        return;
    qelt::data::InsertDocumentKeyRequest insert;
    if (!insert.ParseFromString(request) || documentIdOf(insert.document_key()) != m_documentId)
        return;
    emit addDocumentKey(insert.document_key());
}

void DocumentKeyringView::updateDocumentKeyReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    if (minorOpcode != 1 || majorErcode != 0 || minorErcode != 0)
        return;
    qelt::data::UpdateDocumentKeyRequest update;
    qelt::data::UpdateDocumentKeyReply updated;
    if (!update.ParseFromString(request) || !updated.ParseFromString(reply)
        || documentIdOf(update.document_key()) != m_documentId)
        return;
    emit updateDocumentKey(update.document_key());
}

void DocumentKeyringView::deleteDocumentKeyReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode, const std::string&)
{
    if (minorOpcode != 1 || majorErcode != 0 || minorErcode != 0)
        return;
    qelt::data::DeleteDocumentKeyRequest remove;
    if (!remove.ParseFromString(request) || remove.document_key_document_id() != m_documentId)
        return;
    emit deleteDocumentKey(remove.document_key_user_id());
}

void DocumentKeyringView::newKey()
{
    CreateDocumentKeyWizard wizard(m_documentId, m_documentName, this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    for (const qelt::data::DocumentKey& key : wizard.documentKeys()) {
        qelt::data::InsertDocumentKeyRequest request;
        *request.mutable_document_key() = key;
        std::string payload;
        if (request.SerializeToString(&payload))
            emit deliverRequest(common::opcode::InsertDocumentKey, 1, payload);
    }
}

void DocumentKeyringView::saveKey(QTreeWidgetItem* item)
{
    if (!IsDocumentKeyTreeWidgetItem(item))
        return;
    qelt::data::UpdateDocumentKeyRequest request;
    *request.mutable_document_key() = GetDocumentKey(item);
    std::string payload;
    if (request.SerializeToString(&payload))
        emit deliverRequest(common::opcode::UpdateDocumentKey, 1, payload);
}

void DocumentKeyringView::saveKey()
{
    saveKey(currentKeyItem());
}

void DocumentKeyringView::saveAllKeys()
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        saveKey(m_tree->topLevelItem(i));
}

void DocumentKeyringView::revertKey(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const qelt::data::DocumentKey stored = GetDocumentKeyBase(item);
    if (GetDocumentKey(item).document_key_security_descriptor() == stored.document_key_security_descriptor())
        return;
    emit revertDocumentKey(stored);
}

void DocumentKeyringView::revertKey()
{
    revertKey(currentKeyItem());
}

void DocumentKeyringView::revertAllKeys()
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        revertKey(m_tree->topLevelItem(i));
}

void DocumentKeyringView::deleteKey(QTreeWidgetItem* item)
{
    if (!IsDocumentKeyTreeWidgetItem(item))
        return;
    const qelt::data::DocumentKey key = GetDocumentKey(item);
    QMessageBox box(this);
    box.setText(tr("DeleteDocumentKeyConfirmationWindowTitle"));
    box.setInformativeText(tr("DeleteDocumentKeyConfirmation")
                               .arg(QString::fromStdString(DocumentKeyReader(key).userDisplayName())));
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok)
        return;
    qelt::data::DeleteDocumentKeyRequest request;
    request.set_document_key_document_id(key.document_key_document().document_id());
    request.set_document_key_user_id(key.document_key_user().user_id());
    std::string payload;
    if (request.SerializeToString(&payload))
        emit deliverRequest(common::opcode::DeleteDocumentKey, 1, payload);
}

void DocumentKeyringView::deleteKey()
{
    deleteKey(currentKeyItem());
}

void DocumentKeyringView::storeAndSave(QTreeWidgetItem* item, const qelt::data::DocumentKey& documentKey)
{
    item->setData(0, EditedKeyRole, QVariant::fromValue(documentKey));
    saveKey(item);
}

void DocumentKeyringView::setActiveHours()
{
    QTreeWidgetItem* item = currentKeyItem();
    if (!item)
        return;
    qelt::data::DocumentKey key = GetDocumentKey(item);
    SetActiveHoursWizard wizard(
        m_documentName, QString::fromStdString(DocumentKeyReader(key).userDisplayName()), this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    const keypropertyvalues::ActiveHours hours = keypropertyvalues::activeHours(
        wizard.restrictedHours(), wizard.activeFrom(), wizard.activeTo(), wizard.activeRegion());
    // Restricted hours that form no window change nothing.
    if (wizard.restrictedHours() && !hours.restricted)
        return;
    DocumentKeyWriter writer(key, DocumentKeyProxy::InitializeNone);
    writer.setActiveFrom(hours.from);
    writer.setActiveTo(hours.to);
    writer.setActiveRegion(hours.region);
    storeAndSave(item, key);
}

void DocumentKeyringView::setRevision()
{
    QTreeWidgetItem* item = currentKeyItem();
    if (!item)
        return;
    qelt::data::DocumentKey key = GetDocumentKey(item);
    const DocumentKeyReader reader(key);
    SetRevisionWizard wizard(QString::fromStdString(reader.documentName()),
        QString::fromStdString(reader.userDisplayName()), this, reader.documentId());
    if (wizard.exec() != QDialog::Accepted)
        return;
    const std::string revision
        = wizard.currentRevision() ? std::string(DbTimestamp::m_MaxTimestamp) : wizard.revisionSysStart();
    // A previous revision without a selected one would store no revision at all.
    if (revision.empty())
        return;
    DocumentKeyWriter writer(key, DocumentKeyProxy::InitializeNone);
    writer.setDocumentRevision(revision);
    storeAndSave(item, key);
}

void DocumentKeyringView::setSessionDuration()
{
    QTreeWidgetItem* item = currentKeyItem();
    if (!item)
        return;
    qelt::data::DocumentKey key = GetDocumentKey(item);
    SetSessionDurationWizard wizard(
        m_documentName, QString::fromStdString(DocumentKeyReader(key).userDisplayName()), this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    DocumentKeyWriter writer(key, DocumentKeyProxy::InitializeNone);
    writer.setSessionDuration(keypropertyvalues::sessionDurationSeconds(wizard.restrictedDuration(),
        static_cast<unsigned int>(qMax(0, wizard.durationSpinBox())),
        static_cast<unsigned int>(wizard.durationComboBox())));
    storeAndSave(item, key);
}

void DocumentKeyringView::setExpirationDate()
{
    QTreeWidgetItem* item = currentKeyItem();
    if (!item)
        return;
    qelt::data::DocumentKey key = GetDocumentKey(item);
    SetExpirationDateWizard wizard(
        m_documentName, QString::fromStdString(DocumentKeyReader(key).userDisplayName()), this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    const std::string date = keypropertyvalues::expirationDate(wizard.expirationDate());
    if (date.empty())
        return;
    DocumentKeyWriter writer(key, DocumentKeyProxy::InitializeNone);
    writer.setExpirationDate(date);
    storeAndSave(item, key);
}

void DocumentKeyringView::setPasscode()
{
    QTreeWidgetItem* item = currentKeyItem();
    if (!item)
        return;
    qelt::data::DocumentKey key = GetDocumentKey(item);
    SetPasscodeWizard wizard(
        m_documentName, QString::fromStdString(DocumentKeyReader(key).userDisplayName()), this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    DocumentKeyWriter writer(key, DocumentKeyProxy::InitializeNone);
    if (wizard.noPasscode())
        writer.setPassword(std::string());
    else if (wizard.passcodeIsValid())
        writer.setPassword(wizard.passcode());
    else
        return;
    storeAndSave(item, key);
}
