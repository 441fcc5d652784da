#pragma once

// The input message of one statement run: our own message layout with each parameter's type
// chosen from the value given (the engine converts to the column's type), blobs written first.

#include "data/fb_connection_detail.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

class TInputMessage {
public:
    TInputMessage() = default;
    ~TInputMessage();
    TInputMessage(const TInputMessage&) = delete;
    TInputMessage& operator=(const TInputMessage&) = delete;

    Firebird::IMessageMetadata* Meta = nullptr;
    std::vector<unsigned char> Buffer;

    // Throws TFbError for a missing or unstorable value.
    void Build(const TFbStatement& st, const TFbParams& params, Firebird::IAttachment* attachment,
               Firebird::ITransaction* tra);

private:
    // One parameter's value as it goes into the message.
    struct TBound {
        bool Null = false;
        QByteArray Bytes;   // the value's bytes (a VARCHAR without its length word)
        unsigned Type = 0;
    };

    void FillBuffer(const std::vector<TBound>& ABound);
    static unsigned BoundCharSet(const TFbColumn& declared, const QVariant& value);
    static TBound Encode(const TFbColumn& declared, const QVariant& value, bool isValue, const QString& name,
                         Firebird::IAttachment* attachment, Firebird::ITransaction* tra);
    // The kinds of value, each answering false when it is not theirs.
    static bool EncodeTextOrBytes(const TFbColumn& declared, const QVariant& value, bool isValue, TBound& b);
    static bool EncodeCalendar(const QVariant& value, const QString& name, TBound& b);
    static bool EncodeNumber(const TFbColumn& declared, const QVariant& value, const QString& name, TBound& b);
    static ISC_QUAD WriteBlob(Firebird::IAttachment* attachment, Firebird::ITransaction* tra, const QByteArray& data);
};
