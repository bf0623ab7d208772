#include "folderkeyringview.h"

#include "client/view/keys/wizards/createfolderkeywizard.h"
#include "folderkeyringpanetreewidget.h"
#include "keypropertyvalues.h"
#include "keytreeitemdata.h"
#include "client/view/keys/wizards/setactivehourswizard.h"
#include "client/view/keys/wizards/setexpirationdatewizard.h"
#include "client/view/keys/wizards/setpasscodewizard.h"
#include "client/view/keys/wizards/setsessiondurationwizard.h"

#include "core/proxy/folderkeyreader.h"
#include "core/proxy/folderkeywriter.h"
#include "core/proxy/securitydescriptorproxy.h"
#include "gui/settings.h"
#include "network/messagedispatcher.h"

#include "deletefolderkeyrequest3.pb.h"
#include "insertfolderkeyrequest3.pb.h"
#include "updatefolderkeyreply3.pb.h"
#include "updatefolderkeyrequest3.pb.h"

#include "opcode.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVariant>

namespace {

int folderIdOf(const qelt::data::FolderKey& key)
{
    return FolderKeyReader(key).folderId();
}

} // namespace

FolderKeyringView::FolderKeyringView(int folderId, const QString& folderName, QWidget* parent)
    : KeyringView(parent)
    , m_folderId(folderId)
    , m_folderName(folderName)
    , m_tree(new FolderKeyringPaneTreeWidget(this))
    , m_newAction(addAction(
          this, m_fileMenu, QIcon(QStringLiteral(":icons/32x32/key_add.png")), tr("New"), QString()))
{
    m_tree->setObjectName(QStringLiteral("folderKeyringPaneTreeWidget"));
    m_newAction->setObjectName(QStringLiteral("New"));
    connect(m_newAction, SIGNAL(triggered(bool)), this, SLOT(newKey()));

    initializeWindow();
    initializeFileMenu();
    KeyringView::initializeEditMenu();
    initializeViewMenu();
    initializeToolsMenu();
    initializeStandardToolBar();
    initializeFolderKeyringPaneTreeWidget();
}

FolderKeyringView::~FolderKeyringView()
{
    Settings().saveWidgetGeometrySettings(this, Settings::ClassName);
}

int FolderKeyringView::getFolderId() const
{
    return m_folderId;
}

QString FolderKeyringView::getFolderName() const
{
    return m_folderName;
}

void FolderKeyringView::initializeWindow()
{
    setWindowCaption(QStringLiteral("%1 Folder Keyring").arg(m_folderName),
        QString::fromStdString(MessageDispatcher::getServerName()), QString());
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/keys.png")));
    setCentralWidget(m_tree);
    Settings().restoreWidgetGeometrySettings(this, Settings::ClassName, QSize(640, 480), QPoint(64, 48));
}

void FolderKeyringView::initializeFileMenu()
{
    KeyringView::initializeFileMenu();
    m_newAction->setIconVisibleInMenu(true);
    m_newAction->setStatusTip(tr("NewStatusTip"));
    // Before Revert, behind the separator that leads the menu and that Qt does not show.
    m_fileMenu->removeAction(m_newAction);
    m_fileMenu->insertAction(m_revertAction, m_newAction);
    m_fileMenu->insertSeparator(m_revertAction);
}

void FolderKeyringView::initializeStandardToolBar()
{
    KeyringView::initializeStandardToolBar();
    m_newAction->setToolTip(tr("NewToolTip"));
    m_standardToolBar->insertAction(m_saveAction, m_newAction);
    m_standardToolBar->insertSeparator(m_saveAction);
}

void FolderKeyringView::initializeFolderKeyringPaneTreeWidget()
{
    connect(this, &FolderKeyringView::addFolderKey, m_tree, &FolderKeyringPaneTreeWidget::addFolderKey);
    connect(this, &FolderKeyringView::updateFolderKey, m_tree, &FolderKeyringPaneTreeWidget::updateFolderKey);
    connect(this, &FolderKeyringView::revertFolderKey, m_tree, &FolderKeyringPaneTreeWidget::revertFolderKey);
    connect(this, &FolderKeyringView::deleteFolderKey, m_tree, &FolderKeyringPaneTreeWidget::deleteFolderKey);
    connect(m_viewPermissionsAction, &QAction::toggled, m_tree,
        &FolderKeyringPaneTreeWidget::viewPermissionsToggled);
    connect(m_viewDaysAction, &QAction::toggled, m_tree, &FolderKeyringPaneTreeWidget::viewDaysToggled);
    connect(m_viewMonthsAction, &QAction::toggled, m_tree, &FolderKeyringPaneTreeWidget::viewMonthsToggled);
}

bool FolderKeyringView::isModified()
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if (GetFolderKey(item).folder_key_security_descriptor()
            != GetFolderKeyBase(item).folder_key_security_descriptor())
            return true;
    }
    return false;
}

QTreeWidgetItem* FolderKeyringView::currentKeyItem() const
{
    return GetFolderKeyTreeWidgetItem(m_tree->currentItem());
}

void FolderKeyringView::receiveRequest(common::Opcode, common::Opcode, const std::string&)
{ }

void FolderKeyringView::receiveReply(common::Opcode majorOpcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    switch (majorOpcode) {
    case common::opcode::DeleteFolderKey:
        deleteFolderKeyReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case common::opcode::UpdateFolderKey:
        updateFolderKeyReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    case common::opcode::InsertFolderKey:
        insertFolderKeyReplyHandler(majorOpcode, minorOpcode, request, majorErcode, minorErcode, reply);
        break;
    default:
        break;
    }
}

void FolderKeyringView::insertFolderKeyReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode, const std::string&)
{
    if (minorOpcode != 1 || majorErcode != 0 || minorErcode != 0)
        return;
    qelt::data::InsertFolderKeyRequest insert;
    if (!insert.ParseFromString(request) || folderIdOf(insert.folder_key()) != m_folderId)
        return;
    emit addFolderKey(insert.folder_key());
}

void FolderKeyringView::updateFolderKeyReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode,
    const std::string& reply)
{
    if (minorOpcode != 1 || majorErcode != 0 || minorErcode != 0)
        return;
    qelt::data::UpdateFolderKeyRequest update;
    qelt::data::UpdateFolderKeyReply updated;
    if (!update.ParseFromString(request) || !updated.ParseFromString(reply)
        || folderIdOf(update.folder_key()) != m_folderId)
        return;
    emit updateFolderKey(update.folder_key());
}

void FolderKeyringView::deleteFolderKeyReplyHandler(common::Opcode, common::Opcode minorOpcode,
    const std::string& request, common::Ercode majorErcode, common::Ercode minorErcode, const std::string&)
{
    if (minorOpcode != 1 || majorErcode != 0 || minorErcode != 0)
        return;
    qelt::data::DeleteFolderKeyRequest remove;
    if (!remove.ParseFromString(request) || remove.folder_key_folder_id() != m_folderId)
        return;
    emit deleteFolderKey(remove.folder_key_user_id());
}

void FolderKeyringView::newKey()
{
    CreateFolderKeyWizard wizard(m_folderId, m_folderName, this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    for (const qelt::data::FolderKey& key : wizard.folderKeys()) {
        qelt::data::InsertFolderKeyRequest request;
        *request.mutable_folder_key() = key;
        std::string payload;
        if (request.SerializeToString(&payload))
            emit deliverRequest(common::opcode::InsertFolderKey, 1, payload);
    }
}

void FolderKeyringView::saveKey(QTreeWidgetItem* item)
{
    if (!item
        || GetFolderKey(item).folder_key_security_descriptor()
            == GetFolderKeyBase(item).folder_key_security_descriptor())
        return;
    qelt::data::UpdateFolderKeyRequest request;
    *request.mutable_folder_key() = GetFolderKey(item);
    std::string payload;
    if (request.SerializeToString(&payload))
        emit deliverRequest(common::opcode::UpdateFolderKey, 1, payload);
}

void FolderKeyringView::saveKey()
{
    saveKey(currentKeyItem());
}

void FolderKeyringView::saveAllKeys()
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        saveKey(m_tree->topLevelItem(i));
}

void FolderKeyringView::revertKey(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const qelt::data::FolderKey stored = GetFolderKeyBase(item);
    if (GetFolderKey(item).folder_key_security_descriptor() == stored.folder_key_security_descriptor())
        return;
    emit revertFolderKey(stored);
}

void FolderKeyringView::revertKey()
{
    revertKey(currentKeyItem());
}

void FolderKeyringView::revertAllKeys()
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        revertKey(m_tree->topLevelItem(i));
}

void FolderKeyringView::deleteKey(QTreeWidgetItem* item)
{
    if (!IsFolderKeyTreeWidgetItem(item))
        return;
    const qelt::data::FolderKey key = GetFolderKey(item);
    QMessageBox box(this);
    box.setText(tr("DeleteFolderKeyConfirmationWindowTitle"));
    box.setInformativeText(tr("DeleteFolderKeyConfirmation")
                               .arg(QString::fromStdString(FolderKeyReader(key).userDisplayName())));
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    if (box.exec() != QMessageBox::Ok)
        return;
    qelt::data::DeleteFolderKeyRequest request;
    request.set_folder_key_folder_id(key.folder_key_folder().folder_id());
    request.set_folder_key_user_id(key.folder_key_user().user_id());
    std::string payload;
    if (request.SerializeToString(&payload))
        emit deliverRequest(common::opcode::DeleteFolderKey, 1, payload);
}

void FolderKeyringView::deleteKey()
{
    deleteKey(currentKeyItem());
}

void FolderKeyringView::storeAndSave(QTreeWidgetItem* item, const qelt::data::FolderKey& folderKey)
{
    item->setData(0, EditedKeyRole, QVariant::fromValue(folderKey));
    saveKey(item);
}

void FolderKeyringView::setActiveHours()
{
    QTreeWidgetItem* item = currentKeyItem();
    if (!item)
        return;
    qelt::data::FolderKey key = GetFolderKey(item);
    SetActiveHoursWizard wizard(
        m_folderName, QString::fromStdString(FolderKeyReader(key).userDisplayName()), this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    const keypropertyvalues::ActiveHours hours = keypropertyvalues::activeHours(
        wizard.restrictedHours(), wizard.activeFrom(), wizard.activeTo(), wizard.activeRegion());
    // Restricted hours that form no window change nothing.
    if (wizard.restrictedHours() && !hours.restricted)
        return;
    FolderKeyWriter writer(key);
    writer.setActiveFrom(hours.from);
    writer.setActiveTo(hours.to);
    writer.setActiveRegion(hours.region);
    storeAndSave(item, key);
}

void FolderKeyringView::setSessionDuration()
{
    QTreeWidgetItem* item = currentKeyItem();
    if (!item)
        return;
    qelt::data::FolderKey key = GetFolderKey(item);
    SetSessionDurationWizard wizard(
        m_folderName, QString::fromStdString(FolderKeyReader(key).userDisplayName()), this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    FolderKeyWriter writer(key);
    writer.setSessionDuration(keypropertyvalues::sessionDurationSeconds(wizard.restrictedDuration(),
        static_cast<unsigned int>(qMax(0, wizard.durationSpinBox())),
        static_cast<unsigned int>(wizard.durationComboBox())));
    storeAndSave(item, key);
}

void FolderKeyringView::setExpirationDate()
{
    QTreeWidgetItem* item = currentKeyItem();
    if (!item)
        return;
    qelt::data::FolderKey key = GetFolderKey(item);
    SetExpirationDateWizard wizard(
        m_folderName, QString::fromStdString(FolderKeyReader(key).userDisplayName()), this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    const std::string date = keypropertyvalues::expirationDate(wizard.expirationDate());
    if (date.empty())
        return;
    FolderKeyWriter writer(key);
    writer.setExpirationDate(date);
    storeAndSave(item, key);
}

void FolderKeyringView::setPasscode()
{
    QTreeWidgetItem* item = currentKeyItem();
    if (!item)
        return;
    qelt::data::FolderKey key = GetFolderKey(item);
    SetPasscodeWizard wizard(
        m_folderName, QString::fromStdString(FolderKeyReader(key).userDisplayName()), this);
    if (wizard.exec() != QDialog::Accepted)
        return;
    FolderKeyWriter writer(key);
    if (wizard.noPasscode())
        writer.setPassword(std::string());
    else if (wizard.passcodeIsValid())
        writer.setPassword(wizard.passcode());
    else
        return;
    storeAndSave(item, key);
}
