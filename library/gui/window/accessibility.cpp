#include "accessibility.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPointer>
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

// Keeps a tool bar button's name the first line of its tool tip, and its description the plain
// text of the whole tool tip. The tool tip is what a mouse user reads of a button that shows an
// icon; the action's text is a menu item's, which may repeat in another menu ("User Group..."
// under New and under Edit).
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
    static void describe(QWidget* button)
    {
        if (auto* tool = qobject_cast<QAbstractButton*>(button); tool && !tool->toolTip().isEmpty())
            nameByRichToolTip(tool);
        else if (const QString description = plainText(button->toolTip());
                 button->accessibleDescription() != description)
            button->setAccessibleDescription(description);
    }
};

// Lets a list's key reach its action only while the row the keys stand on is the row selected.
class OnSelectedRow : public QObject
{
public:
    OnSelectedRow(QAction* action, QAbstractItemView* list)
        : QObject(action)
        , m_list(list)
    {
        action->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut || !m_list)
            return false;
        const QModelIndex current = m_list->currentIndex();
        const QItemSelectionModel* selection = m_list->selectionModel();
        return !current.isValid() || !selection || !selection->isSelected(current);
    }

private:
    QPointer<QAbstractItemView> m_list;
};

// Takes Enter on a list's current row: the row is activated and the key goes no further.
class EnterOpens : public QObject
{
public:
    explicit EnterOpens(QAbstractItemView* list)
        : QObject(list)
        , m_list(list)
    {
        list->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_list || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // An editor open over a row takes its keys itself.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier))
            return false;
        const QModelIndex current = m_list->currentIndex();
        if (!current.isValid())
            return false;
        emit m_list->activated(current);
        return true;
    }

private:
    QAbstractItemView* m_list;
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
    // A button's action sets its tool tip again whenever it changes at all (enabled, checked):
    // a screen reader hears of a name or a description only when it is a new one.
    const QString name = plainText(paragraph < 0 ? toolTip : toolTip.left(paragraph)).trimmed();
    if (button->accessibleName() != name)
        button->setAccessibleName(name);
    const QString description = plainText(toolTip);
    if (button->accessibleDescription() != description)
        button->setAccessibleDescription(description);
}

void nameIconButton(QAbstractButton* button, const QString& name)
{
    button->setAccessibleName(name);
    button->setToolTip(name);
}

void nameCalendar(QCalendarWidget* calendar, const QString& name)
{
    calendar->setAccessibleName(name);
    // The table of days, where the keyboard's focus goes, is told apart from the calendar around it.
    if (auto* days = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview")))
        days->setAccessibleName(linguist("CalendarDays").arg(name));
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

void setListKey(QAction* action, QAbstractItemView* list, QKeySequence::StandardKey key)
{
    action->setShortcuts(QKeySequence::keyBindings(key));
    // Held by the list: the same key in another list of the window acts there.
    action->setShortcutContext(Qt::WidgetShortcut);
    list->addAction(action);
    new OnSelectedRow(action, list);
}

void enterOpensRow(QAbstractItemView* list)
{
    new EnterOpens(list);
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
