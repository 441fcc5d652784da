#pragma once

#include <QFlags>
#include <QVariant>

#include <functional>

class TDataSet;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// Thrown by a before-event handler (BeforeScroll, BeforePost, ...) to refuse the operation: the
// dataset then leaves everything as it was and the operation answers false with no error text.
struct TDataSetAbort {};

[[noreturn]] inline void AbortDataSetOperation()
{
    throw TDataSetAbort();
}

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

// A remembered row: by its key value when the dataset knows its key column, else by position.
struct TBookmark {
    QVariant Key;
    int RecNo = 0;
    bool IsValid() const { return RecNo > 0; }
};

using TDataSetNotifyEvent = std::function<void(TDataSet* dataSet)>;
