/*
 * Owns the connection as a QObject child and detaches it before the child is destroyed.
 */
#include "data/dm_db.h"

#include "data/fb_connection.h"

TDmDB::TDmDB(QObject* parent)
    : QObject(parent)
    , FConnection(new TFbConnection(this))
{
    FConnection->setObjectName(QStringLiteral("FDConnection1"));
}

TDmDB::~TDmDB()
{
    FConnection->Detach();
}
