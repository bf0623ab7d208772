#include "selectdocumentsdialog.h"

#include "selectdocumentswidget.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QVBoxLayout>

SelectDocumentsDialog::SelectDocumentsDialog(QWidget* parent)
    : QDialog(parent)
    , m_selectDocumentsWidget(new SelectDocumentsWidget(this))
    , m_buttonBox(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Reset, this))
{
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    setWindowTitle(tr("SelectDocumentsDialogWindowTitle"));
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/documents_empty.png")));
    setMinimumWidth(800);
    setMinimumHeight(600);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Raised);
    line->setMinimumHeight(10);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_selectDocumentsWidget->getLayout());
    layout->addWidget(line);
    layout->addWidget(m_buttonBox);

    connect(m_selectDocumentsWidget, &SelectDocumentsWidget::setMode, this, &SelectDocumentsDialog::setMode);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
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
