#include "client/component/exchangeprogressdialog.h"

#include "gui/linguist.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ExchangeProgressDialog::ExchangeProgressDialog(const QString& serverName, QWidget* parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
    , m_progressBar(new QProgressBar(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("exchangeProgressDialog"));
    setWindowTitle(tr("WindowTitle"));
    // The server's name is shown as the user typed it, never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(tr("WaitingForServer").arg(serverName));
    m_label->setObjectName(QStringLiteral("waitingLabel"));
    // No end is known: the bar only shows that the client is alive.
    m_progressBar->setRange(0, 0);
    m_progressBar->setTextVisible(false);
    m_buttonBox->button(QDialogButtonBox::Cancel)->setText(Linguist::tr("Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_buttonBox);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ExchangeProgressDialog::~ExchangeProgressDialog() = default;
