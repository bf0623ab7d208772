/*
 * Fills a dialog with two labelled line edits above an OK and a Cancel button, so that dialogs
 * asking for a pair of texts share one layout. The widgets are children of the dialog, which
 * deletes them; the form's pointers are valid only as long as it lives.
 */
#include "textpairform_p.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TextPairForm::TextPairForm(QDialog* dialog, const Texts& texts)
    : firstLabel(new QLabel(texts.firstLabel, dialog))
    , secondLabel(new QLabel(texts.secondLabel, dialog))
    , firstLineEdit(new QLineEdit(dialog))
    , secondLineEdit(new QLineEdit(dialog))
    , okButton(new QPushButton(Linguist::tr("Ok"), dialog))
    , cancelButton(new QPushButton(Linguist::tr("Cancel"), dialog))
{
    // The first name comes from the caller and the other three are fixed, so two forms in one
    // dialog would share them in a findChild() search.
    firstLineEdit->setObjectName(texts.firstObjectName);
    secondLineEdit->setObjectName(QStringLiteral("descriptionLineEdit"));
    okButton->setObjectName(QStringLiteral("okButton"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));

    dialog->setWindowTitle(texts.windowTitle);
    dialog->setWindowIcon(itemicons::icon(texts.windowIcon));
    dialog->setMinimumWidth(400);

    // With a buddy, a label's mnemonic moves the focus to its line edit.
    firstLabel->setBuddy(firstLineEdit);
    secondLabel->setBuddy(secondLineEdit);

    auto* separator = new QFrame(dialog);
    separator->setFrameStyle(QFrame::HLine | QFrame::Raised);
    separator->setMinimumHeight(10);

    auto* grid = new QGridLayout;
    grid->addWidget(firstLabel, 0, 0);
    grid->addWidget(firstLineEdit, 0, 1);
    grid->addWidget(secondLabel, 1, 0);
    grid->addWidget(secondLineEdit, 1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(okButton);
    buttons->addStretch();
    buttons->addWidget(cancelButton);

    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(grid);
    layout->addWidget(separator);
    layout->addLayout(buttons);

    // accept() and reject() are virtual, so a dialog that overrides one has its own version run by
    // the button.
    QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
}
