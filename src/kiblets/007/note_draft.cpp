/*
 * Makes keys for new drafts and turns a draft into its file bytes and back. Encode writes the
 * magic line, the payload's length and SHA-256 hex, an empty line, then indented JSON. Decode
 * checks those parts in the same order and stops at the first mismatch, putting the reason in the
 * optional AWhy. The helpers take one header line and check JSON numbers and times against their
 * ranges.
 */
#include "kiblets/007/note_draft.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <climits>
#include <cmath>

namespace {

const QByteArray kMagic = QByteArrayLiteral("QuilletDraft 1\n");

void Why(QString* AWhy, const QString& AText)
{
    if (AWhy)
        *AWhy = AText;
}

// "<name> <value>\n" at AAt; moves AAt past it.
bool ReadHeaderLine(const QByteArray& ABytes, qsizetype& AAt, const QByteArray& AName, QByteArray& AValue)
{
    const qsizetype end = ABytes.indexOf('\n', AAt);
    if (end < 0)
        return false;
    const QByteArray line = ABytes.mid(AAt, end - AAt);
    if (!line.startsWith(AName + ' '))
        return false;
    AValue = line.mid(AName.size() + 1);
    AAt = end + 1;
    // AAt has already moved past the line, but an empty value still fails the whole header.
    return !AValue.isEmpty();
}

// A whole number from 0 to INT_MAX, as a note or group number is; 1e10 or 3.5 is not one.
bool ReadNumber(const QJsonValue& AValue, int& ANumber)
{
    if (!AValue.isDouble())
        return false;
    const double d = AValue.toDouble();
    // Each test refuses a value on its own: NaN or infinity, a negative, one above INT_MAX, or a
    // fraction. The cast is reached only when it is exact, so 42.0 becomes 42.
    if (!std::isfinite(d) || d < 0 || d > INT_MAX || std::floor(d) != d)
        return false;
    ANumber = static_cast<int>(d);
    return true;
}

bool ReadTime(const QJsonValue& AValue, double& ATime)
{
    if (!AValue.isDouble())
        return false;
    const double d = AValue.toDouble();
    // The bound is exclusive, so MaxDateTime itself is refused.
    if (!std::isfinite(d) || d < 0 || d >= Tx007DraftFile::MaxDateTime)
        return false;
    ATime = d;
    return true;
}

} // namespace

QString T007NoteDraft::NewKey()
{
    // A millisecond timestamp plus a random number padded to six digits (42 becomes 000042) makes
    // two keys from the same millisecond unlikely to match.
    return QStringLiteral("new-%1-%2")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")))
        .arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
}

QByteArray Tx007DraftFile::Encode(const T007NoteDraft& ADraft)
{
    QJsonObject o;
    o.insert(QStringLiteral("key"), ADraft.Key);
    o.insert(QStringLiteral("articleId"), ADraft.ArticleID);
    o.insert(QStringLiteral("groupId"), ADraft.GroupID);
    o.insert(QStringLiteral("title"), ADraft.Title);
    o.insert(QStringLiteral("content"), ADraft.Content);
    o.insert(QStringLiteral("baseUpdate"), ADraft.BaseUpdateDateTime);
    o.insert(QStringLiteral("savedAt"), ADraft.SavedAt);
    o.insert(QStringLiteral("origin"), ADraft.Origin);
    // When there is no notebook the field is left out, and Decode reads its absence as empty.
    if (!ADraft.Notebook.isEmpty())
        o.insert(QStringLiteral("notebook"), ADraft.Notebook);
    const QByteArray payload = QJsonDocument(o).toJson(QJsonDocument::Indented);
    QByteArray out = kMagic;
    // The length and hash cover only the payload, so Decode can check both before parsing any
    // JSON.
    out += "length " + QByteArray::number(payload.size()) + '\n';
    out += "sha256 " + QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex() + '\n';
    out += '\n';
    out += payload;
    return out;
}

bool Tx007DraftFile::Decode(const QByteArray& ABytes, T007NoteDraft& ADraft, QString* AWhy)
{
    if (ABytes.size() > MaxFileBytes) {
        Why(AWhy, QStringLiteral("文件太大"));
        return false;
    }
    if (!ABytes.startsWith(kMagic)) {
        Why(AWhy, QStringLiteral("不是草稿文件"));
        return false;
    }
    qsizetype at = kMagic.size();
    QByteArray lengthText, hashText;
    // After the two header lines the next byte must be the empty line's newline. The at >= size
    // test catches a file that ends right after the hash.
    if (!ReadHeaderLine(ABytes, at, "length", lengthText) || !ReadHeaderLine(ABytes, at, "sha256", hashText)
        || at >= ABytes.size() || ABytes.at(at) != '\n') {
        Why(AWhy, QStringLiteral("文件头不完整"));
        return false;
    }
    ++at;
    bool ok = false;
    const qlonglong length = lengthText.toLongLong(&ok);
    // The length must equal exactly the bytes after the empty line. If the header says 100 and 120
    // bytes follow, the file is padded; if 80 follow, it is truncated.
    if (!ok || length < 0 || length != ABytes.size() - at) {
        Why(AWhy, QStringLiteral("文件长度不对（不完整或有多余内容）"));
        return false;
    }
    const QByteArray payload = ABytes.mid(at);
    if (QCryptographicHash::hash(payload, QCryptographicHash::Sha256).toHex() != hashText) {
        Why(AWhy, QStringLiteral("校验值不符"));
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        Why(AWhy, QStringLiteral("内容无法读取"));
        return false;
    }
    const QJsonObject o = doc.object();
    const auto value = [&o](const char* AName) { return o.value(QLatin1String(AName)); };
    // Each of these four fields must be a JSON string. A missing field or one of another type
    // refuses the file, naming that field.
    for (const char* name : {"key", "title", "content", "origin"}) {
        if (!value(name).isString()) {
            Why(AWhy, QStringLiteral("缺少 %1").arg(QLatin1String(name)));
            return false;
        }
    }
    T007NoteDraft d;
    // Numbers of another type or out of range are a damaged file, never a guess: an articleId
    // taken as 0 would make the draft a new note.
    if (!ReadNumber(value("articleId"), d.ArticleID) || !ReadNumber(value("groupId"), d.GroupID)) {
        Why(AWhy, QStringLiteral("文档或分组编号无效"));
        return false;
    }
    if (!ReadTime(value("baseUpdate"), d.BaseUpdateDateTime) || !ReadTime(value("savedAt"), d.SavedAt)) {
        Why(AWhy, QStringLiteral("时间无效"));
        return false;
    }
    // Drafts from before notebooks had an identity have none.
    const QJsonValue notebook = value("notebook");
    // An absent notebook becomes empty below; a null or a number is refused.
    if (!notebook.isUndefined() && !notebook.isString()) {
        Why(AWhy, QStringLiteral("笔记本标识无效"));
        return false;
    }
    d.Key = value("key").toString();
    d.Title = value("title").toString();
    d.Content = value("content").toString();
    d.Origin = value("origin").toString();
    d.Notebook = notebook.toString();
    // The key is the file's base name. An empty key is refused, and so is one with a slash, which
    // would name a path in another folder.
    if (d.Key.isEmpty() || d.Key.contains(u'/')) {
        Why(AWhy, QStringLiteral("草稿标识无效"));
        return false;
    }
    // ADraft is assigned only here, so a refused file leaves the caller's draft unchanged.
    ADraft = d;
    return true;
}
