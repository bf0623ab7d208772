/*
 * Creates the picker through the function it is given, lays it out with the buttons, and restarts
 * it through init().
 */
#include "abstractselectiondialog.h"

#include "abstractselectionwidget.h"
#include "listselection_p.h"

#include <QDialogButtonBox>
#include <QPushButton>

// m_picker is declared before m_buttonBox and so initialized first, which laying out the picker
// needs.
AbstractSelectionDialog::AbstractSelectionDialog(
    NewPicker newPicker, const QString& windowTitle, const QString& windowIcon, QWidget* parent)
    : QDialog(parent)
    , m_picker(newPicker(this))
    , m_buttonBox(listselection::layOutPickerDialog(this, m_picker->getLayout(), windowTitle, windowIcon))
{
    connect(m_buttonBox->button(QDialogButtonBox::Reset), &QPushButton::clicked, m_picker,
        &AbstractSelectionWidget::init);
}

AbstractSelectionDialog::~AbstractSelectionDialog() = default;

void AbstractSelectionDialog::init()
{
    m_picker->init();
}
