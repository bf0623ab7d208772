#include "client/component/exchangeprogressdialog.h"

#include "gui/linguist.h"
#include "gui/windowlayout.h"

#include <QDialogButtonBox>
#include <QScreen>
#include <QLabel>
#include <QMargins>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

ExchangeProgressDialog::ExchangeProgressDialog(const QString& serverName, QWidget* parent)
    : QDialog(parent)
    , m_label(new QLabel(this))
    , m_progressBar(new QProgressBar(this))
    , m_buttonBox(new QDialogButtonBox(QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("exchangeProgressDialog"));
    // Not Qt-modal, though the user's input goes to it alone while it shows: marked for the
    // tools that find the dialog a user must answer first.
    setProperty("holdsInput", true);
    setWindowTitle(tr("WindowTitle"));
    // The server's name is shown as the user typed it, never read as markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setText(tr("WaitingForServer").arg(serverName));
    m_label->setObjectName(QStringLiteral("waitingLabel"));
    // No end is known: the bar only shows that the client is alive.
    m_progressBar->setRange(0, 0);
    m_progressBar->setTextVisible(false);
    // It shows no text of its own: a screen reader names it by what it stands for.
    m_progressBar->setAccessibleName(m_label->text());
    QPushButton* const cancel = m_buttonBox->button(QDialogButtonBox::Cancel);
    cancel->setText(Linguist::tr("Cancel"));
    // Keys typed for a window before the dialog popped up reach the dialog once it shows: Return,
    // Enter and Space must not press Cancel then. The dialog itself takes the focus as it shows,
    // so Escape cancels, a click does, and Tab reaches Cancel, which Space then presses.
    cancel->setAutoDefault(false);
    cancel->setDefault(false);
    cancel->setFocusPolicy(Qt::TabFocus);
    setFocus();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_progressBar);
    layout->addWidget(m_buttonBox);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The window's title bar is as wide as the dialog: room for the whole caption the window
    // system shows (the title and the application's name after it) beside the buttons a title
    // bar carries. The layout fixes the dialog's size, so the room goes to the label.
    const QMargins margins = layout->contentsMargins();
    m_label->setMinimumWidth(utils::MinimumWidthForTitle(this) - margins.left() - margins.right());

    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

ExchangeProgressDialog::~ExchangeProgressDialog() = default;

void ExchangeProgressDialog::placeOver(const QWidget* over)
{
    if (!over || !over->isVisible())
        return;
    adjustSize();
    // The dialog's frame is known only once it is shown; the frame of the window it opens over
    // is the best guess, as both come from the same window manager.
    const QRect frame = over->frameGeometry();
    const QSize outer = size() + (frame.size() - over->size());
    QPoint topLeft = frame.center() - QPoint(outer.width() / 2, outer.height() / 2);
    if (const QScreen* screen = over->screen()) {
        const QRect area = screen->availableGeometry();
        topLeft.setX(
            std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
        topLeft.setY(
            std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    }
    // A top-level window's position is that of its frame.
    move(topLeft);
}
