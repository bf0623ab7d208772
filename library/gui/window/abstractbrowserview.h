#pragma once

#include "abstractviewwindow.h"

#include <QSplitter>

// A browser window of two panes side by side: the side pane (the places to look) on the left
// and the main pane (what the selected place holds) on the right, in a horizontal splitter that
// is the central widget. Growing the window widens only the main pane. Both panes are built
// with the window as their parent widget; derived windows fill them and connect their signals.
template <class Main, class Side> class AbstractBrowserView : public AbstractViewWindow
{
public:
    explicit AbstractBrowserView(QWidget* parent = nullptr);
    ~AbstractBrowserView() override = default;

    AbstractBrowserView(const AbstractBrowserView&) = delete;
    AbstractBrowserView& operator=(const AbstractBrowserView&) = delete;

protected:
    Main* m_mainPane;
    Side* m_sidePane;
    QSplitter* m_splitter;
};

template <class Main, class Side>
AbstractBrowserView<Main, Side>::AbstractBrowserView(QWidget* parent)
    : AbstractViewWindow(parent)
    , m_mainPane(new Main(this))
    , m_sidePane(new Side(this))
    , m_splitter(new QSplitter(Qt::Horizontal))
{
    m_splitter->addWidget(m_sidePane);
    m_splitter->addWidget(m_mainPane);
    m_splitter->setStretchFactor(1, 1);
    setCentralWidget(m_splitter);
}
