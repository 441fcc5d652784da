/*
 * Moves the cursor over the stored rows and finds rows by field value or bookmark. Each move runs
 * BeforeScroll, then CheckBrowseMode to post a changed edit or cancel an unchanged one. It then
 * sets FCursor, FBof and FEof, signals the cursor change and runs AfterScroll. Bookmarks remember
 * the row's key and its 1-based number, and the key wins when it is not NULL.
 */
#include "data/dataset.h"

#include "data/dataset_detail.h"
#include "data/fb_error.h"
#include "data/fb_value.h"

#include <QDebug>

#include <cmath>

using namespace dataset_detail;

// ---------------------------------------------------------------------------------------------
// Moving

bool TDataSet::CheckBrowseMode()
{
    if (!IsEditing())
        return true;
    // A changed row is written. An unchanged one is abandoned, which for a new row removes it from
    // the store.
    if (FModified)
        return Post();
    return Cancel();
}

int TDataSet::MoveBy(int distance)
{
    FLastMoveOk = false;
    if (!Active()) {
        Fail(QStringLiteral("The dataset is not open"));
        return 0;
    }
    // A zero distance counts as a successful move that goes nowhere.
    if (!CanNavigate() || distance == 0) {
        FLastMoveOk = distance == 0;
        return 0;
    }
    if (!RunBefore(BeforeScroll))
        return 0;
    if (!Active() || !CheckBrowseMode())
        return 0;
    FLastMoveOk = true;
    // Moving forward at EOF, or back at BOF, does nothing but still counts as a successful move.
    if ((distance > 0 && FEof) || (distance < 0 && FBof))
        return 0;
    const int count = FStore.Count();
    if (count == 0) {
        FBof = FEof = true;
        return 0;
    }
    int target = FCursor + distance;
    bool bof = false;
    bool eof = false;
    // Targets are clamped and the matching flag set: with 10 rows, cursor 8 and distance 5, the
    // cursor lands on row 9, EOF is set and 1 is returned.
    if (target >= count) {
        target = count - 1;
        eof = true;
    }
    if (target < 0) {
        target = 0;
        bof = true;
    }
    const int moved = target - FCursor;
    FCursor = target;
    FBof = bof;
    FEof = eof;
    NotifyCursor();
    FLastMoveOk = RunAfter(AfterScroll);
    return moved;
}

bool TDataSet::Next()
{
    MoveBy(1);
    // The result says the move ran and AfterScroll succeeded, not that the cursor changed. Next on
    // the last row returns true with EOF now set.
    return FLastMoveOk;
}

bool TDataSet::Prior()
{
    MoveBy(-1);
    return FLastMoveOk;
}

bool TDataSet::First()
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    if (!CanNavigate() || !RunBefore(BeforeScroll))
        return false;
    if (!Active() || !CheckBrowseMode())
        return false;
    const int count = FStore.Count();
    FCursor = count > 0 ? 0 : -1;
    FBof = true;
    // BOF is set even when rows exist, and EOF only when there are none.
    FEof = count == 0;
    NotifyCursor();
    return RunAfter(AfterScroll);
}

bool TDataSet::Last()
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    if (!CanNavigate() || !RunBefore(BeforeScroll))
        return false;
    if (!Active() || !CheckBrowseMode())
        return false;
    const int count = FStore.Count();
    // On an empty dataset the cursor becomes -1 with both flags set.
    FCursor = count - 1;
    FEof = true;
    FBof = count == 0;
    NotifyCursor();
    return RunAfter(AfterScroll);
}

bool TDataSet::MoveCursorTo(int row)
{
    if (!CanNavigate() || !RunBefore(BeforeScroll))
        return false;
    if (!Active())
        return false;
    // The insert position and row count are taken before CheckBrowseMode, which may drop an
    // unchanged new row. With a new row at 3, moving to 6 ends on the row that was 6, now at 5.
    const int insertedAt = FState == dsInsert ? FCursor : -1;
    const int countBefore = FStore.Count();
    if (!CheckBrowseMode())
        return false;
    // An unchanged new row was dropped: rows behind it moved up by one.
    if (insertedAt >= 0 && FStore.Count() < countBefore && row > insertedAt)
        --row;
    const int count = FStore.Count();
    // With no rows left there is nothing to move to, and AfterScroll is not run.
    if (count == 0)
        return true;
    row = qBound(0, row, count - 1);
    if (row != FCursor) {
        FCursor = row;
        NotifyCursor();
    }
    FBof = FEof = false;
    return RunAfter(AfterScroll);
}

bool TDataSet::SetRecNo(int recNo)
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    const int count = FStore.Count();
    if (count == 0)
        return false;
    // RecNo is 1-based and clamped: 0 gives the first row, and 100 with 10 rows gives the last.
    const int row = qBound(0, recNo - 1, count - 1);
    if (row == FCursor && !IsEditing())
        return true;
    return MoveCursorTo(row);
}

bool TDataSet::Locate(const QString& fieldName, const QVariant& value, TLocateOptions options)
{
    if (!Active())
        return Fail(QStringLiteral("The dataset is not open"));
    TField* field = FindField(fieldName);
    if (!field)
        return Fail(QStringLiteral("There is no field %1").arg(fieldName));
    if (!CanNavigate() || !RunBefore(BeforeScroll))
        return false;
    if (!Active() || !CheckBrowseMode())
        return false;
    const int row = FindRowByField(field, value, options);
    if (row < 0)
        return false;
    if (row != FCursor) {
        FCursor = row;
        NotifyCursor();
    }
    FBof = FEof = false;
    return RunAfter(AfterScroll);
}

int TDataSet::FindRow(const QString& fieldName, const QVariant& value, TLocateOptions options)
{
    TField* field = FindField(fieldName);
    if (!Active() || !field)
        return -1;
    return FindRowByField(field, value, options);
}

int TDataSet::FindRowByField(const TField* field, const QVariant& value, TLocateOptions options)
{
    QVariant target;
    if (!IsNullValue(value)) {
        // Text fields compare as strings. Other targets are converted to the field's type first.
        if (IsTextType(field->FType)) {
            target = value.toString();
        } else {
            QString error;
            if (!field->ToCanonical(value, target, error))
                return -1;   // a value of the wrong kind matches no row
        }
    }
    // Rows are scanned from the first, so the lowest matching row is found whatever the cursor
    // position.
    const int count = FStore.Count();
    for (int row = 0; row < count; ++row) {
        QVariant v;
        // The row being edited is matched on its edited values.
        if (row == FCursor && IsEditing())
            v = FieldValue(field);
        else
            v = ValueAt(row, field);
        if (Matches(field->FType, v, target, options))
            return row;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Bookmarks

TBookmark TDataSet::GetBookmark()
{
    TBookmark bookmark;
    if (!Active() || FCursor < 0)
        return bookmark;
    bookmark.Key = CurrentKey();
    bookmark.RecNo = FCursor + 1;
    return bookmark;
}

bool TDataSet::BookmarkValid(const TBookmark& bookmark)
{
    if (!Active() || !bookmark.IsValid())
        return false;
    // A bookmark with a key stays valid while some row has that key. One without a key stays valid
    // only while its row number is within the count.
    if (!IsNullValue(bookmark.Key))
        return FindKeyRow(bookmark.Key) >= 0;
    return bookmark.RecNo <= FStore.Count();
}

bool TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    if (!Active() || !bookmark.IsValid())
        return Fail(QStringLiteral("The bookmark is not valid"));
    int row = bookmark.RecNo - 1;
    if (!IsNullValue(bookmark.Key)) {
        row = FindKeyRow(bookmark.Key);
        if (row < 0)
            return Fail(QStringLiteral("The remembered row is no longer in the list"));
    } else if (row >= FStore.Count()) {
        return Fail(QStringLiteral("The remembered row is no longer in the list"));
    }
    if (row == FCursor && !IsEditing())
        return true;
    return MoveCursorTo(row);
}
