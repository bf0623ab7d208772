/*
 * Arranges the search widgets of the base class into a framed block, text field on the left and
 * find buttons on the right, with the options and the close row below.
 */
#include "finddialog.h"

#include "gui/itemicons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindDialog::FindDialog(QTextEdit& textEdit, QWidget* parent)
    : SearchDialog(textEdit, parent)
{
    // Within a constructor a virtual call runs this class's version, so an override in a derived
    // class would not be used here.
    initializeLayout();
    connectSignals();
}

FindDialog::~FindDialog() = default;

void FindDialog::initializeLayout()
{
    setWindowTitle(tr("FindDialogWindowTitle"));
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/magnifying_glass.png")));
    setMinimumWidth(320);

    auto* searchFrame = new QFrame(this);
    searchFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* textLayout = new QVBoxLayout;
    textLayout->addWidget(m_findWhatLabel);
    textLayout->addWidget(m_findWhatLineEdit);
    auto* buttonLayout = new QVBoxLayout;
    buttonLayout->addWidget(m_findPushButton);
    buttonLayout->addWidget(m_findAllPushButton);
    // Built on the frame, this layout makes the frame the parent of the widgets in the layouts
    // added to it.
    auto* searchLayout = new QHBoxLayout(searchFrame);
    searchLayout->addLayout(textLayout);
    searchLayout->addLayout(buttonLayout);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(searchFrame);
    layout->addLayout(createOptionsLayout());
    layout->addLayout(createCloseLayout());
    orderTabs({m_findWhatLineEdit, m_findPushButton, m_findAllPushButton});
}
