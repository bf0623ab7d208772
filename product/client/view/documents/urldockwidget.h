#pragma once

#include "url.h"

#include <QDockWidget>

class QLabel;
class QListWidgetItem;
class QToolButton;
class UrlListWidget;

// The dock of a document's web-page URLs: the list, the description of the clicked URL and the
// load, add, edit, remove and close buttons. The dock only asks: the editor window sends the
// requests, and changes the list (addUrl, describeUrl, deleting an item) once the server accepted
// them. Read-only, only load stays enabled; it is offered while a URL is selected. Add, edit and
// remove write to the server: the window puts them under its gate, which offers them while the
// dock is not read-only (and, for edit and remove, a URL is selected); the dock does not switch
// them itself.
class UrlDockWidget : public QDockWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UrlDockWidget)

public:
    enum Buttons {
        AllButtons = 0,
        LoadButton = 1,
        AddButton = 2,
        EditButton = 3,
        RemoveButton = 4,
        CloseButton = 5
    };

    explicit UrlDockWidget(QWidget* parent);
    ~UrlDockWidget() override;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    QToolButton* button(Buttons which) const;
    void setButtonEnabled(Buttons button, bool enabled);
    void setButtonVisible(Buttons button, bool visible);
    // Gives a listed URL its new description, and shows it.
    void describeUrl(QListWidgetItem* item, const QString& description);

    UrlListWidget* urlListWidget() const { return m_urlListWidget; }

signals:
    void loadUrl(const Url& url);
    void addUrl(const Url& url);
    void editUrl(const Url& url);
    void newUrl(const Url& url);
    void removeUrl(QListWidgetItem* item);

public slots:
    void loadUrl();
    void addUrl();
    void editUrl();
    void removeUrl();
    void urlClicked(QListWidgetItem* item);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateLoadButton();

    UrlListWidget* m_urlListWidget;
    QLabel* m_descriptionLabel;
    QToolButton* m_loadButton;
    QToolButton* m_addButton;
    QToolButton* m_editButton;
    QToolButton* m_removeButton;
    QToolButton* m_closeButton;
    bool m_readOnly = false;
};
