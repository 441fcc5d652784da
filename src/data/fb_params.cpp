/*
 * Keeps named values in insertion order, each name once. Set, Remove and Find all match names
 * without regard to case by scanning the list.
 */
#include "data/fb_params.h"

TFbParams::TFbParams(std::initializer_list<QPair<QString, QVariant>> items)
{
    for (const auto& item : items)
        Set(item.first, item.second);
}

void TFbParams::Set(const QString& name, const QVariant& value)
{
    for (auto& item : FItems) {
        // Setting a name a second time replaces the value in place and keeps the first spelling
        // and position.
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    }
    FItems.append({name, value});
}

bool TFbParams::Remove(const QString& name)
{
    for (qsizetype i = 0; i < FItems.size(); ++i) {
        if (FItems.at(i).first.compare(name, Qt::CaseInsensitive) == 0) {
            FItems.removeAt(i);
            return true;
        }
    }
    return false;
}

const QVariant* TFbParams::Find(const QString& name) const
{
    for (const auto& item : FItems) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return &item.second;
    }
    return nullptr;
}
