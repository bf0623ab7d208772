/*
 * Shows the opening sentence of the revision wizard, with the object as %1 and the holder as %2,
 * in a text field that fills the page. The constructor does all the work, and the sentence is not
 * rebuilt later.
 */
#include "setrevisionintroductionwizardpage.h"

#include <QPixmap>
#include <QTextEdit>
#include <QVBoxLayout>

SetRevisionIntroductionWizardPage::SetRevisionIntroductionWizardPage(
    const QString& objectName, const QString& userName, QWidget* parent)
    : QWizardPage(parent)
    , m_objectName(objectName)
    , m_userName(userName)
    , m_textEdit(new QTextEdit(this))
{
    setTitle(tr("SetRevisionIntroductionWizardPageTitle"));
    setSubTitle(tr("SetRevisionIntroductionWizardPageSubTitle"));
    setPixmap(QWizard::LogoPixmap, QPixmap(QStringLiteral(":icons/32x32/document_empty_clock_back.png")));
    m_textEdit->setObjectName(QStringLiteral("textEdit"));
    m_textEdit->setReadOnly(true);
    m_textEdit->setFocusPolicy(Qt::NoFocus);
    // Has to follow setReadOnly(), which sets the interaction flags itself and leaves the text
    // selectable by mouse. Together with NoFocus it makes the field behave like a label.
    m_textEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    // The sentence is markup; the names go into it escaped, so that they show as typed.
    m_textEdit->setHtml(tr("SetRevisionIntroductionWizardPageText")
                            .arg(m_objectName.toHtmlEscaped(), m_userName.toHtmlEscaped()));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textEdit);
}

SetRevisionIntroductionWizardPage::~SetRevisionIntroductionWizardPage() = default;
