#pragma once

#include <QObject>

class QAbstractItemModel;

namespace talvessa::test {

// Makes every top-level row that the model takes in cost a millisecond of the thread's time, as a
// row of a far longer or richer listing does: a listing of a few hundred rows then goes into its
// list over many turns of the event loop on any machine, and a test can act while it does. Ends
// with the object.
class SlowRows
{
public:
    explicit SlowRows(const QAbstractItemModel* model);
    SlowRows(const SlowRows&) = delete;
    SlowRows& operator=(const SlowRows&) = delete;

private:
    QObject m_context;
};

} // namespace talvessa::test
