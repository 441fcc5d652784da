#pragma once

#include <QString>

// One HTTP GET that blocks the caller while the window stays alive (a local event loop runs).
class TxIdHttp {
public:
    // Status 200: text := body (UTF-8), true. A connection error, time-out or error status:
    // text := the error's message, false. Never raises.
    static bool HttpGet_GetResponseText(const QString& url, QString& text, int timeoutMs = 5000);

    // The request headers every GET carries.
    static const char* const AcceptHeader;
    static const char* const AcceptLanguageHeader;
    static const char* const ContentTypeHeader;
    static const char* const UserAgentHeader;
};
