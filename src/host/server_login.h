#pragma once

#include "data/fb_connection.h"

#include <QString>

class TOptions_Database;

// How the program signs in to a notebook on a server: the address from the options' [Database]
// section, the password from a file only the user can read (PasswordFile) or from the
// environment (KIBLET_FDB_PASSWORD), never from the options file. The password is handed to the
// engine only: no message, log or file of the program contains it.
class TServerLogin {
public:
    static QString PasswordVariable() { return QStringLiteral("KIBLET_FDB_PASSWORD"); }

    // The parameters for the section's server; false with a message for the user when the section
    // is incomplete or no usable password was found. AProgramDir (the folder of the options file) resolves a
    // relative PasswordFile.
    static bool MakeParams(const TOptions_Database& AOptions, const QString& AProgramDir, TFbConnectParams& AParams,
                           QString* AError = nullptr);
    // The first line of a password file. The file must be a plain file (not a link) of this user
    // that neither group nor others can read; anything else is refused with the reason.
    static bool ReadPasswordFile(const QString& APath, QString& APassword, QString* AError = nullptr);
};
