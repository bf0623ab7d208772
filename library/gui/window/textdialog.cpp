#include "textdialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>
#include <QVBoxLayout>

TextDialog::TextDialog(QWidget* parent, const QString& title, const QString& heading, const QString& text)
    : QDialog(parent)
    , m_heading(new QLabel(heading, this))
    , m_text(new QTextEdit(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Ok, this))
{
    setWindowTitle(title);
    // The heading is wrapped, so that a long one does not make the dialog wider than the screen.
    m_heading->setWordWrap(true);

    // The text is named after the dialog that shows it.
    m_text->setAccessibleName(title);
    m_text->setReadOnly(true);
    QTextOption option = m_text->document()->defaultTextOption();
    option.setAlignment(Qt::AlignLeft);
    m_text->document()->setDefaultTextOption(option);
    // Plain text: markup in the text is shown as it stands.
    m_text->setPlainText(text);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_text);
    layout->addWidget(m_buttonBox);

    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    setMinimumSize(640, 480);
}

TextDialog::~TextDialog() = default;
