#pragma once

#include "gui/window/appliedinorder.h"
#include "gui/window/directexchange.h"
#include "gui/window/mode.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>

class QHBoxLayout;
class QLabel;
class QLayout;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace listselection {
class SourceListings;
class TransferLists;
}

// What the document and the user picker share: the mode table with its fifteen numbers, the list
// of the source (folders, or groups) with Include and Include All, the unselected and the selected
// list with Add, Add All, Remove and Remove All, the three columns of the layout, and the moves
// between the lists. Each picker keeps what the two do differently: what its source lists and how
// an item of it is included, the controls above the source, what a row shows, and the modes its
// own table sets. A picker creates its own controls and the shared ones in the order that makes
// its focus chain, calling createLists() and createButtonsAndLabels() where they belong.
class AbstractSelectionWidget : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AbstractSelectionWidget)

public:
    // What the unselected list announces once the records of an included item came: the document
    // picker always says whether it holds documents, the user picker only that it grew.
    enum class AfterInclude { AnnounceWhatIsOffered, AnnounceWhenGrown };

    // The picker's own names and icons.
    struct Traits
    {
        const char* sourceListName;
        const char* unselectedListName;
        const char* selectedListName;
        // Include, Include All, Add, Add All, Remove, Remove All.
        std::array<const char*, 6> buttonIcons;
        AfterInclude afterInclude;
    };

    // What stands above a list in its column: a row of controls, or a label.
    struct ColumnTop
    {
        ColumnTop(QLayout* layout)
            : layout(layout)
        { }
        ColumnTop(QWidget* widget)
            : widget(widget)
        { }
        QLayout* layout = nullptr;
        QWidget* widget = nullptr;
    };

    ~AbstractSelectionWidget() override;

    QHBoxLayout* getLayout() const;

    // Whether rows that the user moved between the lists (Add All of a long list) are still on
    // their way: what the picker returns is whole once none is, which movesEnded() tells.
    bool isMoving() const;
    // Drops the moves not made yet; the rows not moved stay where they stand.
    void stopMoving();

protected:
    // The six push buttons as a row of the mode table names them; a picker's extra controls (handed
    // to startModes) follow as FirstExtra and SecondExtra.
    enum Control : unsigned {
        Include = 1U << 0,
        IncludeAll = 1U << 1,
        Add = 1U << 2,
        AddAll = 1U << 3,
        Remove = 1U << 4,
        RemoveAll = 1U << 5,
        FirstExtra = 1U << 6,
        SecondExtra = 1U << 7,
    };
    // On entering the mode, the property of each control named takes the value.
    struct ModeRow
    {
        int mode;
        unsigned controls;
        const char* property;
        bool value;
    };
    // The six modes of the source, numbers 1 to 6, in the order each picker names them.
    enum SourceMode {
        SourceFirst = 0,
        SourceSecond = 1,
        SourceNoneHighlighted = 2,
        SourceHighlighted = 3,
        SourceIncluded = 4,
        SourceAllIncluded = 5,
    };

    // Registers the fifteen modes; creates no control yet.
    AbstractSelectionWidget(const Traits& traits, QWidget* parent);

    int sourceMode(SourceMode mode) const { return m_sourceModes[mode]; }
    // Creates the source, the unselected and the selected list, in that order.
    void createLists();
    // Creates the six push buttons, then the labels over the unselected and the selected list.
    void createButtonsAndLabels(const QString& unselectedText, const QString& selectedText);
    // Registers the picker's own rows, then the rows both pickers share; connects setMode to the
    // table first of all its listeners and enters modeInitial; then connects the six buttons.
    void startModes(std::initializer_list<ModeRow> ownRows, const QList<QObject*>& extras = {});
    // Lays out the three columns: what stands above each list, the list and its two buttons.
    void layOutColumns(
        const ColumnTop& aboveSource, const ColumnTop& aboveUnselected, const ColumnTop& aboveSelected);

    // Puts the new item into the selected list and announces modeSelectedListed.
    void chooseItem(QListWidgetItem* item);
    // Puts the new item into the unselected list.
    void offerItem(QListWidgetItem* item);
    // Announces the source list's highlight.
    void sourceHighlightChanged();
    // Every item of the selected list, highlighted or not, in list order.
    QList<QListWidgetItem*> selectedItems() const;
    // Includes what a highlighted item of the source stands for: asks for its records, which are
    // offered once they came, and then calls offersListed.
    virtual void includeItem(const QListWidgetItem& item) = 0;
    // Asks for the records of an included item; once they came, `offer` is handed the answer of
    // a listing that was read and offers its records, and Include's answers announce what the
    // unselected list then holds, as the picker's traits say. A listing that was not read says so
    // over the unselected list rather than look like an empty one. The answer is applied after
    // what was asked before it, and dropped when the source was listed anew meanwhile.
    template <typename Request>
    void offerListed(const Request& request, std::function<void(const AnswerTo<Request>&)> offer)
    {
        using Listed = AnswerTo<Request>;
        directexchange::send(request).then(this,
            listingOrder().next<Listed>([this, stillAsked = listingStillAsked(), announce = m_including,
                                            offer = std::move(offer)](const Listed& answer) {
                if (stillAsked())
                    offerAnswer(answer, announce, [&offer, &answer] { offer(answer); });
            }));
    }
    // The listings of the source and of what was included from it, on their way.
    listselection::SourceListings& listings() const { return *m_listings; }

    Mode* const m_mode;

public:
    const int modeInitial;

private:
    const std::array<int, 6> m_sourceModes;

public:
    const int modeNoUnselected;
    const int modeUnselectedListed;
    const int modeNoUnselectedHighlighted;
    const int modeUnselectedHighlighted;
    const int modeNoSelected;
    const int modeSelectedListed;
    const int modeNoSelectedHighlighted;
    const int modeSelectedHighlighted;

signals:
    void setMode(int mode);
    // The last of the moves asked for has ended, or the moves were stopped.
    void movesEnded();

public slots:
    virtual void init() = 0;
    // Drops what the listings still on their way bring when it comes: the picker was closed.
    void stopListing();
    void include();
    void includeAll();
    void add();
    void addAll();
    void remove();
    void removeAll();

protected:
    QListWidget* m_sourceList = nullptr;
    QListWidget* m_unselectedList = nullptr;
    QListWidget* m_selectedList = nullptr;
    QLabel* m_unselectedLabel = nullptr;
    QLabel* m_selectedLabel = nullptr;
    // The unselected and the selected list, their records by id and the moves between them.
    std::unique_ptr<listselection::TransferLists> m_lists;

private:
    const Traits& m_traits;
    // Include, Include All, Add, Add All, Remove, Remove All.
    std::array<QPushButton*, 6> m_buttons {};
    QHBoxLayout* const m_layout;
    const std::unique_ptr<listselection::SourceListings> m_listings;
    bool m_including = false;

    // The records of an included item were offered (the unselected list held offeredBefore items
    // before): announces what the unselected list holds now, as the picker's traits say.
    void offersListed(int offeredBefore);
    // The order the listings of the source are applied in, and whether what is asked now is
    // still wanted when its answer comes.
    const AppliedInOrder& listingOrder() const;
    std::function<bool()> listingStillAsked() const;
    // Offers the records of an included item's listing (offer), or says over the unselected list
    // that it was not read; announce: what the unselected list then holds is announced.
    void offerAnswer(const Answer& answer, bool announce, const std::function<void()>& offer);
};
