#pragma once

#include "data/fb_connection.h"

#include <QString>

// The engine's own backup and restore through its service manager, as gbak does it with -se.
//
// A server's database cannot be copied as a file by its clients: its backup is the engine's
// backup stream, read over the connection into a file on this machine. The stream is checked by
// restoring it into a database file with the embedded engine, which is what a backup of the
// program has always been (a database file that opens as it is).
class TFbServices {
public:
    // Backs up the database AParams names on its server into AStreamPath (a new file; an existing
    // one is refused). False with the reason; a half-written stream is removed.
    static bool BackupToStream(const TFbConnectParams& AParams, const QString& AStreamPath, QString* AError = nullptr);
    // Restores a backup stream into a new database file with the embedded engine (the file must
    // not exist). False with the reason.
    static bool RestoreToFile(const QString& AStreamPath, const QString& ADatabasePath, QString* AError = nullptr);
};
