/*
 * Reads the texts of a list widget and clicks one of its items by its exact text.
 */
#include "pickerfixture.h"

#include <QTest>

namespace talvessa::test {

QStringList listTexts(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

void highlight(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    // A missing or repeated text ends only this helper; the calling test goes on.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
}

} // namespace talvessa::test
