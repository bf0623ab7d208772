// The picker widget and the dialog around a picker.

#include "abstractselectionwidget.h"

#include "abstractselectiondialog.h"
#include "listselection_p.h"
#include "gui/linguist.h"
#include "gui/window/accessibility.h"
#include "gui/window/mode.h"
#include "gui/window/panenotice.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

int nextMode(Mode* mode)
{
    return mode->registerMode(-1, "");
}

std::array<int, 6> nextModes(Mode* mode)
{
    std::array<int, 6> numbers {};
    for (int& number : numbers)
        number = nextMode(mode);
    return numbers;
}

// The three columns side by side: what stands above each list, the list, and the row of its two
// buttons (Include and Include All, Add and Add All, Remove and Remove All).
// Tab goes through the columns as they stand: in each the controls above its list, the list, and
// the two buttons under it.
void addColumns(QHBoxLayout* layout, const std::array<AbstractSelectionWidget::ColumnTop, 3>& above,
    const std::array<QListWidget*, 3>& lists, const std::array<QPushButton*, 6>& buttons)
{
    QWidget* previous = nullptr;
    const auto next = [&previous](QWidget* widget) {
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    };
    for (std::size_t i = 0; i < lists.size(); ++i) {
        QPushButton* first = buttons[2 * i];
        QPushButton* second = buttons[2 * i + 1];
        layout->addLayout(above[i].layout ? listselection::column(above[i].layout, lists[i], first, second)
                                          : listselection::column(above[i].widget, lists[i], first, second));
        if (above[i].layout) {
            for (int index = 0; index < above[i].layout->count(); ++index) {
                if (QWidget* control = above[i].layout->itemAt(index)->widget();
                    control && control->focusPolicy() != Qt::NoFocus)
                    next(control);
            }
        }
        next(lists[i]);
        next(first);
        next(second);
    }
}

} // namespace

AbstractSelectionWidget::AbstractSelectionWidget(const Traits& traits, QWidget* parent)
    : QWidget(parent)
    , m_mode(new Mode(this))
    , modeInitial(nextMode(m_mode))
    , m_sourceModes(nextModes(m_mode))
    , modeNoUnselected(nextMode(m_mode))
    , modeUnselectedListed(nextMode(m_mode))
    , modeNoUnselectedHighlighted(nextMode(m_mode))
    , modeUnselectedHighlighted(nextMode(m_mode))
    , modeNoSelected(nextMode(m_mode))
    , modeSelectedListed(nextMode(m_mode))
    , modeNoSelectedHighlighted(nextMode(m_mode))
    , modeSelectedHighlighted(nextMode(m_mode))
    , m_traits(traits)
    , m_layout(new QHBoxLayout)
    , m_listings(std::make_unique<listselection::SourceListings>(this))
{ }

AbstractSelectionWidget::~AbstractSelectionWidget() = default;

QHBoxLayout* AbstractSelectionWidget::getLayout() const
{
    return m_layout;
}

bool AbstractSelectionWidget::isMoving() const
{
    return m_lists && m_lists->moving();
}

void AbstractSelectionWidget::stopMoving()
{
    if (m_lists)
        m_lists->stopMoving();
}

void AbstractSelectionWidget::createLists()
{
    m_sourceList = listselection::newListWidget(QString::fromLatin1(m_traits.sourceListName), this);
    m_unselectedList = listselection::newListWidget(QString::fromLatin1(m_traits.unselectedListName), this);
    m_selectedList = listselection::newListWidget(QString::fromLatin1(m_traits.selectedListName), this);
}

void AbstractSelectionWidget::createButtonsAndLabels(
    const QString& unselectedText, const QString& selectedText)
{
    const std::array<QString, 6> texts {Linguist::tr("Include"), Linguist::tr("IncludeAll"),
        Linguist::tr("Add"), Linguist::tr("AddAll"), Linguist::tr("Remove"), Linguist::tr("RemoveAll")};
    static const std::array<const char*, 6> objectNames {"includePushButton", "includeAllPushButton",
        "addPushButton", "addAllPushButton", "removePushButton", "removeAllPushButton"};
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        m_buttons[i] = listselection::newPushButton(QString::fromLatin1(m_traits.buttonIcons[i]), texts[i],
            QString::fromLatin1(objectNames[i]), this);
    }
    m_unselectedLabel = new QLabel(unselectedText, this);
    m_unselectedLabel->setBuddy(m_unselectedList);
    accessibility::nameAfterLabel(m_unselectedLabel);
    m_selectedLabel = new QLabel(selectedText, this);
    m_selectedLabel->setBuddy(m_selectedList);
    accessibility::nameAfterLabel(m_selectedLabel);
}

void AbstractSelectionWidget::startModes(
    std::initializer_list<ModeRow> ownRows, const QList<QObject*>& extras)
{
    QList<QObject*> controls(m_buttons.begin(), m_buttons.end());
    controls += extras;
    const auto registerRow = [this, &controls](const ModeRow& row) {
        QList<QObject*> named;
        for (int i = 0; i < controls.size(); ++i) {
            if (row.controls & (1U << i))
                named.append(controls.at(i));
        }
        listselection::registerProperty(m_mode, row.mode, named, row.property, row.value);
    };
    for (const ModeRow& row : ownRows)
        registerRow(row);
    const ModeRow sharedRows[] {
        {modeInitial, Include | IncludeAll | Add | AddAll | Remove | RemoveAll, "enabled", false},
        {sourceMode(SourceNoneHighlighted), Include, "enabled", false},
        {sourceMode(SourceHighlighted), Include, "enabled", true},
        {sourceMode(SourceIncluded), Include, "enabled", false},
        {sourceMode(SourceAllIncluded), Include | IncludeAll, "enabled", false},
        {modeNoUnselected, Add | AddAll, "enabled", false},
        {modeNoUnselectedHighlighted, Add, "enabled", false},
        {modeNoSelected, Remove | RemoveAll, "enabled", false},
        {modeSelectedListed, RemoveAll, "enabled", true},
        {modeNoSelectedHighlighted, Remove, "enabled", false},
    };
    for (const ModeRow& row : sharedRows)
        registerRow(row);

    // The table applies a mode before any other listener of setMode hears of it.
    connect(this, &AbstractSelectionWidget::setMode, m_mode, &Mode::setMode);
    emit setMode(modeInitial);

    const std::array<void (AbstractSelectionWidget::*)(), 6> clicked {&AbstractSelectionWidget::include,
        &AbstractSelectionWidget::includeAll, &AbstractSelectionWidget::add, &AbstractSelectionWidget::addAll,
        &AbstractSelectionWidget::remove, &AbstractSelectionWidget::removeAll};
    // The list each step moves its items into.
    const std::array<QListWidget*, 6> into {m_unselectedList, m_unselectedList, m_selectedList,
        m_selectedList, m_unselectedList, m_unselectedList};
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        connect(m_buttons[i], &QPushButton::clicked, this, clicked[i]);
        // A button that its own step turned off (nothing is left to move) passes the keyboard to
        // whatever follows it in the window: the wizard's Back, the dialog's Reset. It goes to the
        // list the items went to instead.
        connect(m_buttons[i], &QPushButton::clicked, this, [this, button = m_buttons[i], list = into[i]] {
            const QWidget* focus = QApplication::focusWidget();
            if (!button->isEnabled() && (!focus || focus == button || !isAncestorOf(focus)))
                list->setFocus(Qt::OtherFocusReason);
        });
    }
}

void AbstractSelectionWidget::layOutColumns(
    const ColumnTop& aboveSource, const ColumnTop& aboveUnselected, const ColumnTop& aboveSelected)
{
    addColumns(m_layout, {aboveSource, aboveUnselected, aboveSelected},
        {m_sourceList, m_unselectedList, m_selectedList}, m_buttons);
}

void AbstractSelectionWidget::chooseItem(QListWidgetItem* item)
{
    m_selectedList->addItem(item);
    emit setMode(modeSelectedListed);
}

void AbstractSelectionWidget::offerItem(QListWidgetItem* item)
{
    m_unselectedList->addItem(item);
}

void AbstractSelectionWidget::sourceHighlightChanged()
{
    emit setMode(listselection::highlightMode(
        *m_sourceList, sourceMode(SourceHighlighted), sourceMode(SourceNoneHighlighted)));
}

QList<QListWidgetItem*> AbstractSelectionWidget::selectedItems() const
{
    return m_lists->selectedItems();
}

void AbstractSelectionWidget::include()
{
    const QList<QListWidgetItem*> highlighted = m_sourceList->selectedItems();
    if (highlighted.isEmpty())
        return;
    // The records of each item are offered once their listing came, and announced then
    // (offersListed).
    m_including = true;
    for (const QListWidgetItem* item : highlighted)
        includeItem(*item);
    m_including = false;
    qDeleteAll(m_sourceList->selectedItems());
    emit setMode(m_sourceList->count() > 0 ? sourceMode(SourceIncluded) : sourceMode(SourceAllIncluded));
}

const AppliedInOrder& AbstractSelectionWidget::listingOrder() const
{
    return m_listings->order();
}

std::function<bool()> AbstractSelectionWidget::listingStillAsked() const
{
    return m_listings->stillAsked();
}

void AbstractSelectionWidget::offerAnswer(
    const Answer& answer, bool announce, const std::function<void()>& offer)
{
    // The offer's rows go in a slice at a time, after those asked for before them: what the list
    // held is counted once those are in, and what it holds then is announced once these are.
    ListingSlices& slices = m_listings->slices();
    const auto offeredBefore = std::make_shared<int>(0);
    slices.then([this, offeredBefore] { *offeredBefore = m_unselectedList->count(); });
    if (answer.done()) {
        offer();
        slices.then([this] { listselection::giveCurrentItem(m_unselectedList); });
    } else {
        // A listing that was not read is not taken for an empty one.
        slices.then([this, why = answer.whyNotDone()] {
            panenotice::show(m_unselectedList, Linguist::tr("ListingNotReadPane").arg(why));
        });
    }
    if (announce)
        slices.then([this, offeredBefore] { offersListed(*offeredBefore); });
}

void AbstractSelectionWidget::offersListed(int offeredBefore)
{
    switch (m_traits.afterInclude) {
    case AfterInclude::AnnounceWhatIsOffered:
        emit setMode(m_unselectedList->count() > 0 ? modeUnselectedListed : modeNoUnselected);
        break;
    case AfterInclude::AnnounceWhenGrown:
        if (m_unselectedList->count() > offeredBefore)
            emit setMode(modeUnselectedListed);
        break;
    }
}

void AbstractSelectionWidget::stopListing()
{
    m_listings->restart();
}

void AbstractSelectionWidget::includeAll()
{
    m_sourceList->selectAll();
    include();
}

void AbstractSelectionWidget::add()
{
    m_lists->add();
}

void AbstractSelectionWidget::addAll()
{
    m_lists->addAll();
}

void AbstractSelectionWidget::remove()
{
    m_lists->remove();
}

void AbstractSelectionWidget::removeAll()
{
    m_lists->removeAll();
}

AbstractSelectionDialog::AbstractSelectionDialog(
    NewPicker newPicker, const QString& windowTitle, const QString& windowIcon, QWidget* parent)
    : QDialog(parent)
    , m_picker(newPicker(this))
    , m_buttonBox(listselection::layOutPickerDialog(this, m_picker->getLayout(), windowTitle, windowIcon))
{
    connect(m_buttonBox->button(QDialogButtonBox::Reset), &QPushButton::clicked, m_picker,
        &AbstractSelectionWidget::init);
    connect(m_picker, &AbstractSelectionWidget::movesEnded, this, [this] {
        if (m_acceptWhenMoved)
            done(Accepted);
    });
}

AbstractSelectionDialog::~AbstractSelectionDialog() = default;

void AbstractSelectionDialog::done(int result)
{
    // Ok pressed while rows are still moving waits for them: what the host reads afterwards is
    // the whole of what the user chose, never half a move. The dialog takes input meanwhile, and
    // Cancel still closes it at once.
    if (result == Accepted && m_picker->isMoving()) {
        m_acceptWhenMoved = true;
        return;
    }
    m_acceptWhenMoved = false;
    m_picker->stopMoving();
    m_picker->stopListing();
    QDialog::done(result);
}

void AbstractSelectionDialog::init()
{
    m_picker->init();
}
