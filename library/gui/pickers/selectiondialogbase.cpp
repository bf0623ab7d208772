/*
 * Builds a dialog around whatever picker the factory returns and passes every reset on to it.
 */
#include "selectiondialogbase.h"

#include "listselection_p.h"
#include "selectionwidgetbase.h"

#include <QDialogButtonBox>
#include <QPushButton>

// m_picker is declared before m_buttonBox and so is initialized first; the layout call needs its
// layout.
SelectionDialogBase::SelectionDialogBase(
    NewPicker newPicker, const QString& windowTitle, const QString& windowIcon, QWidget* parent)
    : QDialog(parent)
    , m_picker(newPicker(this))
    , m_buttonBox(listselection::layOutPickerDialog(this, m_picker->getLayout(), windowTitle, windowIcon))
{
    connect(m_buttonBox->button(QDialogButtonBox::Reset), &QPushButton::clicked, m_picker,
        &SelectionWidgetBase::init);
}

SelectionDialogBase::~SelectionDialogBase() = default;

void SelectionDialogBase::init()
{
    m_picker->init();
}
