#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace Firebird {
class IStatus;
}

// What kind of failure the engine reported, as far as the program acts on it.
enum class TFbFailure {
    Other,
    ConnectionLost,   // the server went away or ended the attachment: the connection is dead
    Conflict,         // another transaction holds or changed the row (lock, update or key conflict)
    InsecureWire,     // the server does not offer the encrypted wire the client requires
    LoginRefused,     // the server refused the login (wrong user or password, or no SRP login)
};

// A failure inside the data layer. It never leaves the layer's public operations: they catch it,
// keep its message as their last error and answer false / -1.
class TFbError : public std::exception {
public:
    explicit TFbError(const QString& message, TFbFailure failure = TFbFailure::Other);
    // The engine's text, with the kind read from its error codes.
    static TFbError FromStatus(Firebird::IStatus* status);

    const QString& Message() const { return FMessage; }
    TFbFailure Failure() const { return FFailure; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    TFbFailure FFailure;
    QByteArray FUtf8;
};

// The readable text of a Firebird status (all lines of its error vector), as the engine words it.
QString FbStatusText(Firebird::IStatus* status);
// The kind of failure a status reports.
TFbFailure FbStatusFailure(Firebird::IStatus* status);
