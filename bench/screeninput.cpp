/*
 * Resolves a widget, an item or a key to the native window holding it and has QTest send the event
 * to that QWindow, not to the widget. The item overloads reduce to the view overloads, which work
 * out a point in the viewport and hand it to the plain clicks. Input for a window without a
 * QWindow yet is dropped silently, so whenShown belongs before the first click on a new one. The
 * button lookups return null when nothing matches, which must be checked before clicking.
 */
#include "screeninput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QAction>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace screeninput {

namespace {

// The window the widget lies in and the point in it.
struct Target
{
    QWindow* window = nullptr;
    QPoint point;
};

Target target(QWidget* widget, QPoint at)
{
    QWidget* window = widget->window();
    // (-1, -1) stands for the centre: a 100 by 30 widget gives (49, 14), then shifted by the
    // widget's place in its window.
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    return {window->windowHandle(), widget->mapTo(window, at)};
}

// Where a row is clicked: over its text, near its start.
QPoint itemPoint(QAbstractItemView* view, const QModelIndex& index)
{
    // Scrolling comes first, as visualRect is in viewport coordinates and moves with the scroll
    // position.
    view->scrollTo(index);
    const QRect rect = view->visualRect(index);
    // A row 300 wide from 0 is hit at x = 40; one 60 wide at its centre, 29, so the point stays
    // inside.
    return {std::min(rect.left() + 40, rect.center().x()), rect.center().y()};
}

} // namespace

void whenShown(QWidget* widget)
{
    // Guarded, since the events processed below may delete the window.
    const QPointer<QWidget> window = widget->window();
    const QDeadlineTimer deadline(5000);
    while (window && !(window->windowHandle() && window->windowHandle()->isExposed())
        && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

void click(QWidget* widget, QPoint at)
{
    const Target to = target(widget, at);
    if (to.window)
        QTest::mouseClick(to.window, Qt::LeftButton, Qt::NoModifier, to.point);
}

void doubleClick(QWidget* widget, QPoint at)
{
    const Target to = target(widget, at);
    if (to.window)
        QTest::mouseDClick(to.window, Qt::LeftButton, Qt::NoModifier, to.point);
}

void clickItem(QAbstractItemView* view, const QModelIndex& index)
{
    click(view->viewport(), itemPoint(view, index));
}

void doubleClickItem(QAbstractItemView* view, const QModelIndex& index)
{
    doubleClick(view->viewport(), itemPoint(view, index));
}

void clickItem(QListWidgetItem* item)
{
    // The item must already be in a list; otherwise this is null.
    QListWidget* list = item->listWidget();
    clickItem(list, list->indexFromItem(item));
}

void doubleClickItem(QListWidgetItem* item)
{
    QListWidget* list = item->listWidget();
    doubleClickItem(list, list->indexFromItem(item));
}

void clickItem(QTreeWidgetItem* item)
{
    QTreeWidget* tree = item->treeWidget();
    clickItem(tree, tree->indexFromItem(item));
}

void doubleClickItem(QTreeWidgetItem* item)
{
    QTreeWidget* tree = item->treeWidget();
    doubleClickItem(tree, tree->indexFromItem(item));
}

void key(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    if (QWindow* window = widget->window()->windowHandle())
        QTest::keyClick(window, Qt::Key(key), modifiers);
}

QAbstractButton* toolButton(QWidget* window, const char* actionName)
{
    auto* action = window->findChild<QAction*>(QLatin1String(actionName));
    if (!action)
        return nullptr;
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        // Null if this bar lacks the action or shows it as something other than a button.
        auto* shown = qobject_cast<QAbstractButton*>(bar->widgetForAction(action));
        if (bar->isVisible() && shown && shown->isVisible())
            return shown;
    }
    return nullptr;
}

QAbstractButton* button(QWidget* dialog, const QString& nameOrText)
{
    for (QAbstractButton* candidate : dialog->findChildren<QAbstractButton*>()) {
        if (!candidate->isVisible() || !candidate->isEnabled())
            continue;
        // text() returns a copy, so stripping leaves the button's label alone: "&Save" matches
        // "Save".
        if (candidate->objectName() == nameOrText
            || candidate->text().remove(QLatin1Char('&')).trimmed() == nameOrText)
            return candidate;
    }
    return nullptr;
}

QAbstractButton* button(QWidget* dialog, QDialogButtonBox::StandardButton which)
{
    // Both StandardButton enums share their values, so the cast keeps the meaning. Hidden or
    // disabled buttons are returned too, unlike in the lookup by name.
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        return box->button(QMessageBox::StandardButton(int(which)));
    for (QDialogButtonBox* buttons : dialog->findChildren<QDialogButtonBox*>()) {
        if (QAbstractButton* found = buttons->button(which))
            return found;
    }
    return nullptr;
}

} // namespace screeninput
