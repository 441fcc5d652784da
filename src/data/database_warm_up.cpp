/*
 * Holds one early database attachment in process-wide state: Start fills it and attaches on a
 * background thread, Wait joins that thread, and Release empties the state. Start does nothing
 * while a thread or connection is still held, or when the file is missing. Release waits before
 * detaching, so the thread is never using a connection that is being destroyed.
 */
#include "data/database_warm_up.h"

#include "data/any_db.h"
#include "data/fb_connection.h"

#include <QFileInfo>

#include <memory>
#include <thread>

namespace {

struct TWarmUp {
    std::thread Thread;
    std::unique_ptr<TFbConnection> Connection;
};

TWarmUp& State()
{
    static TWarmUp state;
    return state;
}

} // namespace

void TDatabaseWarmUp::Start(const QString& AFdbFilePath)
{
    TWarmUp& s = State();
    if (s.Thread.joinable() || s.Connection || !QFileInfo::exists(AFdbFilePath))
        return;
    // The same parameters the program attaches with.
    TAnyDB_Firedac_Firebird database;
    database.SetConnectionParams_Local_UTF8(AFdbFilePath);
    const TFbConnectParams params = database.ConnectParams();
    s.Connection = std::make_unique<TFbConnection>();
    TFbConnection* connection = s.Connection.get();
    s.Thread = std::thread([connection, params] { connection->Attach(params); });
}

void TDatabaseWarmUp::Wait()
{
    TWarmUp& s = State();
    if (s.Thread.joinable())
        s.Thread.join();
}

void TDatabaseWarmUp::Release()
{
    Wait();
    TWarmUp& s = State();
    if (s.Connection) {
        s.Connection->Detach();
        s.Connection.reset();
    }
}
