#pragma once

#include "gui/window/abstractpanetreewidget.h"

#include <QStringList>

#include <initializer_list>

namespace keytreeitems {
struct Kinds;
}

// The base of the lists of the keys the user holds, document keys and folder keys alike: the
// columns, the read-only key rows and the expanding and collapsing of the Permissions, Days and
// Months groups below them. The concrete list adds its own slot that takes its kind of key and
// builds the row with addKey.
class HeldKeysPaneTreeWidget : public AbstractPaneTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HeldKeysPaneTreeWidget)

public:
    ~HeldKeysPaneTreeWidget() override;

public slots:
    void resizeColumnsToContents();
    void viewPermissionsToggled(bool view);
    void viewDaysToggled(bool view);
    void viewMonthsToggled(bool view);

protected:
    // headers: the column titles, keys of the shared context. activeColumn: the column of the
    // Active box, in which the Days and Months groups stand too.
    HeldKeysPaneTreeWidget(QWidget* parent, std::initializer_list<const char*> headers, int activeColumn,
        const keytreeitems::Kinds& kinds);

    // Appends a row for the key and shows it. objectTexts fill the columns between the owner and
    // the Active box; hours, region, duration and expiration follow it. Defined in
    // heldkeytree_p.h.
    template <typename Reader, typename Key> void addKey(const Key& key, const QStringList& objectTexts);

private:
    const int m_activeColumn;
    const keytreeitems::Kinds& m_kinds;
};
