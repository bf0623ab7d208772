/*
 * Shows a rule as two labels side by side, a mark and the text. m_met alone decides which mark:
 * setMet() stores it and showMark() draws from it, as changeEvent() has it do again when the look
 * of the widget changes.
 */
#include "rulelabel.h"

#include "itemicons.h"
#include "linguist.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

RuleLabel::RuleLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_mark(new QLabel(this))
    , m_text(new QLabel(this))
{
    m_mark->setObjectName(QStringLiteral("ruleMark"));
    m_text->setObjectName(QStringLiteral("ruleText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(text);
    m_mark->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_mark);
    layout->addWidget(m_text, 1);
    // Draws the first mark here, because setMet(false) on a new label returns early and would
    // leave it blank.
    showMark();
}

RuleLabel::~RuleLabel() = default;

QString RuleLabel::text() const
{
    return m_text->text();
}

void RuleLabel::setText(const QString& text)
{
    m_text->setText(text);
}

bool RuleLabel::isMet() const
{
    return m_met;
}

void RuleLabel::setMet(bool met)
{
    if (met == m_met)
        return;
    m_met = met;
    showMark();
    emit metChanged(met);
}

void RuleLabel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The mark is drawn for the palette and the font in use.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange
        || event->type() == QEvent::StyleChange)
        showMark();
}

void RuleLabel::showMark()
{
    // The mark is as high as the font. At a height of 16 and a pixel ratio of 2, up to 32 x 32
    // device pixels are shown in a space of 16 x 16.
    const int side = QFontMetrics(font()).height();
    const QIcon mark = itemicons::icon(m_met ? QStringLiteral(":icons/32x32/rule_met.png")
                                             : QStringLiteral(":icons/32x32/rule_not_met.png"));
    m_mark->setPixmap(mark.pixmap(QSize(side, side), devicePixelRatioF()));
    m_mark->setFixedWidth(side);
    m_mark->setAccessibleName(m_met ? Linguist::tr("RuleMet") : Linguist::tr("RuleNotMet"));
}
