#include "accessibility.h"

#include <QAbstractButton>
#include <QAction>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QObject>
#include <QString>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

namespace accessibility {

namespace {

QString linguist(const char* key)
{
    return QCoreApplication::translate("Linguist", key);
}

const QString PlainDescriptionName = QStringLiteral("plainDescription");

// Keeps a tool bar button's description the plain text of its tool tip.
class PlainDescription : public QObject
{
public:
    explicit PlainDescription(QWidget* button)
        : QObject(button)
    {
        setObjectName(PlainDescriptionName);
        describe(button);
        button->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTipChange)
            describe(static_cast<QWidget*>(watched));
        return false;
    }

private:
    static void describe(QWidget* button) { button->setAccessibleDescription(plainText(button->toolTip())); }
};

} // namespace

QString plainText(const QString& text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText().simplified()
                                     : text;
}

QString withoutMnemonic(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (int at = 0; at < text.size(); ++at) {
        if (text.at(at) == QLatin1Char('&') && at + 1 < text.size())
            ++at;
        plain.append(text.at(at));
    }
    return plain;
}

QString escapeMnemonic(const QString& text)
{
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void setToggledTitle(QWidget* barOrDock, QAction* toggle, const QString& titleWithMnemonic)
{
    // A new title sets the toggle's text too; the menu's text comes after it.
    barOrDock->setWindowTitle(withoutMnemonic(titleWithMnemonic));
    toggle->setText(titleWithMnemonic);
}

QString labelName(const QString& text)
{
    QString name = withoutMnemonic(plainText(text)).trimmed();
    for (const QString& end : {QStringLiteral("..."), QStringLiteral("\u2026"), QStringLiteral(":")}) {
        if (name.endsWith(end))
            name.chop(end.size());
    }
    return name.trimmed();
}

void nameAfterLabel(QLabel* label)
{
    if (QWidget* field = label->buddy())
        field->setAccessibleName(labelName(label->text()));
}

void nameAfterButton(QWidget* field, const QAbstractButton* button)
{
    field->setAccessibleName(labelName(button->text()));
}

void nameByRichToolTip(QAbstractButton* button)
{
    const QString toolTip = button->toolTip();
    const int paragraph = toolTip.indexOf(QStringLiteral("<p>"));
    button->setAccessibleName(plainText(paragraph < 0 ? toolTip : toolTip.left(paragraph)).trimmed());
    button->setAccessibleDescription(plainText(toolTip));
}

void nameIconButton(QAbstractButton* button, const QString& name)
{
    button->setAccessibleName(name);
    button->setToolTip(name);
}

void nameCalendar(QCalendarWidget* calendar, const QString& name)
{
    calendar->setAccessibleName(name);
    if (auto* days = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview")))
        days->setAccessibleName(name);
    if (auto* previous = calendar->findChild<QAbstractButton*>(QStringLiteral("qt_calendar_prevmonth")))
        nameIconButton(previous, linguist("PreviousMonth"));
    if (auto* next = calendar->findChild<QAbstractButton*>(QStringLiteral("qt_calendar_nextmonth")))
        nameIconButton(next, linguist("NextMonth"));
}

void reachReadOnlyText(QTextEdit* text, const QString& name)
{
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    text->setFocusPolicy(Qt::StrongFocus);
    text->setAccessibleName(name);
}

void setTabOrder(std::initializer_list<QWidget*> widgets)
{
    const QWidget* previous = nullptr;
    for (QWidget* widget : widgets) {
        if (previous)
            QWidget::setTabOrder(const_cast<QWidget*>(previous), widget);
        previous = widget;
    }
}

QWidget* lastTabStop(QWidget* container)
{
    QWidget* last = nullptr;
    for (QWidget* next = container->nextInFocusChain(); next != container; next = next->nextInFocusChain()) {
        if (container->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus))
            last = next;
    }
    return last;
}

void describeToolBars(QWidget* window)
{
    for (QToolBar* toolBar : window->findChildren<QToolBar*>()) {
        for (QToolButton* button : toolBar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (button->objectName() == QLatin1String("qt_toolbar_ext_button")) {
                nameIconButton(button, linguist("ToolBarExtension"));
            } else if (button->defaultAction()
                && !button->findChild<QObject*>(PlainDescriptionName, Qt::FindDirectChildrenOnly)) {
                new PlainDescription(button);
            }
        }
    }
}

} // namespace accessibility
