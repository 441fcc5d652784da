#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace Firebird {
class IStatus;
}

// A failure inside the data layer. It never leaves the layer's public operations: they catch it,
// keep its message as their last error and answer false / -1.
class TFbError : public std::exception {
public:
    explicit TFbError(const QString& message);
    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// The readable text of a Firebird status (all lines of its error vector), as the engine words it.
QString FbStatusText(Firebird::IStatus* status);
