#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QMimeData;
class QWidget;

// Rows dragged out of a record grid travel under this MIME type. The payload names the table
// and key column the rows come from and their keys, so a drop target can tell whose rows they
// are without reaching into the grid.
inline constexpr char kRecordDragMime[] = "application/x-kiblet-record-keys";

struct TRecordDragData {
    QString TableName;
    QString KeyFieldName;
    QList<int> Ids;
};

// JSON text: {"table": "...", "key": "...", "ids": [..]}.
QByteArray PackRecordDrag(const TRecordDragData& AData);
// False (and AData emptied) for anything that is not a payload of ours.
bool UnpackRecordDrag(const QByteArray& ABytes, TRecordDragData& AData);

// A new QMimeData carrying the payload (ownership goes to the caller, normally QDrag).
QMimeData* CreateRecordDragMimeData(const TRecordDragData& AData);
// True when the mime data carries our type and a readable payload.
bool ReadRecordDragMimeData(const QMimeData* AMime, TRecordDragData& AData);

// What a drop target needs of the grid the rows come from. The grid frame implements it; a
// group tree keeps a pointer to one (its droppable grid), checks that a drag started from
// DragSourceWidget() and hands the drop back to it.
class IRecordDragSource {
public:
    virtual ~IRecordDragSource() = default;
    // The widget QDrag is created on (QDropEvent::source() of a drop from this grid).
    virtual QWidget* DragSourceWidget() const = 0;
    // A drop is only accepted while the grid's query is open and has rows.
    virtual bool HasDragRecords() const = 0;
    // Moves the grid's current record into the group; false when nothing was changed.
    virtual bool Sub_Base_ChangeGroupID_AfterDrag(int ANewGroupID) = 0;
};
