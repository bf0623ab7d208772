#pragma once

#include "gui/window/abstractviewwindow.h"
#include "gui/window/directexchange.h"
#include "gui/window/listingslices.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class HeldKeysPaneTreeWidget;
class QAction;
class QLabel;

// The base of the windows that list the keys the user holds, "My Document Keyring" and "My
// Folder Keyring": their actions, menus and tool bar, the View actions wired to the tree, and
// Refresh, which has the concrete window list its keys anew and leaves only the key rows
// selectable. The listing is judged by its whole answer: a list that could not be read keeps the
// rows it had and says so in its status bar, so that no key looks given back that was only not
// read. The concrete window names its texts and icon, makes its tree, lists its keys by its own
// exchange and opens the current key's document or folder through its key opener.
class HeldKeysView : public AbstractViewWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeldKeysView)

public:
    ~HeldKeysView() override;

signals:
    void resizeColumnsToContents();
    void viewPermissionsToggled(bool view);
    void viewDaysToggled(bool view);
    void viewMonthsToggled(bool view);

public slots:
    void refresh();

protected:
    // What the concrete window names in its own way. Its own texts are looked up in the context
    // of its class.
    struct Names
    {
        const QMetaObject* window; // the concrete window's class
        const char* open; // object name and text key of the File menu's one action
        const char* openStatusTip;
        const char* openToolTip;
        const char* openSlot; // SLOT() of the concrete window that the open action leads to
        const char* title; // text key of the caption's title
        const char* icon; // window icon under :icons/32x32/
        const char* tree; // object name of the tree
        const char* viewTextContext; // context of the three View texts; null: the window's own
    };

    HeldKeysView(QWidget* parent, const Names& names);

    // The rest of the construction, run by the concrete window's constructor once it has made
    // its tree, so that the geometry is restored under the concrete class's name and its slots
    // can be connected by name. Ends by filling the list.
    void initialize(HeldKeysPaneTreeWidget* tree);

    // Asks for the keys the user holds by the window's own exchange (listKeysBy).
    virtual void listKeys() = 0;
    // Sends the listing of the keys the user holds beside the bus and returns at once. Once its
    // answer came, and the keys were read, the list is emptied and `add` is handed every key of
    // the reply kept under its object's id, in the server's order, a slice at a time; otherwise
    // the list stays as it was, and says why.
    template <typename Request, typename RecordsOf, typename IdOf, typename Add>
    void listKeysBy(
        int minorOpcode, const Request& request, RecordsOf recordsOf, IdOf idOf, const char* what, Add add)
    {
        using Listed = AnswerTo<Request>;
        m_listingKeys = true;
        directexchange::send(request, minorOpcode)
            .then(this, [this, recordsOf, idOf, what, add](const Listed& answer) {
                m_listingKeys = false;
                // The user's Cancel is no failure: what was listed stays, and the status line says it.
                if (tellIfCancelled(answer)) {
                    updateOpenAction();
                    return;
                }
                if (!answer.done() || !answer.reply()) {
                    listing().then([this, why = answer.whyNotDone()] { listed(why); });
                    return;
                }
                // What remains of the listing before is dropped. The list is emptied in a step of
                // the listing, whose turn the first keys share with it by the budget: emptying a
                // long list and a slice of keys never add up in one turn.
                listing().stop();
                listing().thenEach(
                    {[this, kept = std::make_shared<const Listed>(answer), recordsOf, idOf, what, add] {
                        clearList();
                        listing().applyListed(*kept, recordsOf, idOf, what, add);
                        listing().then([this] { listed(QString()); });
                    }});
            });
    }
    // Takes away the rows of the keys for which gone(key) holds: their document or folder, or
    // the key itself, is gone. The rows of a listing still to come are looked at as well.
    template <typename Key, typename Gone> void dropKeys(Gone gone)
    {
        listing().afterRows([this, gone] {
            QVariant value;
            for (int row = keyCount() - 1; row >= 0; --row) {
                value = keyValue(row);
                if (value.canConvert<Key>() && gone(value.value<Key>()))
                    dropKey(row);
            }
        });
    }

    // Puts what a write carried (a key's "new" mark cleared) over the key of the rows for which
    // matches(key) holds, those of a listing still to come included.
    template <typename Key, typename Matches> void mergeIntoKeys(Matches matches, const Key& changes)
    {
        listing().afterRows([this, matches, changes] {
            QVariant value;
            for (int row = 0; row < keyCount(); ++row) {
                value = keyValue(row);
                if (!value.canConvert<Key>())
                    continue;
                Key key = value.value<Key>();
                if (!matches(key))
                    continue;
                key.MergeFrom(changes);
                setKeyValue(row, QVariant::fromValue(key));
            }
        });
    }

    // The key of the current row's key row; none when no row is current, an empty key when the
    // row holds none.
    template <typename Key> std::optional<Key> currentKey() const
    {
        QVariant value;
        if (!currentKeyValue(&value))
            return std::nullopt;
        return value.canConvert<Key>() ? value.value<Key>() : Key();
    }

private:
    // The open action acts on the current key: it is offered while a row of one is current.
    void updateOpenAction();
    // What the answer of a listing left: empty when the keys were read and listed, else why not.
    void listed(const QString& why);
    // Empties the list for the keys just read.
    void clearList();
    // What puts the keys of a listing into the list.
    ListingSlices& listing();
    bool currentKeyValue(QVariant* value) const;
    int keyCount() const;
    QVariant keyValue(int row) const;
    void setKeyValue(int row, const QVariant& value);
    void dropKey(int row);
    QString ownText(const char* key) const;
    QString viewText(const char* key) const;

    const Names m_names;
    QAction* m_openAction;
    QAction* m_refreshAction;
    QAction* m_viewMonthsAction;
    QAction* m_viewDaysAction;
    QAction* m_viewPermissionsAction;
    QAction* m_aboutAction;
    HeldKeysPaneTreeWidget* m_tree = nullptr;
    // Why the list is not what the server holds now; empty while it is.
    QLabel* m_listState = nullptr;
    // Whether the list has once been read: a later failure is a refresh that did not happen.
    bool m_listed = false;
    // A listing of the keys is on its way: Refresh, pressed again, does not ask a second time.
    bool m_listingKeys = false;
};
