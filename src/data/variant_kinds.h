#pragma once

#include <QVariant>

// What kind of number a value holds, for the places that turn values into parameters and
// columns. Char types count as whole numbers, as the engine stores them.
inline bool VariantIsInteger(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

inline bool VariantIsFloat(const QVariant& v)
{
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

inline bool VariantIsNumber(const QVariant& v) { return VariantIsInteger(v) || VariantIsFloat(v); }
