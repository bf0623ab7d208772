/*
 * Keeps URLs as sorted items identified by their text, which addUrl compares to keep duplicates
 * out.
 */
#include "urllistwidget.h"

UrlListWidget::UrlListWidget(QWidget* parent)
    : QListWidget(parent)
{
    setSortingEnabled(true);
    setAcceptDrops(false);
}

UrlListWidget::~UrlListWidget() = default;

void UrlListWidget::addUrl(const Url& url)
{
    const QString text = url.toString();
    for (int row = 0; row < count(); ++row) {
        if (item(row)->text() == text)
            return;
    }
    // Reached only for a new text: a URL already listed keeps its item and its description.
    auto* added = new QListWidgetItem(text);
    added->setData(Qt::StatusTipRole, url.getDescription());
    added->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
    addItem(added);
}
