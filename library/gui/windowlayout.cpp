#include "windowlayout.h"

#include "sessionplaces_p.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QList>
#include <QMainWindow>
#include <QMargins>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QResizeEvent>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWidget>
#include <QWizard>
#include <QWizardPage>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Title bars differ between window managers; these are generous for the common ones.
constexpr int TitleBarPadding = 12;
constexpr int TitleBarSlots = 5; // the icon, three buttons and the gaps between them
constexpr int MaximumCascadeSteps = 64;
const char* const TitleStrutName = "titleWidthStrut";
const char* const FittedOnEveryPage = "fittedOnEveryPage";
const char* const PageScrollName = "pageScrollArea";
const char* const DialogScrollName = "dialogScrollArea";
// Set on a dialog once it has placed itself as it was shown.
const char* const PlacedOnScreen = "placedOnScreen";
// What a desktop's panel takes of the screen, which windows should leave free (a 40-pixel panel
// over the available area a window system reports without it).
constexpr int PanelHeight = 40;
// The least a page that scrolls keeps in view, in lines of its font.
constexpr int LeastPageLines = 6;

QFont titleFont(const QWidget* window)
{
    QFont font = window ? window->font() : QApplication::font();
    font.setBold(true);
    return font;
}

int titleBarHeight(const QWidget* window)
{
    return QFontMetrics(titleFont(window)).height() + TitleBarPadding;
}

QRect availableArea(const QWidget* window)
{
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// A window or dialog of the application that the user sees; popups, tool tips and the like
// do not count.
bool isOtherOpenWindow(const QWidget* widget, const QWidget* window)
{
    const Qt::WindowType type = widget->windowType();
    return widget != window && widget->isVisible() && (type == Qt::Window || type == Qt::Dialog);
}

bool anotherWindowAt(const QWidget* window, const QPoint& position, const QList<QPoint>& otherSessions)
{
    if (otherSessions.contains(position))
        return true;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (isOtherOpenWindow(widget, window) && widget->pos() == position)
            return true;
    }
    return false;
}

// The window a new window opens from: the active window, or the window that the active dialog
// belongs to (the waiting dialog of an exchange, a message box). None when no window of the
// client is active.
const QWidget* openerOf(const QWidget* window)
{
    const QWidget* opener = QApplication::activeWindow();
    while (opener && opener->windowType() == Qt::Dialog)
        opener = opener->parentWidget() ? opener->parentWidget()->window() : nullptr;
    return opener && isOtherOpenWindow(opener, window) ? opener : nullptr;
}

QMargins marginsOf(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
        frame.bottom() - inner.bottom());
}

bool framed(const QWidget* window)
{
    return window->frameGeometry() != window->geometry();
}

// The frame the window system puts around the window: its own once it has one; before it is
// shown, that of the window that opened it or of another open window of the client (one window
// manager frames them alike); a title bar and thin borders when no window has a frame yet.
QMargins frameMarginsTold(const QWidget* window, const QWidget* opener)
{
    if (framed(window))
        return marginsOf(window);
    if (opener && framed(opener))
        return marginsOf(opener);
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (isOtherOpenWindow(widget, window) && widget->windowType() == Qt::Window && framed(widget))
            return marginsOf(widget);
    }
    const int border = TitleBarPadding / 2;
    return QMargins(border, titleBarHeight(window), border, border);
}

// The frame with at least a title bar's room above the window: a window system may tell a frame
// without one (one whose title bar lies inside the window, a screen without a window manager),
// and the title bar must stay on the screen all the same.
QMargins frameMargins(const QWidget* window, const QWidget* opener)
{
    QMargins margins = frameMarginsTold(window, opener);
    margins.setTop(qMax(margins.top(), titleBarHeight(window)));
    return margins;
}

void fitMessageBoxToTitle(QMessageBox* box)
{
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid)
        return;
    const QMargins margins = grid->contentsMargins();
    const int width = qMax(0, utils::MinimumWidthForTitle(box) - margins.left() - margins.right());
    auto* strut = box->findChild<QWidget*>(QLatin1String(TitleStrutName), Qt::FindDirectChildrenOnly);
    if (!strut) {
        if (width <= grid->totalMinimumSize().width() - margins.left() - margins.right())
            return;
        strut = new QWidget(box);
        strut->setObjectName(QLatin1String(TitleStrutName));
        strut->setFixedHeight(0);
        grid->addWidget(strut, grid->rowCount(), 0, 1, grid->columnCount());
        // The box's other children are shown already when Show passes here.
        strut->show();
    }
    strut->setMinimumWidth(width);
}

// What a wizard's header, page and buttons need: it lays them out in a widget of its own that
// fills it.
QSize wizardContentsMinimum(const QWizard* wizard)
{
    QSize minimum(0, 0);
    for (const QWidget* child : wizard->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->layout())
            minimum = minimum.expandedTo(child->minimumSizeHint());
    }
    return minimum;
}

// The least a scroll area keeps in view: a few lines of its font each way.
QSize leastScrolled(const QScrollArea* area)
{
    const int least = LeastPageLines * area->fontMetrics().height();
    return QSize(least, least);
}

// Gives a scroll area the minimum that shows what it scrolls within the room (never less than
// leastScrolled), a scroll bar's breadth added beside what it scrolls; that minimum.
QSize fitScrollArea(QScrollArea* area, const QSize& room)
{
    const QSize contents = area->widget()->minimumSizeHint();
    QSize fitted = contents.boundedTo(room.expandedTo(leastScrolled(area)));
    if (fitted.height() < contents.height())
        fitted.rwidth() += area->verticalScrollBar()->sizeHint().width();
    if (fitted.width() < contents.width())
        fitted.rheight() += area->horizontalScrollBar()->sizeHint().height();
    area->setMinimumSize(fitted);
    return fitted;
}

// Scrolls as little as brings the stretch from `start`, `length` long, into a view `view` long.
void scrollToShow(QScrollBar* bar, int start, int length, int view)
{
    if (start < bar->value())
        bar->setValue(start);
    else if (start + length > bar->value() + view)
        bar->setValue(start + length - view);
}

// What the keyboard had of a holder's controls before they move into a scroll area: the one
// with the focus, and the order Tab goes through the window. A widget moved to another parent
// loses the focus and goes last in Tab's order, in the order the widgets were made.
struct KeyboardOrder
{
    QPointer<QWidget> focused;
    QList<QPointer<QWidget>> chain;
};

KeyboardOrder keyboardOrder(QWidget* holder)
{
    KeyboardOrder order;
    QWidget* focused = holder->window()->focusWidget();
    if (focused && holder->isAncestorOf(focused))
        order.focused = focused;
    // The whole window's: where the holder's controls stand among the others counts too.
    QWidget* window = holder->window();
    for (QWidget* widget = window->nextInFocusChain(); widget && widget != window;
         widget = widget->nextInFocusChain())
        order.chain << widget;
    return order;
}

// Makes the area a holder of controls that its window has no room for: the controls take the
// focus, not the area (it draws none, so that Tab would seem to go nowhere, and a page would open
// with its first field unfocused), and the area keeps in sight whatever control takes the focus,
// by Tab, an arrow key in a group of choices or a mnemonic. The controls that moved into it keep
// the focus and Tab's order they had.
void holdControls(QScrollArea* area, const KeyboardOrder& before)
{
    area->setFocusPolicy(Qt::NoFocus);
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        if (!now || !area->widget() || !area->widget()->isAncestorOf(now))
            return;
        // From its start: a control wider or taller than the view (a choice across the page)
        // shows its mark and the start of its text rather than its middle.
        const QPoint start = now->mapTo(area->widget(), QPoint(0, 0));
        const QSize view = area->viewport()->size();
        const QSize shown = now->size().boundedTo(view);
        scrollToShow(area->horizontalScrollBar(), start.x(), shown.width(), view.width());
        scrollToShow(area->verticalScrollBar(), start.y(), shown.height(), view.height());
    });
    for (qsizetype index = 1; index < before.chain.size(); ++index) {
        if (before.chain.at(index - 1) && before.chain.at(index))
            QWidget::setTabOrder(before.chain.at(index - 1), before.chain.at(index));
    }
    if (before.focused && area->isAncestorOf(before.focused))
        before.focused->setFocus(Qt::OtherFocusReason);
}

// Moves what a wizard page shows into a scroll area that fills it; the widgets shown keep showing
// (moved to another parent, a widget hides).
QScrollArea* scrollingPage(QWizardPage* page)
{
    if (auto* area = page->findChild<QScrollArea*>(QLatin1String(PageScrollName), Qt::FindDirectChildrenOnly))
        return area;
    if (!page->layout())
        return nullptr;
    const KeyboardOrder before = keyboardOrder(page);
    QList<QPointer<QWidget>> shown;
    for (QWidget* child : page->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden())
            shown << child;
    }
    auto* contents = new QWidget;
    contents->setLayout(page->layout());
    auto* area = new QScrollArea(page);
    area->setObjectName(QLatin1String(PageScrollName));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(contents);
    area->viewport()->setAutoFillBackground(false);
    contents->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    for (const QPointer<QWidget>& child : std::as_const(shown)) {
        if (child)
            child->show();
    }
    area->show();
    holdControls(area, before);
    return area;
}

// A wizard keeps its minimum in step with its current page only until a minimum is set by hand
// (its own, or the title's width): from then on it is fitted again to every page it turns to.
// A page that would make the wizard larger than its screen scrolls: its contents go into a scroll
// area whose minimum leaves the wizard the room the screen has. The wizard's contents' minimum.
QSize fitWizardToPage(QWizard* wizard)
{
    if (!wizard->property(FittedOnEveryPage).toBool()) {
        wizard->setProperty(FittedOnEveryPage, true);
        // Once the page turned to has been laid out.
        QObject::connect(
            wizard, &QWizard::currentIdChanged, wizard, [wizard] { utils::FitDialog(wizard); },
            Qt::QueuedConnection);
    }
    QSize minimum = wizardContentsMinimum(wizard);
    const QSize room = utils::RoomOnScreen(wizard);
    QWizardPage* page = wizard->currentPage();
    if (!page || !room.isValid() || (minimum.width() <= room.width() && minimum.height() <= room.height()))
        return minimum;
    QScrollArea* area = scrollingPage(page);
    if (!area)
        return minimum;
    fitScrollArea(area, room - (wizardContentsMinimum(wizard) - page->minimumSizeHint()));
    // The layouts between the page and the wizard take the scroll area's new minimum at once:
    // the page's whole size must not raise the wizard's minimum, which is never lowered.
    area->updateGeometry();
    page->updateGeometry();
    return wizardContentsMinimum(wizard);
}

// Moves a dialog's contents into a scroll area that fills it, its button box (a row of the top
// layout) kept below the area, and gives the area the minimum that leaves the dialog the room
// there is; the widgets shown keep showing.
void scrollDialog(QDialog* dialog, const QSize& room)
{
    auto* area = dialog->findChild<QScrollArea*>(QLatin1String(DialogScrollName), Qt::FindDirectChildrenOnly);
    if (!area) {
        QLayout* layout = dialog->layout();
        if (!layout)
            return;
        const KeyboardOrder before = keyboardOrder(dialog);
        QList<QPointer<QWidget>> shown;
        for (QWidget* child : dialog->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden())
                shown << child;
        }
        QDialogButtonBox* buttons = nullptr;
        for (int index = 0; index < layout->count(); ++index) {
            if (auto* box = qobject_cast<QDialogButtonBox*>(layout->itemAt(index)->widget()))
                buttons = box;
        }
        if (buttons)
            layout->removeWidget(buttons);
        auto* contents = new QWidget;
        contents->setLayout(layout);
        area = new QScrollArea(dialog);
        area->setObjectName(QLatin1String(DialogScrollName));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setWidget(contents);
        area->viewport()->setAutoFillBackground(false);
        contents->setAutoFillBackground(false);
        auto* outer = new QVBoxLayout(dialog);
        outer->addWidget(area);
        if (buttons)
            outer->addWidget(buttons);
        for (const QPointer<QWidget>& child : std::as_const(shown)) {
            if (child)
                child->show();
        }
        area->show();
        holdControls(area, before);
    }
    QLayout* outer = dialog->layout();
    // What the dialog needs besides the area: its margins beside it; its margins, the spacing and
    // the buttons below it (a row of buttons wider than the area at its least is not beside it).
    area->setMinimumSize(QSize(0, 0));
    outer->invalidate();
    const QMargins margins = outer->contentsMargins();
    const QSize besides(margins.left() + margins.right(),
        outer->totalMinimumSize().height() - area->minimumSizeHint().height());
    const QSize fitted = fitScrollArea(area, room - besides);
    // The layout may count more around the area than it told with the area at its least (a style's
    // spacing): what is over the room comes off the area.
    outer->invalidate();
    const QSize over = (outer->totalMinimumSize() - room).expandedTo(QSize(0, 0));
    if (over.width() > 0 || over.height() > 0)
        area->setMinimumSize((fitted - over).expandedTo(leastScrolled(area)));
}

// Moves the window to the start, or a title bar's step further on while another window (of this
// session or another) stands exactly there, inside the available area of the screen (the
// opener's, when there is one).
void placeClear(QWidget* window, const QPoint& start, const QWidget* opener)
{
    const int step = titleBarHeight(window);
    const QRect area = availableArea(opener ? opener : window);
    // The frame is known only once a window is shown; the opener's frame is the best guess.
    const QMargins frame = frameMargins(window, opener);
    const QSize margins(frame.left() + frame.right(), frame.top() + frame.bottom());
    if (area.isValid()) {
        const QSize fitted
            = window->size().boundedTo(area.size() - margins).expandedTo(window->minimumSize());
        if (fitted != window->size())
            window->resize(fitted);
    }
    const QList<QPoint> otherSessions = sessionplaces::othersPlaces();
    const QSize outer = window->size() + margins;
    // Each coordinate starts again at the screen's edge once the window would leave it there.
    const auto wrap = [&](QPoint position) {
        if (area.isValid() && position.x() + outer.width() > area.right() + 1)
            position.setX(area.left());
        if (area.isValid() && position.y() + outer.height() > area.bottom() + 1)
            position.setY(area.top());
        return position;
    };
    QPoint position = wrap(start);
    for (int i = 0; i < MaximumCascadeSteps && anotherWindowAt(window, position, otherSessions); ++i)
        position = wrap(position + QPoint(step, step));
    window->move(position);
}

// Gives the first field of a wizard page that has just been shown the keyboard focus, unless a
// field of the page has it already. A wizard leaves the focus where it was on the page before,
// now hidden, so that typing would go nowhere.
void focusFirstField(QWizardPage* page)
{
    const QWidget* focused = QApplication::focusWidget();
    if (focused && focused->isVisible() && page->isAncestorOf(focused))
        return;
    for (QWidget* widget = page->nextInFocusChain(); widget && widget != page;
         widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && widget->isVisible() && widget->isEnabled()
            && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// A window the user sees at a size of its own choosing, the screen's or the window manager's:
// not one to bring back inside the screen.
bool keepsItsOwnPlace(const QWidget* window)
{
    return window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized);
}

// A dialog or wizard that the user sees and that has just been shown, or has just grown (a page,
// a choice that shows more, a larger font) since it was placed. A dialog places itself as it is
// shown, and is placed by hand only when moved before: it grows as it is fitted to its contents
// on the way, and is not to be moved then.
QDialog* grownDialog(QObject* watched, QEvent* event)
{
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow() || !dialog->isVisible() || keepsItsOwnPlace(dialog))
        return nullptr;
    if (event->type() == QEvent::Show)
        return dialog;
    if (!dialog->property(PlacedOnScreen).toBool())
        return nullptr;
    const auto* resize = static_cast<QResizeEvent*>(event);
    const QSize before = resize->oldSize();
    const bool grew = before.isValid()
        && (resize->size().width() > before.width() || resize->size().height() > before.height());
    return grew ? dialog : nullptr;
}

// Fits every dialog to its contents and title as it is shown or retitled, and focuses the first
// field of every wizard page shown. A dialog as it is shown, and each time it grows, is brought
// back inside its screen (utils::FitIntoScreen): a dialog grows where it stands, down and to the
// right, and would take its buttons past the screen's edge.
class DialogFitter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every event of the application passes here: the type is the cheap test.
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::WindowTitleChange && type != QEvent::LayoutRequest
            && type != QEvent::Resize)
            return QObject::eventFilter(watched, event);
        if (type == QEvent::Resize) {
            keepOnScreen(grownDialog(watched, event));
            return QObject::eventFilter(watched, event);
        }
        if (type == QEvent::LayoutRequest || type == QEvent::Show) {
            auto* window = qobject_cast<QMainWindow*>(watched);
            if (window && window->isWindow())
                utils::FitWindow(window);
        }
        if (type == QEvent::LayoutRequest) {
            // A page whose contents grew (a choice that shows more) may need more of its wizard.
            auto* page = qobject_cast<QWizardPage*>(watched);
            if (page && page->isVisible())
                utils::FitDialog(qobject_cast<QWizard*>(page->window()));
            return QObject::eventFilter(watched, event);
        }
        if (type == QEvent::Show) {
            if (auto* page = qobject_cast<QWizardPage*>(watched)) {
                focusFirstField(page);
                return QObject::eventFilter(watched, event);
            }
        }
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog && dialog->isWindow() && (type == QEvent::Show || dialog->isVisible()))
            utils::FitDialog(dialog);
        // Shown at the size its contents had before they went into a scroll area, or larger than
        // its screen's room by itself: fitted once the dialog has placed itself over its parent,
        // which it does as it handles this event.
        if (QDialog* shown = type == QEvent::Show ? grownDialog(watched, event) : nullptr) {
            shown->setProperty(PlacedOnScreen, false);
            QMetaObject::invokeMethod(
                shown,
                [this, shown] {
                    shown->setProperty(PlacedOnScreen, true);
                    keepOnScreen(shown);
                },
                Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Fitting resizes and moves the window, which sends it events of its own.
    void keepOnScreen(QWidget* window)
    {
        if (!window || m_fitting || !window->isVisible())
            return;
        m_fitting = true;
        utils::FitIntoScreen(window);
        m_fitting = false;
    }

    bool m_fitting = false;
};

// The dynamic property that keeps the rows a view shows at least (utils::ShowRows).
constexpr const char* ShowsRows = "talvessaShowsRows";

// The height of a row of the view: its first row's, or what the font and a small icon need while
// it has none.
int rowHeight(const QAbstractItemView* view)
{
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->verticalHeader()->defaultSectionSize();
    const QStyle* style = view->style();
    const int icon = view->iconSize().isValid() ? view->iconSize().height()
                                                : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    const int estimate = qMax(view->fontMetrics().height(), icon)
        + 2 * style->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, view);
    const QAbstractItemModel* model = view->model();
    if (!model || model->rowCount(view->rootIndex()) == 0)
        return estimate;
    return qMax(estimate, view->sizeHintForRow(0));
}

// Raises the view's minimum height to what the rows need, below its header and inside its frame.
void raiseToRows(QAbstractItemView* view, int rows)
{
    int header = 0;
    if (auto* table = qobject_cast<QTableView*>(view); table && !table->horizontalHeader()->isHidden())
        header = table->horizontalHeader()->sizeHint().height();
    if (auto* tree = qobject_cast<QTreeView*>(view); tree && !tree->isHeaderHidden())
        header = tree->header()->sizeHint().height();
    const int height = rows * rowHeight(view) + header + 2 * view->frameWidth();
    if (height > view->minimumHeight())
        view->setMinimumHeight(height);
}

QPointer<DialogFitter> g_fitter;

} // namespace

namespace utils {

void ShowRows(QAbstractItemView* view, int rows)
{
    if (!view)
        return;
    raiseToRows(view, rows);
    // A row may be taller than the estimate (a large icon): the first rows listed tell.
    if (view->model() && !view->property(ShowsRows).isValid()) {
        view->setProperty(ShowsRows, rows);
        QObject::connect(view->model(), &QAbstractItemModel::rowsInserted, view,
            [view] { raiseToRows(view, view->property(ShowsRows).toInt()); });
    }
}

int MinimumWidthForTitle(const QWidget* window)
{
    if (!window || window->windowTitle().isEmpty())
        return 0;
    QString title = window->windowTitle();
    // Once the application has a display name of its own, the window system shows it after every
    // title that does not end with it.
    const QString application = QGuiApplication::applicationDisplayName();
    if (application != QCoreApplication::applicationName() && !title.endsWith(application))
        title += QStringLiteral(" \u2014 ") + application;
    const QFontMetrics metrics(titleFont(window));
    return metrics.horizontalAdvance(title) + TitleBarSlots * titleBarHeight(window);
}

void FitDialog(QWidget* dialog)
{
    if (!dialog)
        return;
    // A layout that fixes the dialog's size sets the minimum itself.
    if (dialog->layout() && dialog->layout()->sizeConstraint() == QLayout::SetFixedSize)
        return;
    // A message box fixes its own size from its layout whenever the layout changes, so the
    // title's width goes into the layout: an empty strut across the box's grid.
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        fitMessageBoxToTitle(box);
        return;
    }
    QSize minimum = dialog->minimumSize();
    // The layout keeps the minimum in step with the contents unless a minimum was set by hand;
    // only then can the minimum be smaller than the contents need. A wizard lays out its contents
    // in a widget of its own, page by page.
    if (dialog->layout())
        minimum = minimum.expandedTo(dialog->minimumSizeHint());
    // Contents larger than the screen scroll, in the room the screen has.
    const QSize room = RoomOnScreen(dialog);
    auto* plain = qobject_cast<QDialog*>(dialog);
    if (plain && !qobject_cast<QWizard*>(dialog) && room.isValid() && dialog->layout()
        && (dialog->minimumSizeHint().width() > room.width()
            || dialog->minimumSizeHint().height() > room.height()
            || dialog->findChild<QScrollArea*>(
                QLatin1String(DialogScrollName), Qt::FindDirectChildrenOnly))) {
        scrollDialog(plain, room);
        minimum = dialog->minimumSize().boundedTo(room).expandedTo(dialog->minimumSizeHint().boundedTo(room));
    }
    if (auto* wizard = qobject_cast<QWizard*>(dialog)) {
        minimum = minimum.expandedTo(fitWizardToPage(wizard));
        // A page that scrolls leaves the wizard the room there is, whatever it asked for before
        // its contents went into the scroll area.
        QWizardPage* page = wizard->currentPage();
        if (page && room.isValid()
            && page->findChild<QScrollArea*>(QLatin1String(PageScrollName), Qt::FindDirectChildrenOnly))
            minimum = minimum.boundedTo(room);
    }
    minimum.setWidth(qMax(minimum.width(), MinimumWidthForTitle(dialog)));
    minimum = minimum.boundedTo(dialog->maximumSize());
    if (minimum != dialog->minimumSize())
        dialog->setMinimumSize(minimum);
}

QSize RoomOnScreen(const QWidget* window)
{
    const QRect area = availableArea(window);
    return area.isValid() ? area.size() - QSize(0, PanelHeight + titleBarHeight(window)) : QSize();
}

void FitWindow(QWidget* window)
{
    if (!window || !window->layout())
        return;
    const QSize minimum
        = window->minimumSize().expandedTo(window->minimumSizeHint()).boundedTo(window->maximumSize());
    if (minimum == window->minimumSize())
        return;
    const QSize before = window->size();
    window->setMinimumSize(minimum);
    // Grown where it stands to its new minimum: brought back inside its screen.
    if (window->isVisible() && !keepsItsOwnPlace(window) && window->size() != before)
        FitIntoScreen(window);
}

void FitDialogsWhenShown()
{
    if (g_fitter || !qApp)
        return;
    g_fitter = new DialogFitter(qApp);
    qApp->installEventFilter(g_fitter);
}

void CascadeWindow(QWidget* window, const QPoint& fallback)
{
    if (!window)
        return;
    const QWidget* opener = openerOf(window);
    const int step = titleBarHeight(window);
    placeClear(window, opener ? opener->pos() + QPoint(step, step) : fallback, opener);
}

void FitIntoScreen(QWidget* window)
{
    if (!window)
        return;
    const QWidget* opener = openerOf(window);
    const QMargins frame = frameMargins(window, opener);
    // A framed window's position is its frame's corner, below the title bar counted above a frame
    // told without one. A window that is shown but not framed yet (the window manager frames it a
    // moment after it maps) stands and moves by its inside's corner, and the frame goes around it
    // then; one not shown yet, by the corner its frame will have.
    const QPoint shift = framed(window)
        ? QPoint(marginsOf(window).left() - frame.left(), marginsOf(window).top() - frame.top())
        : window->isVisible() ? QPoint(-frame.left(), -frame.top())
                              : QPoint();
    const QRect outer(window->pos() + shift, window->size().grownBy(frame));
    // The screen that holds most of the window; a window on none of them (its screen is gone)
    // comes to its opener's screen.
    QScreen* best = nullptr;
    qint64 bestShare = 0;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        const QRect shared = screen->availableGeometry().intersected(outer);
        const qint64 share = qint64(shared.width()) * shared.height();
        if (!shared.isEmpty() && share > bestShare) {
            best = screen;
            bestShare = share;
        }
    }
    if (!best)
        best = opener ? opener->screen() : QGuiApplication::primaryScreen();
    if (!best)
        return;
    const QRect area = best->availableGeometry();
    const QSize fitted
        = window->size().boundedTo(area.size().shrunkBy(frame)).expandedTo(window->minimumSize());
    if (fitted != window->size())
        window->resize(fitted);
    const QSize outerSize = fitted.grownBy(frame);
    // A window larger than the area even at its minimum size keeps its title bar in sight.
    const QPoint position = QPoint(
        qBound(area.left(), outer.left(), qMax(area.left(), area.right() + 1 - outerSize.width())),
        qBound(area.top(), outer.top(), qMax(area.top(), area.bottom() + 1 - outerSize.height())))
        - shift;
    if (position != window->pos())
        window->move(position);
}

void KeepClearOfOtherWindows(QWidget* window)
{
    if (!window || !anotherWindowAt(window, window->pos(), sessionplaces::othersPlaces()))
        return;
    const int step = titleBarHeight(window);
    placeClear(window, window->pos() + QPoint(step, step), nullptr);
}

void ShowPlaceToOtherSessions(QWidget* window)
{
    sessionplaces::track(window);
}

void HidePlacesFromOtherSessions()
{
    sessionplaces::withdraw();
}

} // namespace utils
