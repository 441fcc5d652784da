#pragma once

#include "data/database_file.h"
#include "data/database_update.h"
#include "data/fb_connection.h"
#include "kiblets/007/schema_007.h"

#include <cstdio>

// The notepad's domains and tables, made in an empty attached database as the program makes them.
inline bool MakeNotepadTables(TFbConnection& ADb)
{
    TSqlScriptResult domains;
    if (!TDatabaseUpdateUtils::ExecResSql(&ADb, TDatabaseFileUtils::DomainScriptResName(), &domains)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(domains.Errors.join(u'\n')));
        return false;
    }
    TDbError error;
    T007DatabaseUpdate::AlterStruct_All(&ADb, error);
    if (error.IsError()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error.Text));
        return false;
    }
    return true;
}
