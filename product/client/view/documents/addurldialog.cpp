#include "addurldialog.h"

#include "url.h"

#include "gui/linguist.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

AddUrlDialog::AddUrlDialog(QWidget* parent)
    : QDialog(parent)
    , m_urlLabel(new QLabel(tr("Url:"), this))
    , m_descriptionLabel(new QLabel(tr("UrlDescription:"), this))
    , m_urlLineEdit(new QLineEdit(QStringLiteral("https://"), this))
    , m_descriptionLineEdit(new QLineEdit(this))
    , m_okButton(new QPushButton(Linguist::tr("Ok"), this))
    , m_cancelButton(new QPushButton(Linguist::tr("Cancel"), this))
{
    m_urlLineEdit->setObjectName(QStringLiteral("urlLineEdit"));
    m_descriptionLineEdit->setObjectName(QStringLiteral("descriptionLineEdit"));
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_urlLineEdit->setMaxLength(2000);
    m_descriptionLineEdit->setMaxLength(256);
    m_urlLabel->setBuddy(m_urlLineEdit);
    m_descriptionLabel->setBuddy(m_descriptionLineEdit);
    m_okButton->setEnabled(false);

    setWindowTitle(tr("AddUrlDialogWindowTitle"));
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/compass.png")));
    setMinimumWidth(400);

    auto* grid = new QGridLayout;
    grid->addWidget(m_urlLabel, 0, 0);
    grid->addWidget(m_urlLineEdit, 0, 1);
    grid->addWidget(m_descriptionLabel, 1, 0);
    grid->addWidget(m_descriptionLineEdit, 1, 1);
    auto* separator = new QFrame(this);
    separator->setFrameStyle(QFrame::HLine | QFrame::Raised);
    separator->setMinimumHeight(10);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_okButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(separator);
    layout->addLayout(buttons);

    connect(m_urlLineEdit, &QLineEdit::textEdited, this, &AddUrlDialog::urlEdited);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

AddUrlDialog::~AddUrlDialog() = default;

QString AddUrlDialog::getUrl() const
{
    return m_urlLineEdit->text();
}

QString AddUrlDialog::getUrlDescription() const
{
    return m_descriptionLineEdit->text();
}

void AddUrlDialog::urlEdited(const QString& text)
{
    m_okButton->setEnabled(Url(text).isSecure());
}
