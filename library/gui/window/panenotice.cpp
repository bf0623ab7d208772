/*
 * Puts a plain-text label straight on a scroll area's viewport and finds it again by object name,
 * so show(), clear() and text() share no stored pointer. A helper object, owned by the label and
 * deleted with it, follows the viewport's resizes.
 */
#include "panenotice.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QString>

namespace panenotice {

namespace {

const QString NoticeName = QStringLiteral("paneNotice");

// Keeps the notice as wide as the viewport it is on.
class Fit : public QObject
{
public:
    Fit(QLabel* label, QWidget* viewport)
        : QObject(label)
        , m_label(label)
    {
        viewport->installEventFilter(this);
        fit(viewport);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            fit(static_cast<QWidget*>(watched));
        // False lets the viewport handle its own resize as well.
        return false;
    }

private:
    void fit(QWidget* viewport)
    {
        const int margin = 8;
        const int width = qMax(0, viewport->width() - 2 * margin);
        // A viewport 200 wide gives a label 184 wide at (8, 8); one narrower than 16 gives width
        // 0.
        m_label->setGeometry(margin, margin, width, m_label->heightForWidth(width));
    }

    QLabel* m_label;
};

QLabel* noticeOf(const QAbstractScrollArea* pane)
{
    return pane ? pane->viewport()->findChild<QLabel*>(NoticeName, Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void show(QAbstractScrollArea* pane, const QString& text)
{
    if (!pane)
        return;
    clear(pane);
    auto* label = new QLabel(pane->viewport());
    label->setObjectName(NoticeName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes after the text and word wrap are set, because the constructor measures the label's
    // height from them.
    new Fit(label, pane->viewport());
    label->show();
}

void clear(QAbstractScrollArea* pane)
{
    delete noticeOf(pane);
}

QString text(const QAbstractScrollArea* pane)
{
    const QLabel* label = noticeOf(pane);
    return label ? label->text() : QString();
}

} // namespace panenotice
