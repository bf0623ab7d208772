// What every place of the client (everyplace.h) shows as it opens: each list, tree and table is
// tall enough for five of its rows, and each text and list that scrolls opens at its top, as a
// page is read from its first line.

#include "everyplace.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <gtest/gtest.h>

namespace talvessa::test {

namespace {

constexpr int LeastRows = 5;

// The height of one row of the view, as its first row has it, or a line of its font when it has
// none yet.
int rowHeight(const QAbstractItemView* view)
{
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->verticalHeader()->defaultSectionSize();
    const QAbstractItemModel* model = view->model();
    if (model && model->rowCount(view->rootIndex()) > 0) {
        const int height = view->visualRect(model->index(0, 0, view->rootIndex())).height();
        if (height > 0)
            return height;
    }
    return QFontMetrics(view->font()).height();
}

QStringList shortLists(QWidget* shown)
{
    QStringList faults;
    for (QAbstractItemView* view : shown->findChildren<QAbstractItemView*>()) {
        // A header is one row by nature.
        if (!view->isVisibleTo(shown) || insideCompositeControl(view, shown)
            || qobject_cast<QHeaderView*>(view))
            continue;
        const int row = rowHeight(view);
        const int height = view->viewport()->height();
        if (height < LeastRows * row)
            faults << QStringLiteral("%1 shows %2 rows of %3 pixels in %4 pixels")
                          .arg(described(view))
                          .arg(double(height) / row, 0, 'f', 1)
                          .arg(row)
                          .arg(height);
    }
    return faults;
}

QStringList notAtTheTop(QWidget* shown)
{
    QStringList faults;
    for (QAbstractScrollArea* area : shown->findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisibleTo(shown) || insideCompositeControl(area, shown))
            continue;
        const QScrollBar* bar = area->verticalScrollBar();
        if (bar->value() != bar->minimum())
            faults << QStringLiteral("%1 opens scrolled to %2 of %3..%4")
                          .arg(described(area))
                          .arg(bar->value())
                          .arg(bar->minimum())
                          .arg(bar->maximum());
    }
    return faults;
}

class EveryPlaceLayout : public PlaceFixture, public ::testing::WithParamInterface<Place>
{
};

TEST_P(EveryPlaceLayout, ShowsFiveRowsOfEveryListAndOpensAtTheTop)
{
    QStringList shortFaults;
    QStringList scrollFaults;
    visit(*this, GetParam(), [&](QWidget* shown, const QString& at) {
        if (!isAfterChoice(at))
            scrollFaults << where(at, notAtTheTop(shown));
        shortFaults << where(at, shortLists(shown));
    });
    EXPECT_TRUE(shortFaults.isEmpty()) << shortFaults.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(scrollFaults.isEmpty()) << scrollFaults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindowDialogAndPage, EveryPlaceLayout, ::testing::ValuesIn(everyPlace()),
    [](const ::testing::TestParamInfo<Place>& info) { return info.param.name; });

} // namespace

} // namespace talvessa::test
