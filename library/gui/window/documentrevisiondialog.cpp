/*
 * Builds the whole dialog in its constructor: the UTC timestamp text is parsed for the title, the
 * HTML body goes into a text view, and a Close button ends the dialog.
 */
#include "documentrevisiondialog.h"

#include "gui/itemicons.h"
#include "gui/linguist.h"
#include "gui/utils.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFrame>
#include <QIcon>
#include <QTextEdit>
#include <QVBoxLayout>

DocumentRevisionDialog::DocumentRevisionDialog(
    const QString& name, const QString& dateTime, const QString& body, QWidget* parent)
    : QDialog(parent)
    , m_documentName(name)
    , m_documentRevisionDateTime(dateTime)
    , m_documentBody(body)
    , m_textEdit(new QTextEdit(this))
    , m_line(new QFrame(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Close, this))
{
    // The text is read as UTC, so toLocalTime() below shifts it: 22:30 reads 00:30 the next day on
    // a machine two hours ahead.
    const QDateTime documentRevisionDateTimeUTC
        = utils::GetDateTimeFromStringDateTime(m_documentRevisionDateTime.toStdString(), Qt::UTC);
    if (documentRevisionDateTimeUTC.isValid()) {
        const QString local
            = documentRevisionDateTimeUTC.toLocalTime().toString(Linguist::tr("QDateTimeFormat"));
        // Both placeholders in one pass: a '%' in the document's name stays as it is.
        setWindowTitle(tr("WindowTitle").arg(m_documentName, local));
    } else {
        // Only the title is lost; the content is still shown.
        qWarning("DocumentRevisionDialog::DocumentRevisionDialog: not documentRevisionDateTimeUTC.isValid()");
    }
    setWindowIcon(itemicons::icon(QStringLiteral(":icons/32x32/clock_forward.png")));

    m_textEdit->setReadOnly(true);
    // Must follow setReadOnly(true), which sets interaction flags of its own that let the mouse
    // select text.
    m_textEdit->setTextInteractionFlags(Qt::NoTextInteraction);
    m_textEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_textEdit->setHtml(m_documentBody);

    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Raised);
    m_line->setMinimumHeight(10);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_textEdit);
    layout->addWidget(m_line);
    layout->addWidget(m_buttonBox);

    // Close has the reject role, so its click arrives as rejected.
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);
    setMinimumSize(800, 600);
}

// The child widgets go with the dialog, their parent.
DocumentRevisionDialog::~DocumentRevisionDialog() = default;
