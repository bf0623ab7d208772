// The keyboard and the screen reader in every place of the client (everyplace.h): each menu
// title, menu item, button and field label has a mnemonic of its own; each control has a plain
// name a screen reader can read, through Qt's own accessibility interfaces; the focus shows in
// every list and tree; Tab goes through a place in the order its layout shows it, and reaches
// every control that holds text.

#include "everyplace.h"

#include "support/legibility.h"
#include "support/lookscope.h"
#include "support/waituntil.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QLineEdit>
#include <QTabWidget>
#include <QSplitter>
#include <QScrollArea>
#include <QDockWidget>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWizard>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace talvessa::test {

namespace {

// The letter a text's '&' marks, lower-cased ("&&" is an ampersand shown); null without one.
QChar mnemonicOf(const QString& text)
{
    for (int at = 0; at + 1 < text.size(); ++at) {
        if (text.at(at) != QLatin1Char('&'))
            continue;
        if (text.at(at + 1) == QLatin1Char('&')) {
            ++at;
            continue;
        }
        return text.at(at + 1).toLower();
    }
    return QChar();
}

// The nearest titled group box the widget lies in, below the shown window; none when it is in none.
const QGroupBox* titledGroupOf(const QWidget* widget, const QWidget* top)
{
    for (const QWidget* up = widget->parentWidget(); up && up != top; up = up->parentWidget()) {
        if (auto* box = qobject_cast<const QGroupBox*>(up); box && !box->title().isEmpty())
            return box;
    }
    return nullptr;
}

// A button a tool bar makes for an action: the action is in a menu, where its mnemonic is.
bool actionButtonOfToolBar(const QWidget* widget)
{
    const auto* button = qobject_cast<const QToolButton*>(widget);
    return button && qobject_cast<const QToolBar*>(button->parentWidget()) && button->defaultAction();
}

// Collects the mnemonics of one set of siblings that Alt reaches together, and what is wrong.
class MnemonicSet
{
public:
    explicit MnemonicSet(QString where)
        : m_where(std::move(where))
    { }

    // A control that must have a mnemonic says so; one that the arrow keys or Tab reach inside its
    // titled group may go without, but the one it has must be its own. A disabled control's
    // mnemonic does nothing until it is enabled: it takes no letter meanwhile.
    void add(const QString& what, const QString& text, bool required = true, bool enabled = true)
    {
        const QChar letter = mnemonicOf(text);
        if (letter.isNull()) {
            if (required)
                m_faults << QStringLiteral("%1: %2 has no mnemonic").arg(m_where, what);
            return;
        }
        if (!enabled)
            return;
        if (m_taken.contains(letter))
            m_faults << QStringLiteral("%1: %2 takes '%3', as %4 does")
                            .arg(m_where, what, QString(letter), m_taken.value(letter));
        else
            m_taken.insert(letter, what);
    }

    QStringList faults() const { return m_faults; }

private:
    QString m_where;
    QMap<QChar, QString> m_taken;
    QStringList m_faults;
};

void addMenu(QMenu* menu, const QString& path, QStringList& faults)
{
    MnemonicSet items(path);
    for (QAction* action : menu->actions()) {
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QString shown = QString(action->text()).remove(QLatin1Char('&'));
        items.add(QStringLiteral("\"%1\"").arg(shown), action->text());
        if (QMenu* submenu = action->menu())
            addMenu(submenu, path + QStringLiteral(" > ") + shown, faults);
    }
    faults << items.faults();
}

// The controls the user reaches with Alt and a letter: buttons, check and radio boxes, the titles
// of group boxes, the labels of fields and the tabs, as shown and enabled. Each mnemonic is the
// window's: Alt and a letter that two controls of the page share (one of them in a group box, or
// a wizard's own button) only moves the focus between them and chooses neither. The controls
// inside a titled group box, which the arrow keys and Tab reach from its title, may go without.
void addControls(QWidget* top, MnemonicSet& set, QStringList& faults)
{
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(top) || insideCompositeControl(widget, top))
            continue;
        const bool required = !titledGroupOf(widget, top);
        const bool enabled = widget->isEnabled();
        if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
            for (int tab = 0; tab < tabs->count(); ++tab) {
                if (tabs->isTabVisible(tab))
                    set.add(QStringLiteral("tab \"%1\"").arg(tabs->tabText(tab)), tabs->tabText(tab), false,
                        enabled && tabs->isTabEnabled(tab));
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            // Buttons that take no focus are reached otherwise: a tool bar's from its action's
            // menu, a keypad's by typing its keys.
            if (actionButtonOfToolBar(button) || button->focusPolicy() == Qt::NoFocus)
                continue;
            auto* tool = qobject_cast<QToolButton*>(button);
            if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
                continue;
            if (button->text().isEmpty())
                continue;
            set.add(QStringLiteral("button %1 \"%2\"").arg(described(button), button->text()), button->text(),
                required, enabled);
        } else if (auto* box = qobject_cast<QGroupBox*>(widget); box && !box->title().isEmpty()) {
            set.add(QStringLiteral("group box \"%1\"").arg(box->title()), box->title(), required, enabled);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            const QString text = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())
                ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                : label->text();
            if (label->buddy()) {
                set.add(QStringLiteral("label \"%1\"").arg(label->text()), label->text(), required, enabled);
            } else if (required && text.trimmed().endsWith(QLatin1Char(':'))) {
                faults << QStringLiteral("label \"%1\" names a field but has no buddy").arg(label->text());
            }
        }
    }
    // A form's label and its field: the label leads to the field.
    for (QFormLayout* form : top->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* fieldItem = form->itemAt(row, QFormLayout::FieldRole);
            auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
            QWidget* field = fieldItem ? fieldItem->widget() : nullptr;
            if (!label || !field || !label->isVisibleTo(top) || field->focusPolicy() == Qt::NoFocus)
                continue;
            if (label->buddy() != field && !(label->buddy() && field->isAncestorOf(label->buddy())))
                faults << QStringLiteral("label \"%1\" does not lead to its field %2")
                              .arg(label->text(), described(field));
        }
    }
}

QStringList mnemonicFaults(QWidget* shown)
{
    QStringList faults;
    MnemonicSet window(QStringLiteral("the window"));
    if (auto* main = qobject_cast<QMainWindow*>(shown); main && main->menuWidget()) {
        MnemonicSet titles(QStringLiteral("the menu bar"));
        for (QAction* title : main->menuBar()->actions()) {
            if (!title->isVisible() || title->isSeparator())
                continue;
            const QString shownTitle = QString(title->text()).remove(QLatin1Char('&'));
            window.add(QStringLiteral("menu \"%1\"").arg(shownTitle), title->text());
            if (title->menu())
                addMenu(title->menu(), shownTitle, faults);
        }
    }
    addControls(shown, window, faults);
    faults << window.faults();
    return faults;
}

// Roles of the controls a user acts on, which a screen reader must be able to name.
bool interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::ButtonDropGrid:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::PageTabList:
    case QAccessible::ProgressBar:
        return true;
    default:
        return false;
    }
}

// Markup a screen reader would read out: a tag or an entity.
bool markup(const QString& text)
{
    static const QRegularExpression tagOrEntity(
        QStringLiteral("<\\s*/?\\s*[A-Za-z][^>]*>|&[A-Za-z]+;|&#[0-9]+;"));
    return tagOrEntity.match(text).hasMatch();
}

// The controls a screen reader names, by the name it reads: two controls of one name cannot be
// told apart.
using NamedControls = QMap<QString, QStringList>;

void walkAccessible(QAccessibleInterface* node, QWidget* top, std::set<QObject*>& seen, QStringList& faults,
    int depth, NamedControls* names = nullptr)
{
    if (!node || depth > 40)
        return;
    for (int index = 0; index < node->childCount(); ++index) {
        QAccessibleInterface* child = node->child(index);
        if (!child || !child->isValid())
            continue;
        auto* widget = qobject_cast<QWidget*>(child->object());
        // Items of lists, trees and tables are the views' own children; the view is checked.
        if (!widget || seen.count(widget) || QAccessible::queryAccessibleInterface(widget) != child)
            continue;
        seen.insert(widget);
        if (child->state().invisible || !widget->isVisibleTo(top))
            continue;
        const QString name = child->text(QAccessible::Name);
        const QString description = child->text(QAccessible::Description);
        // A screen reader names the titled group a control is in before the control: the same name
        // in two groups is told apart.
        const auto addName = [&] {
            const QGroupBox* group = titledGroupOf(widget, top);
            (*names)[group ? group->title() + QStringLiteral(" > ") + name.trimmed() : name.trimmed()]
                << described(widget);
        };
        // What the user acts on, and whatever the keyboard's focus can land on: a screen reader
        // names each as the focus comes to it.
        const bool named = interactive(child->role()) || child->state().focusable;
        if (named && !insideCompositeControl(widget, top)) {
            if (name.trimmed().isEmpty()) {
                faults
                    << QStringLiteral("%1 (role %2) has no name").arg(described(widget)).arg(child->role());
            } else if (names) {
                addName();
            }
        } else if (named && names && child->state().focusable && !name.trimmed().isEmpty()) {
            // A part of a control that takes the focus with a name of its own (a calendar's table
            // of days) is told apart from the control by it.
            addName();
        }
        // Blanks that line a text up are read out as pauses, or not at all: a name is plain.
        if (named && name != name.simplified())
            faults << QStringLiteral("%1 has a padded name: \"%2\"").arg(described(widget), name);
        if (markup(name))
            faults << QStringLiteral("%1 has markup in its name: %2").arg(described(widget), name);
        if (markup(description))
            faults
                << QStringLiteral("%1 has markup in its description: %2").arg(described(widget), description);
        walkAccessible(child, top, seen, faults, depth + 1, names);
    }
}

// The current row of a list, tree or table, where the focus lands in it, as a screen reader reads
// it: the text its item gives for that, or else the one it shows.
QStringList currentItemFaults(QWidget* shown)
{
    QStringList faults;
    for (QAbstractItemView* view : shown->findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(shown) || view->focusPolicy() == Qt::NoFocus
            || insideCompositeControl(view, shown))
            continue;
        const QModelIndex current = view->currentIndex();
        if (!current.isValid())
            continue;
        QString name = current.data(Qt::AccessibleTextRole).toString();
        if (name.isEmpty())
            name = current.data(Qt::DisplayRole).toString();
        if (name.trimmed().isEmpty())
            faults << QStringLiteral("the current item (row %1, column %2) of %3 is read as an empty name")
                          .arg(current.row())
                          .arg(current.column())
                          .arg(described(view));
    }
    return faults;
}

QStringList accessibleFaults(QWidget* shown)
{
    QStringList faults;
    std::set<QObject*> seen;
    walkAccessible(QAccessible::queryAccessibleInterface(shown), shown, seen, faults, 0);
    return faults + currentItemFaults(shown);
}

QStringList sharedNameFaults(QWidget* shown)
{
    QStringList ignored;
    std::set<QObject*> seen;
    NamedControls names;
    walkAccessible(QAccessible::queryAccessibleInterface(shown), shown, seen, ignored, 0, &names);
    QStringList faults;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value().size() > 1)
            faults << QStringLiteral("\"%1\" names %2").arg(it.key(), it.value().join(QStringLiteral(", ")));
    }
    return faults;
}

// Where the keyboard's focus is, as a screen reader learns it: a shown widget that has it (itself
// or through the widget it hands the focus to, as a scroll area's viewport), or an item of the
// list, tree, table or tab bar that has it.
bool holdsFocus(QAccessibleInterface* node)
{
    QObject* object = node->object();
    if (!object) {
        QAccessibleInterface* up = node->parent();
        object = up ? up->object() : nullptr;
    }
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && widget->isVisible() && widget->hasFocus();
}

// Every accessible node of the shown window, the hidden ones and the items of its lists, trees and
// tables (the first of them) included, that says it has the focus while it has not.
void walkFocus(QAccessibleInterface* node, int depth, QStringList& faults)
{
    if (!node || depth > 40)
        return;
    const int children = std::min(node->childCount(), 1000);
    for (int index = 0; index < children; ++index) {
        QAccessibleInterface* child = node->child(index);
        if (!child || !child->isValid())
            continue;
        if (child->state().focused && !holdsFocus(child)) {
            QObject* object = child->object();
            QObject* owner = object ? object : (child->parent() ? child->parent()->object() : nullptr);
            auto* widget = qobject_cast<QWidget*>(owner);
            faults << QStringLiteral("%1 \"%2\" of %3 says it has the focus%4")
                          .arg(object ? QStringLiteral("control") : QStringLiteral("item"),
                              child->text(QAccessible::Name),
                              widget ? described(widget) : QStringLiteral("?"),
                              widget && !widget->isVisible() ? QStringLiteral(", hidden") : QString());
        }
        // A child that is a widget of its own is walked from its own node, once.
        if (child->object() && child->object() != node->object())
            walkFocus(child, depth + 1, faults);
    }
}

QStringList focusStateFaults(QWidget* shown)
{
    QStringList faults;
    walkFocus(QAccessible::queryAccessibleInterface(shown), 0, faults);
    return faults;
}

// Focus reasons that leave a list without a current item, as a click on its empty space does.
QStringList focusFaults(QWidget* shown)
{
    QStringList faults;
    for (QAbstractItemView* view : shown->findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(shown) || !view->isEnabled() || view->focusPolicy() == Qt::NoFocus
            || insideCompositeControl(view, shown) || view->width() < 8 || view->height() < 8)
            continue;
        if (QWidget* focus = QApplication::focusWidget(); focus == view)
            focus->clearFocus();
        const QModelIndex current = view->currentIndex();
        view->setCurrentIndex(QModelIndex());
        waitForPostedEvents();
        const QImage without = view->grab().toImage();
        view->setFocus(Qt::MouseFocusReason);
        waitForPostedEvents();
        const bool focused = view->hasFocus();
        const QImage with = view->grab().toImage();
        view->clearFocus();
        view->setCurrentIndex(current);
        if (!focused)
            faults << QStringLiteral("%1 takes no focus").arg(described(view));
        else if (with == without)
            faults << QStringLiteral("%1 shows no focus before an item is current").arg(described(view));
    }
    return faults;
}

// Whether the widget is an editor a list, tree or table opened over one of its items: a part of
// the view.
bool insideItemView(const QWidget* widget, const QWidget* top)
{
    for (const QWidget* up = widget->parentWidget(); up && up != top; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractItemView*>(up))
            return true;
    }
    return false;
}

// Whether Tab stops at the widget: shown, enabled, taking the focus by Tab, and not a part of a
// control made of several widgets (the control is the stop).
bool tabStop(const QWidget* widget, const QWidget* top)
{
    return widget->isVisibleTo(top) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)
        && !widget->focusProxy() && !insideCompositeControl(widget, top) && !insideItemView(widget, top);
}

void layoutOrder(const QLayout* layout, const QWidget* top, QList<const QWidget*>& order);

// The stops inside a widget, in the order its layout shows them.
void widgetOrder(const QWidget* widget, const QWidget* top, QList<const QWidget*>& order)
{
    if (!widget->isVisibleTo(top))
        return;
    if (tabStop(widget, top)) {
        order << widget;
        if (qobject_cast<const QAbstractScrollArea*>(widget) || qobject_cast<const QAbstractButton*>(widget)
            || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
            || qobject_cast<const QCalendarWidget*>(widget) || qobject_cast<const QLineEdit*>(widget))
            return;
    }
    if (auto* main = qobject_cast<const QMainWindow*>(widget)) {
        // A main window's parts as they lie: tool bars, the central widget and the docks, from the
        // top down and from left to right.
        QList<const QWidget*> parts;
        for (const QWidget* part : main->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if ((qobject_cast<const QToolBar*>(part) || qobject_cast<const QDockWidget*>(part)
                    || part == main->centralWidget())
                && part->isVisibleTo(top))
                parts << part;
        }
        std::stable_sort(parts.begin(), parts.end(), [](const QWidget* a, const QWidget* b) {
            return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
        });
        for (const QWidget* part : parts)
            widgetOrder(part, top, order);
        return;
    }
    if (auto* splitter = qobject_cast<const QSplitter*>(widget)) {
        for (int index = 0; index < splitter->count(); ++index)
            widgetOrder(splitter->widget(index), top, order);
        return;
    }
    if (auto* dock = qobject_cast<const QDockWidget*>(widget)) {
        if (dock->widget())
            widgetOrder(dock->widget(), top, order);
        return;
    }
    if (auto* tabs = qobject_cast<const QTabWidget*>(widget)) {
        widgetOrder(tabs->tabBar(), top, order);
        if (tabs->currentWidget())
            widgetOrder(tabs->currentWidget(), top, order);
        return;
    }
    if (auto* area = qobject_cast<const QScrollArea*>(widget); area && area->widget()) {
        widgetOrder(area->widget(), top, order);
        return;
    }
    if (widget->layout()) {
        layoutOrder(widget->layout(), top, order);
        return;
    }
    // Without a layout: the children as they lie.
    QList<const QWidget*> children;
    for (const QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->isWindow())
            children << child;
    }
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (const QWidget* child : children)
        widgetOrder(child, top, order);
}

void itemOrder(QLayoutItem* item, const QWidget* top, QList<const QWidget*>& order)
{
    if (!item)
        return;
    if (QWidget* widget = item->widget())
        widgetOrder(widget, top, order);
    else if (QLayout* layout = item->layout())
        layoutOrder(layout, top, order);
}

// A grid's and a form's cells row by row, left to right; a box's items in their order.
void layoutOrder(const QLayout* layout, const QWidget* top, QList<const QWidget*>& order)
{
    if (auto* grid = qobject_cast<const QGridLayout*>(layout)) {
        QMap<QPair<int, int>, QLayoutItem*> cells;
        for (int index = 0; index < grid->count(); ++index) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            cells.insert(qMakePair(row, column), grid->itemAt(index));
        }
        for (QLayoutItem* item : cells)
            itemOrder(item, top, order);
        return;
    }
    if (auto* form = qobject_cast<const QFormLayout*>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row) {
            for (const auto role :
                {QFormLayout::LabelRole, QFormLayout::FieldRole, QFormLayout::SpanningRole})
                itemOrder(form->itemAt(row, role), top, order);
        }
        return;
    }
    for (int index = 0; index < layout->count(); ++index)
        itemOrder(layout->itemAt(index), top, order);
}

QString named(const QWidget* widget)
{
    return widget ? described(widget) : QStringLiteral("nothing");
}

// Tab goes through the shown window as its layout shows it: each stop the layout lists in turn,
// and none that it does not list; every text and list view is one.
QStringList tabFaults(QWidget* shown)
{
    QList<const QWidget*> expected;
    widgetOrder(shown, shown, expected);
    QList<const QWidget*> chain;
    for (QWidget* next = shown->nextInFocusChain(); next && next != shown; next = next->nextInFocusChain()) {
        if (next->window() == shown && tabStop(next, shown) && !chain.contains(next))
            chain << next;
    }
    QStringList faults;
    // A text or a list the keyboard cannot reach cannot be read by it (nor by a screen reader,
    // which reads where the focus is).
    // A scroll area that holds controls (the room a small screen leaves a dialog) is no text: its
    // controls are the stops.
    for (const QAbstractScrollArea* view : shown->findChildren<QAbstractScrollArea*>()) {
        const auto* holder = qobject_cast<const QScrollArea*>(view);
        if (holder && holder->widget())
            continue;
        if (view->isVisibleTo(shown) && !(view->focusPolicy() & Qt::TabFocus)
            && !insideCompositeControl(view, shown) && !insideItemView(view, shown))
            faults << QStringLiteral("Tab never reaches %1: it takes no focus by Tab").arg(named(view));
    }
    for (const QWidget* stop : chain) {
        if (!expected.contains(stop))
            faults << QStringLiteral("Tab stops at %1, which the layout does not show").arg(named(stop));
    }
    QList<const QWidget*> inChain;
    for (const QWidget* stop : expected) {
        if (chain.contains(stop))
            inChain << stop;
        else
            faults << QStringLiteral("Tab never reaches %1").arg(named(stop));
    }
    if (inChain.isEmpty())
        return faults;
    // The chain is a ring: it is read from where the layout starts.
    const int start = chain.indexOf(inChain.first());
    QList<const QWidget*> ring = chain.mid(start) + chain.mid(0, start);
    ring.erase(
        std::remove_if(ring.begin(), ring.end(), [&](const QWidget* w) { return !inChain.contains(w); }),
        ring.end());
    for (int index = 0; index < inChain.size(); ++index) {
        if (ring.at(index) != inChain.at(index)) {
            faults << QStringLiteral("after %1 Tab goes to %2, where the layout shows %3")
                          .arg(named(index > 0 ? inChain.at(index - 1) : nullptr), named(ring.at(index)),
                              named(inChain.at(index)));
            break;
        }
    }
    return faults;
}

// A main window offers Close in its File menu, under the platform's Close key (Ctrl+W), enabled.
QStringList closeFaults(QWidget* shown)
{
    auto* main = qobject_cast<QMainWindow*>(shown);
    if (!main || !main->menuWidget())
        return {};
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(QKeySequence::Close);
    QList<QAction*> holders;
    for (QAction* action : main->findChildren<QAction*>()) {
        const QList<QKeySequence> keys = action->shortcuts();
        if (std::all_of(bindings.cbegin(), bindings.cend(),
                [&keys](const QKeySequence& binding) { return keys.contains(binding); }))
            holders << action;
    }
    if (holders.size() != 1)
        return {QStringLiteral("%1 actions hold the Close key").arg(holders.size())};
    QStringList faults;
    QAction* close = holders.first();
    const QList<QAction*> titles = main->menuBar()->actions();
    if (titles.isEmpty() || !titles.first()->menu() || !titles.first()->menu()->actions().contains(close))
        faults << QStringLiteral("\"%1\" is not in the File menu").arg(close->text());
    if (!close->isEnabled() || !close->isVisible())
        faults << QStringLiteral("\"%1\" is not offered").arg(close->text());
    return faults;
}

// The window fits the screen it is on, title bar and all, with a panel taking 40 pixels off its
// height, and stands on it: its frame, buttons and title bar inside the screen, also after a page
// or a choice made it grow. The entries that run this check put the client on a small screen
// (1024 x 768) and on a laptop's (1366 x 768).
QStringList sizeFaults(QWidget* shown)
{
    const QScreen* screen = shown->screen();
    if (!screen)
        return {QStringLiteral("no screen")};
    return unfitWindow(shown, screen->availableGeometry()) + frameOffScreen(shown, screen->availableGeometry());
}

class EveryPlace : public PlaceFixture, public ::testing::WithParamInterface<Place>
{
protected:
    // Visits the row's place and gathers what the check finds wrong in each state of it.
    QStringList faults(const std::function<QStringList(QWidget*)>& check)
    {
        QStringList found;
        visit(
            *this, GetParam(), [&](QWidget* shown, const QString& at) { found << where(at, check(shown)); });
        return found;
    }
};

TEST_P(EveryPlace, EveryMenuButtonAndFieldLabelHasAMnemonicOfItsOwn)
{
    const QStringList found = faults(mnemonicFaults);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(EveryPlace, EveryControlHasAPlainNameForAScreenReader)
{
    const QStringList found = faults(accessibleFaults);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(EveryPlace, EveryControlHasANameOfItsOwn)
{
    const QStringList found = faults(sharedNameFaults);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(EveryPlace, OnlyWhatHasTheFocusSaysItHasIt)
{
    const QStringList found = faults(focusStateFaults);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(EveryPlace, EveryListAndTreeShowsTheFocusBeforeAnItemIsCurrent)
{
    const QStringList found = faults(focusFaults);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(EveryPlace, EveryMainWindowClosesByTheCloseKeyFromItsFileMenu)
{
    if (GetParam().dialog)
        GTEST_SKIP() << "a dialog";
    const QStringList found = faults(closeFaults);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(EveryPlace, EveryWindowFitsItsScreen)
{
    const QStringList found = faults(sizeFaults);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_P(EveryPlace, TabFollowsTheLayoutAndReachesEveryControl)
{
    const QStringList found = faults(tabFaults);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindowDialogAndPage, EveryPlace, ::testing::ValuesIn(everyPlace()),
    [](const ::testing::TestParamInfo<Place>& info) { return info.param.name; });

QFont largeFont()
{
    QFont large = QApplication::font();
    large.setPointSizeF(15);
    return large;
}

// The same places under a 15 point font, which the desktop gives the client before it starts.
class EveryPlaceAtLargeFont : private FontScope, public EveryPlace
{
protected:
    EveryPlaceAtLargeFont()
        : FontScope(largeFont())
    { }
};

TEST_P(EveryPlaceAtLargeFont, EveryWindowFitsItsScreen)
{
    const QStringList found = faults(sizeFaults);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindowDialogAndPageAtLargeFont, EveryPlaceAtLargeFont,
    ::testing::ValuesIn(everyPlace()),
    [](const ::testing::TestParamInfo<Place>& info) { return info.param.name; });

} // namespace

} // namespace talvessa::test
