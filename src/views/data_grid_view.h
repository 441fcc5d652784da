#pragma once

#include <QElapsedTimer>
#include <QPoint>
#include <QTableView>

#include <functional>

class QMimeData;

// The record grid widget: a read-only QTableView that selects whole rows, lets the user move and
// resize columns, shows record numbers beside the rows, and only toggles the sort marker when a
// title is clicked (the rows keep the query's order).
//
// Mouse and keys the frames rely on: a double click anywhere in the rows area and a right button
// release are signalled; Ctrl+Delete is swallowed; Enter moves like Tab; and rows can be dragged
// out when a drag provider is set (a press on a row, then a move of more than 10 pixels within
// 2000 ms of the press).
class TDataGridView : public QTableView {
    Q_OBJECT
public:
    explicit TDataGridView(QWidget* AParent = nullptr);

    static constexpr int kDragDistance = 10;
    static constexpr int kDragMilliseconds = 2000;
    static constexpr int kDragMinTop = 15;
    // Whether a move from the press point starts dragging: more than 10 pixels away in X or Y,
    // no later than 2000 ms after the press.
    static bool IsDragOutMove(const QPoint& APressPos, const QPoint& APos, qint64 AElapsedMs);

    // Builds the drag's data; a null answer starts no drag. Unset: rows cannot be dragged out.
    std::function<QMimeData*()> DragDataProvider;
    bool AllowDragOut = false;

    int RowHeight() const { return 18; }

Q_SIGNALS:
    void GridDoubleClicked();
    void RightButtonReleased(const QPoint& AGlobalPos);
    void DragOutStarted();

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    // The menu key and Shift+F10 open the right-click menu under the current row.
    void contextMenuEvent(QContextMenuEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;

private:
    void StartDragOut();

    bool FPressRecorded = false;
    QPoint FPressPos;
    QElapsedTimer FPressTime;
};
