#pragma once

#include <QString>

#include <functional>

class QObject;

// One HTTP GET on the event loop: the call returns at once and the answer comes to a callback.
class TxIdHttp {
public:
    using TDone = std::function<void(bool AOk, const QString& AText)>;

    // Starts the GET. ADone runs once from the event loop: status 200: (true, the body as UTF-8);
    // a connection error, time-out or error status: (false, the error's message). When AContext
    // goes first, the request is aborted and ADone does not run. Never raises.
    static void HttpGet_GetResponseText(const QString& url, QObject* AContext, TDone ADone, int timeoutMs = 5000);

    // The request headers every GET carries.
    static const char* const AcceptHeader;
    static const char* const AcceptLanguageHeader;
    static const char* const ContentTypeHeader;
    static const char* const UserAgentHeader;
};
