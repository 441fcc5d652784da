#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

// Values for the named parameters of one statement. Names are compared without regard to
// letter case; setting a name twice keeps the last value. A parameter the statement does not use
// is ignored.
//
// Values: an invalid or null QVariant is NULL; whole numbers, double (a TDateTime when the
// column is a date or time), bool, QString, QByteArray (bytes), QDateTime / QDate / QTime.
// A QString or QByteArray given for a blob column becomes the blob's content.
class TFbParams {
public:
    TFbParams() = default;
    TFbParams(std::initializer_list<QPair<QString, QVariant>> items);

    void Set(const QString& name, const QVariant& value);
    bool Remove(const QString& name);
    void Clear() { FItems.clear(); }

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.isEmpty(); }
    const QString& Name(int index) const { return FItems.at(index).first; }
    const QVariant& Value(int index) const { return FItems.at(index).second; }
    // Null when there is no parameter of that name.
    const QVariant* Find(const QString& name) const;

private:
    QList<QPair<QString, QVariant>> FItems;
};
