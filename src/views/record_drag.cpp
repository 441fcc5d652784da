/*
 * Converts dragged record keys to and from compact JSON and carries them in QMimeData under
 * kRecordDragMime. Reading checks the MIME format first and then parses the payload.
 */
#include "views/record_drag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>

QByteArray PackRecordDrag(const TRecordDragData& AData)
{
    QJsonArray ids;
    for (int id : AData.Ids)
        ids.append(id);
    QJsonObject o;
    o.insert(QStringLiteral("table"), AData.TableName);
    o.insert(QStringLiteral("key"), AData.KeyFieldName);
    o.insert(QStringLiteral("ids"), ids);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

bool UnpackRecordDrag(const QByteArray& ABytes, TRecordDragData& AData)
{
    // The output is cleared first, so every false return leaves it empty.
    AData = TRecordDragData();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(ABytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    // Only "ids" must be an array. A missing "table" or "key" reads as an empty string.
    if (!o.value(QStringLiteral("ids")).isArray())
        return false;
    TRecordDragData data;
    data.TableName = o.value(QStringLiteral("table")).toString();
    data.KeyFieldName = o.value(QStringLiteral("key")).toString();
    for (const QJsonValue& v : o.value(QStringLiteral("ids")).toArray()) {
        // A single non-numeric id rejects the whole payload.
        if (!v.isDouble())
            return false;
        data.Ids.append(v.toInt());
    }
    // AData is assigned only after every id has been checked, so a partly read payload never
    // reaches the caller.
    AData = data;
    return true;
}

QMimeData* CreateRecordDragMimeData(const TRecordDragData& AData)
{
    // The caller owns the returned object.
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kRecordDragMime), PackRecordDrag(AData));
    return mime;
}

bool ReadRecordDragMimeData(const QMimeData* AMime, TRecordDragData& AData)
{
    AData = TRecordDragData();
    const QString type = QString::fromLatin1(kRecordDragMime);
    if (!AMime || !AMime->hasFormat(type))
        return false;
    return UnpackRecordDrag(AMime->data(type), AData);
}
