#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QObject;
class QTableView;

struct TOriginalColumnWidth {
    QString FieldName;
    int Width = 0;
};

// The column widths a grid was designed with, by field name.
class TOriginalColumnWidths {
public:
    void Clear() { FItems.clear(); }
    void Add(const QString& AFieldName, int AWidth) { FItems.append({AFieldName, AWidth}); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TOriginalColumnWidth& Items(int i) const { return FItems.at(i); }
    // One item per column of the grid's dataset model that has a field, with its current width.
    void ReadFromGrid(const QTableView* AGrid);
    // Letter case ignored; null when missing.
    const TOriginalColumnWidth* Find_ByFieldName(const QString& AFieldName) const;

private:
    QList<TOriginalColumnWidth> FItems;
};

// A column as the width rules see it.
struct TGridColumnWidthInfo {
    QString FieldName;
    int Width = 0;
    int DesignedWidth = 0;
};

// Where and how a grid keeps the user's column order and widths in the options file.
class TGridColumnSettings {
public:
    static QString OrdersSection() { return QStringLiteral("DBGridOrders"); }
    static QString WidthsSection(const QString& ASettingsName) { return ASettingsName + QStringLiteral(".ColumnWidths"); }

    // "OwnerForm.Frame.Grid": the class names without their leading "T". Empty without an owner.
    static QString SettingsName(const QObject* AOwnerForm, const QObject* AFrame, const QString& AGridName);
    static QString ClassNameWithoutT(const char* AClassName);

    // A saved width that far from the designed one is a mistake, not a choice.
    static bool IsTooFarOut(int AWidth, int ADesignedWidth);

    // The column order after applying a saved order text: each listed name (letter case ignored)
    // takes the next position; unknown names are skipped; an empty text changes nothing.
    static QStringList ApplyOrderText(const QStringList& AColumns, const QString& AOrderText);
    static bool SameOrderText(const QString& A, const QString& B);

    // "FieldName=Width" lines (CR LF between them) for the columns whose width differs from the
    // designed one by more than 5 pixels and is not too far out.
    static QString BuildWidthsText(const QList<TGridColumnWidthInfo>& AColumns);
    // The lines of a saved section with a width above 2.
    static QList<TOriginalColumnWidth> ParseWidthsText(const QString& AText);
    // Texts compared line by line, ignoring line-break style and blanks around the lines.
    static bool SameWidthsText(const QString& A, const QString& B);
};
