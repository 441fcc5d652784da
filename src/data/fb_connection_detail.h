#pragma once

// What the connection's files share: the prepared statement, the guarded engine call and the
// engine's info buffers.

#include "data/fb_api.h"
#include "data/fb_connection.h"
#include "data/fb_sql_params.h"

#include <functional>

// A prepared statement, kept for reuse while the text is asked for again.
struct TFbStatement {
    QString Key;
    TFbSqlText Text;
    Firebird::IStatement* Statement = nullptr;
    Firebird::IMessageMetadata* InMeta = nullptr;
    Firebird::IMessageMetadata* OutMeta = nullptr;
    unsigned Type = 0;
    QVector<TFbColumn> InParams;
    QVector<TFbColumn> Columns;
    bool Busy = false;
    bool Cached = false;
    quint64 LastUse = 0;
};

namespace fb_detail {

constexpr unsigned kSqlDialect = 3;
// Blob contents travel in pieces of this size.
constexpr unsigned kSegmentSize = 32768;

// Runs one piece of work against the engine and answers whether it succeeded: no failure leaves
// here as an exception. On failure, release lets go of what the work held (an engine object whose
// closing call failed is still alive and must be released) and error, when asked for, gets the
// engine's message.
bool EngineCall(const std::function<void()>& work, const std::function<void()>& release = {},
                QString* error = nullptr, TFbFailure* failure = nullptr);

// Little-endian integer of a Firebird info buffer.
qint64 InfoInt(const unsigned char* p, int length);

} // namespace fb_detail

template <typename Fn>
auto TFbConnection::Tracked(Fn&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const TFbError& e) {
        if (e.Failure() == TFbFailure::ConnectionLost && FAttachment)
            FLost = true;
        throw;
    }
}
