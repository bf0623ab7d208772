/*
 * Keeps a form of check boxes and the permission bits of one message in step. The constructor
 * builds the boxes and writes the initial ticks before it connects any signal; from then on each
 * toggle goes through setPermission straight into the message. The read-only slot writes bits and
 * boxes together, so the message must outlive the tab.
 */
#include "messagepermissionstab.h"

#include "core/proxy/messagewriter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFormLayout>

MessagePermissionsTab::MessagePermissionsTab(qelt::data::Message* message, const char* context,
    std::initializer_list<MessagePermissionBox> boxes, QWidget* parent)
    : QWidget(parent)
    , m_message(message)
{
    auto* layout = new QFormLayout(this);
    layout->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    for (const MessagePermissionBox& permission : boxes) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QLatin1String(permission.name));
        layout->addRow(QCoreApplication::translate(context, permission.name), box);
        m_boxes.push_back({permission, box});
    }
    for (const Box& box : m_boxes) {
        if (!box.permission.initial)
            continue;
        box.checkBox->setChecked(true);
        // Written by hand because no signal is connected yet. A box that starts unticked writes
        // nothing, so its bit stays as the message had it.
        setPermission(box.permission.bit, Qt::Checked);
    }
    for (const Box& box : m_boxes) {
        const int bit = box.permission.bit;
        connect(box.checkBox, &QCheckBox::stateChanged, this,
            [this, bit](int state) { setPermission(bit, state); });
    }
}

MessagePermissionsTab::~MessagePermissionsTab() = default;

void MessagePermissionsTab::setPermission(int bit, int state)
{
    MessageWriter(*m_message).setPermission(static_cast<MessageProxy::Permission>(bit), state == Qt::Checked);
}

void MessagePermissionsTab::messageReadOnlyStateChanged(int state)
{
    const bool readOnly = state == Qt::Checked;
    for (const Box& box : m_boxes) {
        const bool ticked = readOnly ? box.permission.readOnly : box.permission.writable;
        // Written directly because setChecked signals only a change: a box already in the wanted
        // state would otherwise leave its bit unwritten.
        setPermission(box.permission.bit, ticked ? Qt::Checked : Qt::Unchecked);
        box.checkBox->setChecked(ticked);
        box.checkBox->setEnabled(!readOnly);
    }
}
