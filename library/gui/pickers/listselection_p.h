#pragma once

#include "gui/itemdata.h"
#include "gui/itemidindex.h"
#include "gui/linguist.h"
#include "gui/recordids.h"
#include "gui/window/appliedinorder.h"
#include "gui/window/directexchange.h"
#include "gui/window/listingslices.h"
#include "gui/window/panenotice.h"

#include <QList>
#include <QListWidget>
#include <QListWidgetItem>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Mode;
class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QLayout;
class QListWidget;
class QObject;
class QPushButton;
class QVBoxLayout;
class QWidget;

// What the document and the user picker share. Each picker keeps its own controls, created in
// its own order (which is its focus chain), its own mode table and the way it lists its source
// (folders, or groups); the two lists between which the user moves records, and the dialog around
// a picker, work the same in both and are written here once.
namespace listselection {

// Sends a listing of a picker or a search dialog. A picker opened from a continuation (a window
// that reads what it must not offer before it opens its picker) is listed while its dialog runs:
// modal::exec() gives what the dialog sends actions of its own.
template <typename Request> Pending<AnswerTo<Request>> sendListing(const Request& request)
{
    return directexchange::send(request);
}

// Gives a list that has the keyboard focus and no current item its first item as the current one,
// unselected, as taking the focus does for a list that holds items: items that come once a
// listing's answer came, into a list that took the focus while it was empty, are then reached by
// Space and the arrow keys at once.
void giveCurrentItem(QListWidget* list);

// The listings of a picker's source: each listing of the source starts a new one, and what was
// asked for the listing before (its own answer, the records of an included item, the rows of
// either not applied yet) is dropped. The answers of one listing are applied in the order they
// were asked for, their rows a slice at a time (slices()), so that a long listing never holds the
// picker's window.
class SourceListings
{
public:
    // The slices run through the picker's event loop.
    explicit SourceListings(QObject* picker)
        : m_slices(picker)
    { }

    // A new listing of the source starts: what was asked before is no longer wanted.
    void restart()
    {
        ++*m_listing;
        m_order = AppliedInOrder();
        m_slices.stop();
    }
    // Whether what is asked now is still wanted when its answer comes.
    std::function<bool()> stillAsked() const
    {
        return [listing = *m_listing, current = m_listing] { return *current == listing; };
    }
    const AppliedInOrder& order() const { return m_order; }
    // What puts the rows of the answers into the picker's lists, and runs what follows a listing
    // once its rows are in.
    ListingSlices& slices() { return m_slices; }

private:
    // Shared with the answers on their way, which may come after the picker went.
    std::shared_ptr<int> m_listing = std::make_shared<int>(0);
    AppliedInOrder m_order;
    ListingSlices m_slices;
};

// Lists into the pane (a picker's source list): the listing goes out at once, and once its answer
// came, `each` is handed the records of the reply's listing kept under a valid id, in reply order,
// a slice at a time, and `listed` then learns whether it was read. A listing that was not read
// says so in the pane instead, rather than look like an empty one. Nothing runs once the pane is
// gone, nor once the picker's source was listed anew. The answer is applied in its place of the
// order the picker asked in.
template <typename Request, typename RecordsOf, typename IdOf, typename Each>
void listInto(QListWidget* pane, const Request& request, SourceListings& listings, RecordsOf recordsOf,
    IdOf idOf, const char* what, Each each, std::function<void(bool listed)> listed)
{
    panenotice::clear(pane);
    ListingSlices* slices = &listings.slices();
    using Listed = AnswerTo<Request>;
    sendListing(request).then(pane,
        listings.order().next<Listed>(
            [=, stillAsked = listings.stillAsked()](const Listed& answer) {
                if (!stillAsked())
                    return;
                if (!answer.done()) {
                    slices->then([=, why = answer.whyNotDone()] {
                        panenotice::show(pane, Linguist::tr("ListingNotReadPane").arg(why));
                        listed(false);
                    });
                    return;
                }
                slices->applyListed(answer, recordsOf, idOf, what, each);
                slices->then([=] {
                    giveCurrentItem(pane);
                    listed(true);
                });
            }));
}

// Whether the list has a selected item, as !selectedItems().isEmpty() tells, without listing
// them all. Removing n selected items changes the selection n times; a slot that listed the
// selection after each change would cost n squared.
bool hasSelectedItem(const QListWidget& list);

// The mode a list announces when its highlight changed: one for some item highlighted, the other
// for none.
int highlightMode(const QListWidget& list, int someHighlighted, int noneHighlighted);

// A list of a picker: a click toggles one item's highlight, several may be highlighted at once,
// and the items stay sorted by their text.
QListWidget* newListWidget(const QString& objectName, QWidget* parent);
QPushButton* newPushButton(
    const QString& icon, const QString& text, const QString& objectName, QWidget* parent);
// The row of the two buttons below a list.
QHBoxLayout* buttonRow(QPushButton* first, QPushButton* second);
// A column of a picker: what stands above the list (a row of controls, or a label), the list,
// and the row of the list's two buttons.
QVBoxLayout* column(QLayout* above, QListWidget* list, QPushButton* first, QPushButton* second);
QVBoxLayout* column(QWidget* above, QListWidget* list, QPushButton* first, QPushButton* second);

// Registers the property's value for each object, set when the mode is entered.
void registerProperty(
    Mode* mode, int number, const QList<QObject*>& objects, const char* property, bool value);

// An item of the item type, with the icon, showing the name as plain text and holding the record
// under the role. It belongs to no list yet.
QListWidgetItem* newItem(
    const QString& icon, int type, const std::string& name, int role, const QVariant& record);
QListWidgetItem* newItem(
    const QString& icon, int type, const QString& name, int role, const QVariant& record);

// A listing record (Documents, Users) holding a copy of the record under the role of each item,
// in the items' order, each appended through `add` (the listing's add_ operation).
template <typename Record, typename Records>
Records recordsIn(const QList<QListWidgetItem*>& items, int role, Record* (Records::*add)())
{
    Records records;
    for (const QListWidgetItem* item : items)
        *(records.*add)() = recordIn<Record>(item->data(role));
    return records;
}

// Lays the picker dialog out around the picker's layout: the picker, a raised line and Ok, Cancel
// and Reset, with the caption, the icon and a minimum size of 800 by 600. Ok accepts, Cancel
// rejects; what Reset does is the dialog's. Returns the button box, created as the dialog's
// child before the line.
QDialogButtonBox* layOutPickerDialog(
    QDialog* dialog, QHBoxLayout* pickerLayout, const QString& windowTitle, const QString& windowIcon);

// The list of records offered (unselected) and the list of records chosen (selected), and the
// moves of Add, Add All, Remove and Remove All between them. The picker creates the lists and
// hands them over; it says how a highlighted item's record is chosen or offered again (its own
// add and include operations, which make the new item) and hears the modes to announce. Every
// item of the two lists carries its record's id (ListItemIdIndex::setId).
//
// A move of many rows goes a slice at a time (ListingSlices), so that Add All of a long list never
// holds the window: the rows are painted as they go and the picker takes the user's input
// meanwhile. The moves run in the order they were asked for, one after the other; a move of the
// highlighted rows takes those highlighted when it was asked for, Add All and Remove All take
// whatever their list holds when their turn comes. A row moves whole, in one step: it stands in
// one list or the other at any time, and a row that left its list meanwhile (moved by another
// move, or dropped as the list was listed anew) is passed over.
class TransferLists
{
public:
    // The mode numbers of the picker's table that concern the two lists.
    struct Modes
    {
        int noUnselected;
        int unselectedListed;
        int noUnselectedHighlighted;
        int unselectedHighlighted;
        int noSelected;
        int selectedListed;
        int noSelectedHighlighted;
        int selectedHighlighted;
    };
    using ItemAction = std::function<void(const QListWidgetItem*)>;

    // The moves run through the picker's event loop; `moved` hears that the last move asked for
    // has ended (or was stopped).
    TransferLists(QObject* picker, QListWidget* unselected, QListWidget* selected, const Modes& modes,
        std::function<void(int)> announce, ItemAction choose, ItemAction offer, std::function<void()> moved);
    TransferLists(const TransferLists&) = delete;
    TransferLists& operator=(const TransferLists&) = delete;
    ~TransferLists();

    // Whether an item of that type and record id stands in the list.
    bool isSelected(int type, int id) const;
    bool isOffered(int type, int id) const;
    // Every item of the selected list, highlighted or not, in list order: once moving() is
    // false, every move asked for is in it.
    QList<QListWidgetItem*> selectedItems() const;

    // Chooses the highlighted offered records and removes their items; announces what the
    // unselected list then holds and, when it grew, that the selected list holds records.
    void add();
    void addAll();
    // Offers the highlighted chosen records again; the same the other way round.
    void remove();
    void removeAll();
    void unselectedHighlightChanged() const;
    void selectedHighlightChanged() const;

    // Whether a move asked for has rows left to move.
    bool moving() const;
    // Drops the moves not made yet: the rows not moved yet stay where they stand, and the lists
    // announce what they hold.
    void stopMoving();

private:
    enum class Direction { Choose, Offer };
    // An item's type and its record's id: what finds the item wherever it stands meanwhile.
    struct Key
    {
        int type;
        int id;
    };
    struct Move
    {
        Direction direction;
        // The rows highlighted when the move was asked for; none for all the list holds when the
        // move starts.
        std::optional<std::vector<Key>> keys;
    };
    // What a move goes from and to, and what it announces.
    struct Way
    {
        QListWidget* from;
        QListWidget* to;
        const ListItemIdIndex* fromIndex;
        const ListItemIdIndex* toIndex;
        const ItemAction* action;
        int fromLeft;
        int fromEmptied;
        int toListed;
    };

    Way way(Direction direction) const;
    // The highlighted items of the list, by key; an item without an id is moved at once.
    std::vector<Key> highlightedKeys(Direction direction);
    void ask(Move move);
    // Starts the next move asked for, or tells that none is left.
    void startNext();
    // Hands the item to the move's action unless its record stands in the other list already,
    // then deletes it.
    void moveItem(const Way& way, QListWidgetItem* item);
    void moveRow(Direction direction, const Key& key);
    // Announces `fromLeft` while `from` still holds items, else `fromEmptied`, and `toListed`
    // when `to` grew past `before`.
    void endMove(Direction direction, int before);

    QListWidget* m_unselected;
    QListWidget* m_selected;
    Modes m_modes;
    std::function<void(int)> m_announce;
    ItemAction m_choose;
    ItemAction m_offer;
    std::function<void()> m_moved;
    // The records of the two lists by id.
    ListItemIdIndex m_unselectedIndex;
    ListItemIdIndex m_selectedIndex;
    // The moves asked for behind the one under way.
    std::deque<Move> m_asked;
    // The move under way: its direction and what its `to` list held before it.
    std::optional<std::pair<Direction, int>> m_current;
    ListingSlices m_slices;
};

// The transfer lists of a picker whose records of type Record stand under the role: Add chooses
// a record with the picker's `choose`, Remove offers it again with `offer`, and the modes are the
// picker's list modes, announced through its setMode signal.
template <typename Picker, typename Record>
std::unique_ptr<TransferLists> newTransferLists(Picker* picker, QListWidget* unselected,
    QListWidget* selected, int role, void (Picker::*choose)(const Record&),
    void (Picker::*offer)(const Record&))
{
    const TransferLists::Modes modes {picker->modeNoUnselected, picker->modeUnselectedListed,
        picker->modeNoUnselectedHighlighted, picker->modeUnselectedHighlighted, picker->modeNoSelected,
        picker->modeSelectedListed, picker->modeNoSelectedHighlighted, picker->modeSelectedHighlighted};
    return std::make_unique<TransferLists>(
        picker, unselected, selected, modes, [picker](int mode) { emit picker->setMode(mode); },
        [picker, role, choose](
            const QListWidgetItem* item) { (picker->*choose)(recordIn<Record>(item->data(role))); },
        [picker, role, offer](
            const QListWidgetItem* item) { (picker->*offer)(recordIn<Record>(item->data(role))); },
        [picker] { emit picker->movesEnded(); });
}

} // namespace listselection
