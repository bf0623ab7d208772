#include "selectdocumentsdialog.h"

#include "selectdocumentswidget.h"
#include "listselection_p.h"

#include <QDialogButtonBox>
#include <QPushButton>

SelectDocumentsDialog::SelectDocumentsDialog(QWidget* parent)
    : QDialog(parent)
    , m_selectDocumentsWidget(new SelectDocumentsWidget(this))
    , m_buttonBox(listselection::layOutPickerDialog(this, m_selectDocumentsWidget->getLayout(),
          tr("SelectDocumentsDialogWindowTitle"), QStringLiteral(":icons/32x32/documents_empty.png")))
{
    connect(m_selectDocumentsWidget, &SelectDocumentsWidget::setMode, this, &SelectDocumentsDialog::setMode);
    connect(m_buttonBox->button(QDialogButtonBox::Reset), &QPushButton::clicked, m_selectDocumentsWidget,
        &SelectDocumentsWidget::init);

    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
}

SelectDocumentsDialog::~SelectDocumentsDialog() = default;

void SelectDocumentsDialog::setUserId(int userId)
{
    m_selectDocumentsWidget->setUserId(userId);
}

void SelectDocumentsDialog::addExcludedDocument(int documentId)
{
    m_selectDocumentsWidget->addExcludedDocument(documentId);
}

qelt::data::Documents SelectDocumentsDialog::selectedDocuments() const
{
    return m_selectDocumentsWidget->selectedDocuments();
}

void SelectDocumentsDialog::init()
{
    m_selectDocumentsWidget->init();
}

void SelectDocumentsDialog::setMode(int mode)
{
    if (mode == m_selectDocumentsWidget->modeNoSelected)
        m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    else if (mode == m_selectDocumentsWidget->modeSelectedListed)
        m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
}
