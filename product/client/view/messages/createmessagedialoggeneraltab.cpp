/*
 * Lays out the subject line and the read-only box as a form and relays the user's changes to them
 * as the tab's own signals.
 */
#include "createmessagedialoggeneraltab.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

CreateMessageDialogGeneralTab::CreateMessageDialogGeneralTab(qelt::data::Message* message, QWidget* parent)
    : QWidget(parent)
    , m_message(message)
    , m_subjectLineEdit(new QLineEdit(this))
    , m_readOnlyCheckBox(new QCheckBox(this))
{
    m_subjectLineEdit->setObjectName(QStringLiteral("MessageSubject"));
    m_subjectLineEdit->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_readOnlyCheckBox->setObjectName(QStringLiteral("MessageReadOnly"));
    m_readOnlyCheckBox->setChecked(false);

    auto* layout = new QFormLayout(this);
    layout->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only fields with an expanding size policy widen with the tab: the subject does, the box does
    // not.
    layout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    layout->addRow(tr("MessageSubject"), m_subjectLineEdit);
    layout->addRow(tr("MessageReadOnly"), m_readOnlyCheckBox);

    // textEdited stays silent on setText(), so a subject set from code is not announced.
    connect(m_subjectLineEdit, &QLineEdit::textEdited, this,
        &CreateMessageDialogGeneralTab::messageSubjectTextEdited);
    // The state passed on is a Qt::CheckState: 2 when ticked, 0 when cleared.
    connect(m_readOnlyCheckBox, &QCheckBox::stateChanged, this,
        &CreateMessageDialogGeneralTab::messageReadOnlyStateChanged);
}

CreateMessageDialogGeneralTab::~CreateMessageDialogGeneralTab() = default;
