#include "picturebook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QRadioButton>
#include <QScreen>
#include <QWidget>
#include <QWizard>

#include "support/legibility.h"
#include "support/modaldriver.h"
#include "support/settle.h"

#include <cstdio>

namespace talvessa::pictures {

namespace {

const QColor TitleBarColor(0x3c, 0x45, 0x52);
const QColor TitleTextColor(0xf0, 0xf0, 0xf0);
const QColor FrameColor(0x25, 0x2b, 0x33);
const QColor DesktopColor(0x6b, 0x7f, 0x95);
constexpr int Frame = 1;

int titleBarHeight()
{
    QFont font = QApplication::font();
    font.setBold(true);
    return QFontMetrics(font).height() + 12;
}

// The three frame buttons at the right end of a title bar.
void paintFrameButtons(QPainter& painter, const QRect& bar)
{
    const int size = bar.height() - 8;
    painter.setPen(QPen(TitleTextColor, 1.5));
    for (int i = 0; i < 3; ++i) {
        const QRect button(bar.right() - (i + 1) * (size + 6), bar.top() + 4, size, size);
        const QRect glyph = button.adjusted(size / 4, size / 4, -size / 4, -size / 4);
        switch (i) {
        case 0: // close
            painter.drawLine(glyph.topLeft(), glyph.bottomRight());
            painter.drawLine(glyph.topRight(), glyph.bottomLeft());
            break;
        case 1: // maximize
            painter.drawRect(glyph);
            break;
        default: // minimize
            painter.drawLine(glyph.bottomLeft(), glyph.bottomRight());
            break;
        }
    }
}

} // namespace

void settle(int milliseconds)
{
    // First the requests the last step sent, however long the run takes over them (an instrumented
    // or busy run takes many times longer), so that a window has its records when it is looked at.
    // Not under a dialog: a picture of the waiting dialog is taken while its request is held, and
    // waiting for that request would wait until the dialog has gone.
    if (!talvessa::test::dialogToAnswer())
        talvessa::test::settle();
    QElapsedTimer clock;
    clock.start();
    do {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (clock.elapsed() < milliseconds);
}

PictureBook::PictureBook(const QString& folder)
    : m_folder(folder)
{ }

QImage PictureBook::picture(QWidget* window) const
{
    // The grab holds the window's device pixels; the frame and title bar are laid out in the
    // window's own (logical) pixels around it, and the picture keeps the device's resolution.
    const QPixmap contents = window->grab();
    const QSize logical = contents.deviceIndependentSize().toSize();
    const int bar = titleBarHeight();
    const QSize size(logical.width() + 2 * Frame, logical.height() + bar + 2 * Frame);
    const qreal ratio = contents.devicePixelRatio();
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(FrameColor);

    QPainter painter(&image);
    const QRect barRect(Frame, Frame, logical.width(), bar);
    painter.fillRect(barRect, TitleBarColor);
    const int iconSize = bar - 10;
    const QIcon icon = window->windowIcon();
    if (!icon.isNull())
        icon.paint(&painter, QRect(barRect.left() + 6, barRect.top() + 5, iconSize, iconSize));
    paintFrameButtons(painter, barRect);

    // The room a window manager leaves the title: between the icon and the buttons.
    const int buttons = 3 * (bar - 8 + 6) + 6;
    const QRect titleRect = barRect.adjusted(iconSize + 14, 0, -buttons, 0);
    QFont font = QApplication::font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(TitleTextColor);
    const QString title
        = QFontMetrics(font).elidedText(window->windowTitle(), Qt::ElideMiddle, titleRect.width());
    painter.drawText(titleRect, Qt::AlignVCenter | Qt::AlignLeft, title);

    painter.drawPixmap(Frame, Frame + bar, contents);
    painter.end();
    return image;
}

void PictureBook::save(const QString& name, QWidget* window)
{
    if (!window) {
        problem(QStringLiteral("%1: no window to picture").arg(name));
        return;
    }
    window->ensurePolished();
    const QString file = QStringLiteral("%1-%2.png").arg(++m_number, 2, 10, QLatin1Char('0')).arg(name);
    if (!picture(window).save(m_folder.filePath(file))) {
        problem(QStringLiteral("%1: cannot write %2").arg(name, m_folder.filePath(file)));
        return;
    }
    check(file, window);
    m_written << file;
    if (!m_shownOrder.contains(window))
        m_shownOrder << window;
}

void PictureBook::show(const QString& name, QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    settle();
    save(name, window);
}

void PictureBook::wizardPages(
    const QString& name, QWizard* wizard, const std::function<void(QWizard*, int)>& prepare)
{
    settle();
    for (int page = 1;; ++page) {
        save(QStringLiteral("%1-page%2").arg(name).arg(page), wizard);
        const int id = wizard->currentId();
        if (wizard->nextId() < 0)
            break;
        if (prepare) {
            const QSize before = wizard->size();
            prepare(wizard, page);
            // What was filled in showed more (a found document's revisions): the page as it is now.
            settle();
            if (wizard->size() != before)
                save(QStringLiteral("%1-page%2-filled").arg(name).arg(page), wizard);
        }
        wizard->next();
        settle();
        if (wizard->currentId() == id) {
            problem(QStringLiteral("%1: page %2 does not move on").arg(name).arg(page));
            break;
        }
    }
}

void PictureBook::secondChoice(const QString& name, QWizard* wizard, int page)
{
    // The page's own choices: its radio buttons outside any group box (a page that scrolls holds
    // them in its scroll area).
    QList<QRadioButton*> choices;
    for (QRadioButton* button : wizard->currentPage()->findChildren<QRadioButton*>()) {
        QWidget* parent = button->parentWidget();
        while (parent && parent != wizard->currentPage() && !qobject_cast<QGroupBox*>(parent))
            parent = parent->parentWidget();
        if (parent == wizard->currentPage())
            choices << button;
    }
    if (choices.size() != 2 || !choices[0]->isChecked())
        return;
    choices[1]->click();
    settle();
    save(QStringLiteral("%1-page%2-choice2").arg(name).arg(page), wizard);
    choices[0]->click();
    settle();
}

void PictureBook::check(const QString& file, const QWidget* window)
{
    QStringList findings = talvessa::test::unfitTexts(window);
    findings << talvessa::test::faintTexts(window);
    findings << talvessa::test::faintIcons(window);
    if (const QScreen* screen = window->screen()) {
        findings << talvessa::test::unfitWindow(window, screen->availableGeometry());
        findings << talvessa::test::frameOffScreen(window, screen->availableGeometry());
    }
    for (const QString& finding : std::as_const(findings))
        problem(QStringLiteral("%1: %2").arg(file, finding));
}

void PictureBook::desktop(const QString& name)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    const qreal ratio = screen->devicePixelRatio();
    QImage image((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(DesktopColor);
    QPainter painter(&image);
    for (const QPointer<QWidget>& window : m_shownOrder) {
        if (!window || !window->isVisible() || !window->isWindow())
            continue;
        const QImage shot = picture(window);
        // The frame position is where the title bar starts.
        painter.drawImage(window->frameGeometry().topLeft() - area.topLeft() - QPoint(Frame, Frame), shot);
    }
    painter.end();
    const QString file = QStringLiteral("%1-%2.png").arg(++m_number, 2, 10, QLatin1Char('0')).arg(name);
    if (image.save(m_folder.filePath(file)))
        m_written << file;
    else
        problem(QStringLiteral("%1: cannot write %2").arg(name, file));
}

void PictureBook::problem(const QString& text)
{
    m_problems << text;
    std::fprintf(stderr, "talvessa_window_pictures: %s\n", qPrintable(text));
}

} // namespace talvessa::pictures
