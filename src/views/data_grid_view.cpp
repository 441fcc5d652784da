/*
 * Configures a read-only QTableView that selects single whole rows, and reimplements its mouse and
 * key handlers. A left press on a cell below kDragMinTop records a position and a time.
 * mouseMoveEvent then starts a drag through DragDataProvider once IsDragOutMove agrees, and
 * swallows moves while the window is open. Right-button releases and keyboard menu requests both
 * end in RightButtonReleased, and left double clicks in GridDoubleClicked, for the owning frame to
 * act on.
 */
#include "views/data_grid_view.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>

#include <cstdlib>

TDataGridView::TDataGridView(QWidget* AParent)
    : QTableView(AParent)
{
    setObjectName(QStringLiteral("Grid1"));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTextElideMode(Qt::ElideRight);
    setWordWrap(false);
    setSortingEnabled(false);
    setTabKeyNavigation(true);
    setDragEnabled(false);   // drags are started by hand, with their own thresholds

    // The selection stays as visible when the grid loses the focus.
    QPalette p = palette();
    // Copying the active highlight colours into the inactive group keeps the selected row looking
    // the same after the focus moves elsewhere.
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);

    QHeaderView* h = horizontalHeader();
    h->setSectionsMovable(true);
    h->setSectionsClickable(true);
    h->setSectionResizeMode(QHeaderView::Interactive);
    h->setSortIndicatorShown(true);   // with sorting off a click flips only the marker
    h->setSortIndicator(-1, Qt::AscendingOrder);
    h->setHighlightSections(false);
    h->setStretchLastSection(false);
    // The title row is as tall as the fixed 18-pixel data rows.
    h->setFixedHeight(RowHeight());
    h->setMinimumSectionSize(8);

    QHeaderView* v = verticalHeader();
    v->setSectionResizeMode(QHeaderView::Fixed);
    v->setMinimumSectionSize(RowHeight());
    v->setDefaultSectionSize(RowHeight());
    v->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool TDataGridView::IsDragOutMove(const QPoint& APressPos, const QPoint& APos, qint64 AElapsedMs)
{
    // Moves outside 0..2000 ms never count: a 15-pixel move after 500 ms starts a drag, the same
    // move after 2500 ms does not.
    if (AElapsedMs < 0 || AElapsedMs > kDragMilliseconds)
        return false;
    // Distance is checked per axis, not diagonally: 8 pixels in X plus 8 in Y is no drag.
    return std::abs(APos.x() - APressPos.x()) > kDragDistance || std::abs(APos.y() - APressPos.y()) > kDragDistance;
}

void TDataGridView::mousePressEvent(QMouseEvent* AEvent)
{
    // Cleared first so that a press with another button, or outside the rows, leaves no old drag
    // candidate behind.
    FPressRecorded = false;
    QTableView::mousePressEvent(AEvent);
    if (AllowDragOut && AEvent->button() == Qt::LeftButton) {
        // kDragMinTop is compared in grid coordinates, which include the header above the
        // viewport, while indexAt takes viewport coordinates.
        const QPoint inGrid = viewport()->mapTo(this, AEvent->position().toPoint());
        if (inGrid.y() >= kDragMinTop && indexAt(AEvent->position().toPoint()).isValid()) {
            FPressRecorded = true;
            FPressPos = AEvent->position().toPoint();
            FPressTime.start();
        }
    }
}

void TDataGridView::mouseMoveEvent(QMouseEvent* AEvent)
{
    if (FPressRecorded && (AEvent->buttons() & Qt::LeftButton)) {
        if (IsDragOutMove(FPressPos, AEvent->position().toPoint(), FPressTime.elapsed())) {
            FPressRecorded = false;
            StartDragOut();
            return;
        }
        // After the window the candidate is dropped, and later moves reach QTableView again.
        if (FPressTime.elapsed() > kDragMilliseconds)
            FPressRecorded = false;
        return;   // no rubber-band row changes while a drag may still begin
    }
    QTableView::mouseMoveEvent(AEvent);
}

void TDataGridView::mouseReleaseEvent(QMouseEvent* AEvent)
{
    FPressRecorded = false;
    QTableView::mouseReleaseEvent(AEvent);
    if (AEvent->button() == Qt::RightButton)
        Q_EMIT RightButtonReleased(AEvent->globalPosition().toPoint());
}

void TDataGridView::contextMenuEvent(QContextMenuEvent* AEvent)
{
    // Mouse-driven requests go to the base class; the frame's menu comes from RightButtonReleased
    // in mouseReleaseEvent instead.
    if (AEvent->reason() != QContextMenuEvent::Keyboard) {
        // The mouse's menu comes with the button's release.
        QTableView::contextMenuEvent(AEvent);
        return;
    }
    const QRect cell = visualRect(currentIndex());
    // Without a current cell the menu opens at the viewport's top-left corner.
    const QPoint at = cell.isValid() ? cell.bottomLeft() : QPoint(0, 0);
    Q_EMIT RightButtonReleased(viewport()->mapToGlobal(at));
    AEvent->accept();
}

void TDataGridView::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    FPressRecorded = false;
    QTableView::mouseDoubleClickEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton)
        Q_EMIT GridDoubleClicked();
}

void TDataGridView::keyPressEvent(QKeyEvent* AEvent)
{
    // Ctrl+Delete is accepted and dropped, so neither the table nor a parent widget acts on it.
    if (AEvent->key() == Qt::Key_Delete && (AEvent->modifiers() & Qt::ControlModifier)) {
        AEvent->accept();
        return;
    }
    if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) && tabKeyNavigation()) {
        // Enter is replayed as a Tab press that carries only the Shift modifier, and its accepted
        // state is copied back so an unhandled Enter still propagates.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, AEvent->modifiers() & Qt::ShiftModifier);
        QTableView::keyPressEvent(&tab);
        AEvent->setAccepted(tab.isAccepted());
        return;
    }
    QTableView::keyPressEvent(AEvent);
}

void TDataGridView::StartDragOut()
{
    if (!DragDataProvider)
        return;
    QMimeData* mime = DragDataProvider();
    if (!mime)
        return;
    // The signal fires before exec, which blocks until the drop ends; the drag offers move or
    // copy, with move as the default.
    Q_EMIT DragOutStarted();
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}
