#pragma once

#include <QString>

// What went wrong in the data layer. The data layer never talks to the user: it answers false,
// -1 or an empty result and keeps one of these; the views and the host decide how to show it.
enum class TDbErrorKind {
    None,
    NotConnected,   // no open connection
    Connect,        // opening the database failed
    Statement,      // the engine refused a statement
    WhereGuard,     // an UPDATE or DELETE without a condition was not run
    NotFound,       // the row to change is no longer there
    Read,           // a stored value could not be read
    Schema,         // making or upgrading the tables failed
    Conflict,       // another program changed the row since it was read; nothing was written
    ConnectionLost, // the server went away; the text is the connection message
};

struct TDbError {
    TDbErrorKind Kind = TDbErrorKind::None;
    QString Text;   // the engine's message, or the program's own text for the other kinds

    TDbError() = default;
    TDbError(TDbErrorKind AKind, const QString& AText) : Kind(AKind), Text(AText) {}

    bool IsError() const { return Kind != TDbErrorKind::None; }
    void Clear() { *this = TDbError(); }
};
