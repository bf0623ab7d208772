#pragma once

// The gestures every pane of the browsers takes, declared once for the side and main panes of
// the document and message browsers alike: its context menu, and items dragged over it and
// dropped on it. Each pane's bodies say what a gesture does there; the main panes also start
// drags of their own items.

#define PANE_GESTURE_OVERRIDES                                                                               \
    void contextMenuEvent(QContextMenuEvent* event) override;                                                \
    void dragEnterEvent(QDragEnterEvent* event) override;                                                    \
    void dragMoveEvent(QDragMoveEvent* event) override;                                                      \
    void dropEvent(QDropEvent* event) override;

// A main pane's own drags start from a press and a move of the mouse.
#define PANE_DRAG_SOURCE_OVERRIDES                                                                           \
    void mousePressEvent(QMouseEvent* event) override;                                                       \
    void mouseMoveEvent(QMouseEvent* event) override;
