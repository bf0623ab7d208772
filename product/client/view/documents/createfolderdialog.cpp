#include "createfolderdialog.h"

#include "gui/linguist.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CreateFolderDialog::CreateFolderDialog(QWidget* parent)
    : QDialog(parent)
    , m_nameLabel(new QLabel(tr("FolderName:"), this))
    , m_descriptionLabel(new QLabel(tr("FolderDescription:"), this))
    , m_nameLineEdit(new QLineEdit(this))
    , m_descriptionLineEdit(new QLineEdit(this))
    , m_okButton(new QPushButton(Linguist::tr("Ok"), this))
    , m_cancelButton(new QPushButton(Linguist::tr("Cancel"), this))
{
    m_nameLineEdit->setObjectName(QStringLiteral("nameLineEdit"));
    m_descriptionLineEdit->setObjectName(QStringLiteral("descriptionLineEdit"));
    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));

    setWindowTitle(tr("CreateFolderDialogWindowTitle"));
    setWindowIcon(QIcon(QStringLiteral(":icons/32x32/folder_add.png")));
    setMinimumWidth(400);

    m_nameLabel->setBuddy(m_nameLineEdit);
    m_descriptionLabel->setBuddy(m_descriptionLineEdit);

    auto* separator = new QFrame(this);
    separator->setFrameStyle(QFrame::HLine | QFrame::Raised);
    separator->setMinimumHeight(10);

    auto* grid = new QGridLayout;
    grid->addWidget(m_nameLabel, 0, 0);
    grid->addWidget(m_nameLineEdit, 0, 1);
    grid->addWidget(m_descriptionLabel, 1, 0);
    grid->addWidget(m_descriptionLineEdit, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_okButton);
    buttons->addStretch();
    buttons->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(separator);
    layout->addLayout(buttons);

    connect(m_okButton, SIGNAL(clicked()), this, SLOT(accept()));
    connect(m_cancelButton, SIGNAL(clicked()), this, SLOT(reject()));
}

CreateFolderDialog::~CreateFolderDialog() = default;

QString CreateFolderDialog::getFolderName() const
{
    return m_nameLineEdit->text().trimmed();
}

QString CreateFolderDialog::getFolderDescription() const
{
    return m_descriptionLineEdit->text().trimmed();
}
