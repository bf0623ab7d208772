#pragma once

#include "gui/window/abstractviewwindow.h"

#include <QVariant>

#include <optional>

class HeldKeysPaneTreeWidget;
class QAction;

// The base of the windows that list the keys the user holds, "My Document Keyring" and "My
// Folder Keyring": their actions, menus and tool bar, the View actions wired to the tree, and
// Refresh, which empties the tree, has the concrete window list its keys and leaves only the key
// rows selectable. The concrete window names its texts and icon, makes its tree, lists its keys
// by its own exchange and opens the current key's document or folder through its key opener.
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

    // Emits the concrete window's add signal for each key the user holds, in the server's order.
    virtual void listKeys() = 0;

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
    bool currentKeyValue(QVariant* value) const;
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
};
