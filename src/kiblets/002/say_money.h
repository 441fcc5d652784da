#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// How the decimal part of an amount is spoken in English.
enum TPointTag { ptCENTS, ptPOINT, ptPercent };

// One foreign currency: its Chinese name and the English name used in the words.
class TSayMoneyCurrency {
public:
    QString ChsName;
    QString CurrencyName;

    QString GetOutputText_ByAmountString(const QString& AAmountText, TPointTag ATag) const;
};

class TSayMoneyCurrencyList {
public:
    // "美元/US DOLLARS": split at "/", each part without "?" and trimmed, empty parts dropped;
    // added only when exactly two parts remain. False when nothing was added.
    bool AddOne(const QString& ALine);
    // US dollars, euros, yen and Hong Kong dollars, in this order.
    void InitList();

    int Count() const { return static_cast<int>(FItems.size()); }
    const TSayMoneyCurrency* Items(int i) const { return FItems.at(static_cast<size_t>(i)).get(); }

private:
    std::vector<std::unique_ptr<TSayMoneyCurrency>> FItems;
};

// Amounts in English words, as export invoices write them: "SAY US DOLLARS ONE HUNDRED AND
// CENTS FIFTY ONLY". Works on the amount's text, so no binary rounding ever changes a digit.
class TxSayMoneyString {
public:
    // Amount text (digits, at most one ".", "," allowed in the integer part) in upper-case words.
    // A zero amount says ZERO; a decimal part of ptPOINT needs digits, else the integer words
    // stand alone.
    static QString GetSayMoneyString_ByS(const QString& AAmountText, const QString& ACurrencyName, TPointTag ATag);
    // The amount in the general number format, then as above.
    static QString GetSayMoneyString_ByDouble(const QString& ACurrencyName, TPointTag ATag, double AAmount);

    // Words of the integer text, groups joined by "," ("ONE MILLION,TWO HUNDRED ..." in lower
    // case here); empty for "", "0" and texts of 18 characters or more.
    static QString GetIntEnglish_ByS(const QString& AIntText);
    // 0 to 999 in words ("twenty-one", "one hundred and five").
    static QString GetWords0_999(int AValue);
    // The decimal part: the first two digits as cents ("5" reads 50; later digits ignored); empty
    // for 0.
    static QString GetFracEnglish_CENTS(const QString& AFracText);
    // Every digit in words, separated by blanks ("eight nine").
    static QString GetFracEnglish_POINT(const QString& AFracText);
    // The cents words, a blank and the digits over 100 ("twelve 12.5/100").
    static QString GetFracEnglish_Percent(const QString& AFracText);
};

// What the form shows for a typed amount.
struct TSayMoneyResult {
    bool Valid = false;
    QString Chinese;      // only when valid
    QStringList MemoLines;
};

class TSayMoneyConverter {
public:
    // Trim; "。" becomes "."; "，" and "," go; full-width digits become 0-9.
    static QString GetCorrectionAmountString(const QString& AText);
    // Empty when the cleaned amount can be converted, else the memo's lines saying why (the guide
    // for an empty text). Refused: not one plain decimal number (an exponent such as "1e3" too),
    // negative, above 10^12 or with an integer text of 13 characters or more.
    static QStringList Check_IsValidAmount(const QString& ACleanText, const QString& ASiteAddress);
    // The whole conversion of the typed text: Chinese capital numerals and the memo with the
    // thousands grouping and the English wordings of every currency.
    static TSayMoneyResult Convert(const QString& ATypedText, const TSayMoneyCurrencyList& ACurrencies,
                                   bool AGroupByComma, const QString& ASiteAddress);
    // Valid as it stands (the amount kept in the options): not blank and parsable uncleaned.
    static bool IsValidAsTyped(const QString& AText);
};
