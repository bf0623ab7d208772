/*
 * Slows a model by blocking inside its rowsInserted signal for a time that grows with the batch.
 */
#include "support/slowrows.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>

namespace talvessa::test {

SlowRows::SlowRows(const QAbstractItemModel* model)
{
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &m_context,
        [](const QModelIndex& parent, int first, int last) {
            if (parent.isValid())
                return;
            QElapsedTimer spent;
            spent.start();
            // Rows 0 to 49 spin for about 50 ms.
            while (!spent.hasExpired(last - first + 1)) { }
        });
}

} // namespace talvessa::test
