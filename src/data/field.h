#pragma once

#include "data/fb_column.h"
#include "util/tdatetime.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

class TDataSet;

enum TFieldKind {
    fkData,           // a column of the result
    fkCalculated,     // computed per row by the dataset's OnCalcFields
    fkInternalCalc,   // kept per row in memory only, set like a data field, never written
};

// One field of a dataset: its description, how it is shown, and the value of the dataset's
// current row. Fields belong to their dataset and live as long as it does.
//
// Reading never fails: NULL reads as "", 0, 0.0 or false, a text that is no number as 0.
// Writing (SetValue and the SetAs... forms) answers false when the value cannot be taken (the
// dataset is not in edit or insert mode, the field is read-only, the text is no number ...),
// with the reason in the dataset's LastError(). Text longer than a VARCHAR field is cut to the
// field's length in characters (never inside a character). Dates and times are TDateTime;
// numbers as text are written and read in the C locale.
class TField {
public:
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    const QString& FieldName() const { return FFieldName; }
    TFieldKind FieldKind() const { return FKind; }
    TFieldType DataType() const { return FType; }
    int Size() const { return FSize; }      // text: characters; 0 when unlimited
    int Scale() const { return FScale; }    // decimals of a numeric
    TDataSet* DataSet() const { return FDataSet; }
    int Index() const;                      // position among the dataset's fields, -1 when not in use
    void SetIndex(int index);
    bool IsBlob() const { return IsBlobType(FType); }
    bool IsNumeric() const { return IsNumericType(FType); }
    // "TABLE.COLUMN" a data field comes from; empty for expressions and calculated fields.
    QString Origin() const;

    // How the field is shown.
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString& label);
    int DisplayWidth() const;               // in characters
    void SetDisplayWidth(int width);
    Qt::Alignment Alignment() const;        // numbers right, everything else left unless set
    void SetAlignment(Qt::Alignment alignment);
    QString DisplayFormat() const { return FDisplayFormat; }
    // Numbers: "0.00", "#,##0.00", "0.##" and text around them; dates: the classic codes
    // ("yyyy-mm-dd hh:nn").
    void SetDisplayFormat(const QString& format);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }

    // The current row's value.
    bool IsNull() const;
    QVariant AsVariant() const;            // canonical: int, qlonglong, double (also dates), bool, QString, QByteArray
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;
    QString DisplayText() const;           // as a grid shows it (display format applied)
    // The value before the current edit (the stored one); the current value outside an edit.
    QVariant OldValue() const;

    bool SetValue(const QVariant& value);  // an invalid QVariant sets NULL
    bool SetAsString(const QString& value);   // "" sets NULL for non-text fields
    bool SetAsInteger(qint64 value);
    bool SetAsFloat(double value);
    bool SetAsDateTime(TDateTime value);
    bool SetAsBoolean(bool value);
    bool Clear();                          // sets NULL

    // Value conversions used by the dataset for any row.
    static QString ValueToString(TFieldType type, const QVariant& value);
    QString FormatDisplayText(const QVariant& value) const;
    // The value converted to this field's canonical type; false with error when it cannot be.
    bool ToCanonical(const QVariant& value, QVariant& result, QString& error) const;

private:
    friend class TDataSet;

    // ToCanonical by kind of field.
    bool CanonicalInteger(const QVariant& value, QVariant& result, QString& error) const;
    bool CanonicalBoolean(const QVariant& value, QVariant& result, QString& error) const;
    bool CanonicalDateTime(const QVariant& value, QVariant& result, QString& error) const;
    bool CanonicalText(const QVariant& value, QVariant& result, QString& error) const;
    static bool IsText(const QVariant& value);
    bool Invalid(const QVariant& value, const QString& what, QString& error) const;   // false, with error

    TField(TDataSet* dataSet, const QString& name, TFieldKind kind, TFieldType type, int size);
    void NotifyChanged();

    TDataSet* FDataSet;
    QString FFieldName;
    TFieldKind FKind;
    TFieldType FType;
    int FSize = 0;
    int FScale = 0;
    QString FOriginTable;
    QString FOriginColumn;
    QString FDisplayLabel;
    int FDisplayWidth = -1;
    Qt::Alignment FAlignment;
    bool FAlignmentSet = false;
    QString FDisplayFormat;
    bool FVisible = true;
    bool FReadOnly = false;
    bool FDeclared = false;    // made by the caller before opening
    int FColumn = -1;          // data field: its result column, -1 while not bound
    int FSlot = -1;            // calculated / internal: its place in the per-row values
};
