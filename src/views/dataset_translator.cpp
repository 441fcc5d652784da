/*
 * Applies a short field description text to a dataset's fields. DefaultSectionLines reduces the
 * text to cleaned lines of its leading section, and ParseLine turns each line into a
 * TTranslatorLine. TranslateDataSet hides every field, then applies label, format, alignment and
 * width to the fields that are named, and shows and re-indexes the unhidden ones in line order,
 * all between DisableControls and EnableControls.
 */
#include "views/dataset_translator.h"

#include "data/dataset.h"
#include "data/field.h"

namespace {

QString TrimControl(const QString& s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    // Every code point up to 32 counts as blank, which covers tab, CR and other control characters
    // as well as space.
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

bool ReadWholeNumber(const QString& s, int& value)
{
    bool ok = false;
    // toInt accepts only a whole number after trimming, so "12.5" or an empty item gives false.
    value = TrimControl(s).toInt(&ok);
    return ok;
}

} // namespace

TDataSetTranslator::TDataSetTranslator(QObject* AParent)
    : QObject(AParent)
{
    setObjectName(QStringLiteral("DataSetTranslator1"));
}

QStringList TDataSetTranslator::DefaultSectionLines(const QString& AText)
{
    QString text = AText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // CRLF is replaced before lone CR, so "a\r\nb\rc" splits into three lines with no empty line
    // between a and b.
    text.replace(u'\r', u'\n');
    QStringList lines;
    for (const QString& raw : text.split(u'\n')) {
        // The section test is made after trimming, so an indented "[" line also ends the default
        // section.
        if (TrimControl(raw).startsWith(u'['))
            break;
        QString line = raw;
        // Text after "//" or ";" is dropped, so neither can appear inside a label or a format.
        const qsizetype slashes = line.indexOf(QLatin1String("//"));
        if (slashes >= 0)
            line.truncate(slashes);
        const qsizetype semicolon = line.indexOf(u';');
        if (semicolon >= 0)
            line.truncate(semicolon);
        line = TrimControl(line);
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

Qt::Alignment TDataSetTranslator::ParseAlignment(const QString& AText)
{
    const QString a = TrimControl(AText).toLower();
    if (a == QLatin1String("center") || a == QLatin1String("1"))
        return Qt::AlignHCenter;
    if (a == QLatin1String("right") || a == QLatin1String("2"))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

bool TDataSetTranslator::ParseLine(const QString& ALine, TTranslatorLine& ALineInfo)
{
    ALineInfo = TTranslatorLine();
    QString line = TrimControl(ALine);
    // A single leading slash marks the field as hidden; a double one was already cut off as a
    // comment.
    if (line.startsWith(u'/')) {
        ALineInfo.Hidden = true;
        line = line.mid(1);
    }
    const QStringList items = line.split(u',');
    if (items.size() < 4)
        return false;
    ALineInfo.FieldName = TrimControl(items.at(0));
    if (ALineInfo.FieldName.isEmpty())
        return false;
    ALineInfo.DisplayLabel = TrimControl(items.at(1));
    int width = 0;
    QString alignment;
    // A numeric third item is the width and the fourth the alignment; otherwise the two swap, so
    // "Qty,数量,right,8" gives right alignment and width 8. A width that doesn't parse stays -1.
    if (ReadWholeNumber(items.at(2), width)) {
        ALineInfo.Width = width;
        alignment = items.at(3);
    } else {
        alignment = items.at(2);
        if (ReadWholeNumber(items.at(3), width))
            ALineInfo.Width = width;
    }
    ALineInfo.Alignment = ParseAlignment(alignment);
    // A format such as "#,##0.00" holds commas itself: everything after the fourth item is the format.
    if (items.size() > 4)
        ALineInfo.DisplayFormat = TrimControl(items.mid(4).join(u','));
    return true;
}

void TDataSetTranslator::TranslateDataSet()
{
    if (!FDataSet)
        return;
    const QStringList lines = DefaultSectionLines(LangStrings1);
    if (lines.isEmpty())
        return;
    TDataSet* ds = FDataSet;
    // One reset of the views at the end instead of one per field setting.
    ds->DisableControls();
    // All fields are hidden first, so any field that no line names stays hidden.
    for (int i = 0; i < ds->FieldCount(); ++i)
        ds->Fields(i)->SetVisible(false);
    int placed = 0;
    for (const QString& text : lines) {
        TTranslatorLine line;
        if (!ParseLine(text, line))
            continue;
        TField* field = ds->FindField(line.FieldName);
        if (!field)
            continue;
        if (!line.DisplayLabel.isEmpty())
            field->SetDisplayLabel(line.DisplayLabel);
        // Formats only reach numeric, date, time and date-time fields; for other fields they are
        // ignored.
        if (!line.DisplayFormat.isEmpty() && (field->IsNumeric() || field->DataType() == ftDateTime || field->DataType() == ftDate || field->DataType() == ftTime))
            field->SetDisplayFormat(line.DisplayFormat);
        field->SetAlignment(line.Alignment);
        if (line.Width >= 0)
            field->SetDisplayWidth(line.Width);
        if (!line.Hidden) {
            field->SetVisible(true);
            // Visible fields get indexes 0, 1, 2 in line order, and hidden lines take none: lines
            // A, /B, C give A index 0 and C index 1.
            field->SetIndex(placed++);
        }
    }
    ds->EnableControls();
}
