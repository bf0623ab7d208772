#pragma once

#include "url.h"

#include <QListWidget>

// The URLs attached to a document, sorted by their text, each URL listed once; an item's status
// tip holds the URL's description.
class UrlListWidget : public QListWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UrlListWidget)

public:
    explicit UrlListWidget(QWidget* parent);
    ~UrlListWidget() override;

public slots:
    void addUrl(const Url& url);
};
