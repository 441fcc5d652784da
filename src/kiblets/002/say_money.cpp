/*
 * Turns an amount typed in figures into the texts the converter form shows. Convert cleans the
 * text (full-width digits and punctuation, thousands commas) and checks it. It then gets the
 * Chinese capital numerals from TxMoney and asks each currency of the list for three English
 * wordings. TxSayMoneyString builds those from the amount's text, split at the first '.'. The
 * integer part is read in groups of three digits from the right; the decimal part is read as
 * cents, as spoken digits after POINT, or as cents plus a fraction over 100. A refusal comes back
 * as memo lines with Valid left false.
 */
#include "kiblets/002/say_money.h"

#include "util/number_text.h"
#include "util/tx_money.h"
#include "util/tx_number_string.h"
#include "util/tx_str.h"

namespace {

// Indexed by value: 0 to 20 directly, and also used for single digits as units and hundreds.
const char* const kWords0_20[] = {"zero",    "one",     "two",       "three",    "four",     "five",    "six",
                                  "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
                                  "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen", "twenty"};
// Indexed by the tens digit; slots 0 and 1 stay empty because values up to 20 never reach this
// table.
const char* const kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
// Indexed by a three-digit group's place from the right: group 1 is thousands, group 4 trillions.
const char* const kScales[] = {"", "thousand", "million", "billion", "trillion"};

// Expects 0 to 99. Up to 20 the word is looked up; above that, tens and unit are joined by a
// hyphen. For example, 45 gives kTens[4] "forty" plus "-five", and 30 gives "thirty" alone.
QString Words0_99(int AValue)
{
    if (AValue <= 20)
        return QLatin1String(kWords0_20[AValue]);
    const int unit = AValue % 10;
    QString words = QLatin1String(kTens[AValue / 10]);
    if (unit != 0)
        words += QLatin1Char('-') + QLatin1String(kWords0_20[unit]);
    return words;
}

// The first two decimal digits as a number 0 to 99 ("5" reads 50); -1 when there is none.
int CentsOf(const QString& AFracText)
{
    if (AFracText.isEmpty())
        return -1;
    // Only two digits count: "123" reads 12 and a lone "5" is padded to "50". A non-digit makes
    // the parse fail and a sign can make the value negative; both give -1.
    QString two = AFracText.left(2);
    if (two.size() == 1)
        two += QLatin1Char('0');
    int value = 0;
    return TryStrToInt(two, value) && value >= 0 ? value : -1;
}

QString CollapseBlanks(const QString& AText)
{
    // Trims the ends and turns every run of white space into one blank, so empty pieces in the
    // templates below leave no doubled or leading blanks.
    return AText.simplified();
}

} // namespace

// ---- currencies ----

QString TSayMoneyCurrency::GetOutputText_ByAmountString(const QString& AAmountText, TPointTag ATag) const
{
    // Every wording goes through the text path with this currency's English name.
    return TxSayMoneyString::GetSayMoneyString_ByS(AAmountText, CurrencyName, ATag);
}

bool TSayMoneyCurrencyList::AddOne(const QString& ALine)
{
    QStringList parts;
    // "美元/US DOLLARS" gives two parts. "a//b" also gives two, because the empty middle part is
    // dropped, while "a/b/c" gives three and is refused.
    for (QString part : ALine.split(QLatin1Char('/'))) {
        part.remove(QLatin1Char('?'));
        part = xTrim(part);
        if (!part.isEmpty())
            parts << part;
    }
    if (parts.size() != 2)
        return false;
    auto currency = std::make_unique<TSayMoneyCurrency>();
    currency->ChsName = parts.at(0);
    currency->CurrencyName = parts.at(1);
    FItems.push_back(std::move(currency));
    return true;
}

void TSayMoneyCurrencyList::InitList()
{
    // Clearing first makes a second call rebuild the same four entries instead of appending
    // duplicates.
    FItems.clear();
    AddOne(QStringLiteral("美元/US DOLLARS"));
    AddOne(QStringLiteral("欧元/EUROS"));
    AddOne(QStringLiteral("日元/JAPANESE YEN"));
    AddOne(QStringLiteral("港币/HONG KONG DOLLARS"));
}

// ---- English words ----

QString TxSayMoneyString::GetWords0_999(int AValue)
{
    // Values out of range give an empty text rather than reading past the tables.
    if (AValue < 0 || AValue > 999)
        return QString();
    if (AValue < 100)
        return Words0_99(AValue);
    // 105 gives "one hundred and five"; 300 stops at "three hundred".
    QString words = QLatin1String(kWords0_20[AValue / 100]) + QStringLiteral(" hundred");
    if (AValue % 100 != 0)
        words += QStringLiteral(" and ") + Words0_99(AValue % 100);
    return words;
}

QString TxSayMoneyString::GetIntEnglish_ByS(const QString& AIntText)
{
    QString digits = AIntText;
    digits.remove(QLatin1Char(','));
    digits = xTrim(digits);
    // Only one leading sign is dropped; the words never carry a sign.
    if (digits.startsWith(QLatin1Char('+')) || digits.startsWith(QLatin1Char('-')))
        digits.remove(0, 1);
    // Besides "0", a text of zeros such as "000" also ends empty, since every group is skipped
    // below.
    if (digits.isEmpty() || digits == QStringLiteral("0") || digits.size() >= 18 || !xIsDigitsOnly(digits))
        return QString();
    QStringList groups;  // from the right
    // Cuts groups of three from the right, the last one possibly shorter: "1234567" gives "567",
    // "234" and "1", each mid() running from max(0, end-3) up to end.
    for (int end = int(digits.size()); end > 0; end -= 3)
        groups.append(digits.mid(qMax(0, end - 3), end - qMax(0, end - 3)));
    QStringList texts;
    // Walks from the highest group down, so the words come out in reading order. Zero groups are
    // left out, so "1000000" reads only "one million".
    for (int g = int(groups.size()) - 1; g >= 0; --g) {
        const int value = groups.at(g).toInt();
        if (value == 0)
            continue;
        QString text = GetWords0_999(value);
        if (g >= 1 && g <= 4)
            text += QLatin1Char(' ') + QLatin1String(kScales[g]);
        texts << text;
    }
    // "1234567" yields "one million,two hundred and thirty-four thousand,five hundred and
    // sixty-seven"; these commas are what the form may later turn into blanks.
    return texts.join(QLatin1Char(','));
}

QString TxSayMoneyString::GetFracEnglish_CENTS(const QString& AFracText)
{
    const int cents = CentsOf(AFracText);
    // Zero cents ("00") and no cents both give an empty text, which the callers take as having no
    // decimal part.
    return cents > 0 ? Words0_99(cents) : QString();
}

QString TxSayMoneyString::GetFracEnglish_POINT(const QString& AFracText)
{
    QStringList words;
    // Characters that are not digits are skipped, so "8x9" still reads "eight nine".
    for (const QChar c : AFracText) {
        if (xIsDigitChar(c))
            words << QLatin1String(kWords0_20[c.unicode() - '0']);
    }
    return words.join(QLatin1Char(' '));
}

QString TxSayMoneyString::GetFracEnglish_Percent(const QString& AFracText)
{
    if (AFracText.isEmpty())
        return QString();
    QString digits;
    // The digits over 100 are padded or given a point after two places: "5" becomes 50, "12"
    // stays, and "125" becomes 12.5, so "125" reads "twelve 12.5/100".
    if (AFracText.size() == 1)
        digits = AFracText + QLatin1Char('0');
    else if (AFracText.size() == 2)
        digits = AFracText;
    else
        digits = AFracText.left(2) + QLatin1Char('.') + AFracText.mid(2);
    return QStringLiteral("%1 %2/100").arg(GetFracEnglish_CENTS(AFracText), digits);
}

QString TxSayMoneyString::GetSayMoneyString_ByS(const QString& AAmountText, const QString& ACurrencyName,
                                                TPointTag ATag)
{
    QString intText;
    QString fracText;
    // Without a '.', the whole text is the integer part and the decimal part stays empty.
    if (!xSplitAtFirst(AAmountText, QStringLiteral("."), intText, fracText))
        intText = AAmountText;
    fracText = xTrim(fracText);
    const QString intWords = GetIntEnglish_ByS(intText);

    QString text;
    switch (ATag) {
    case ptCENTS: {
        const QString cents = GetFracEnglish_CENTS(fracText);
        // For "123.5" this gives "one hundred and twenty-three AND CENTS fifty"; with no cents
        // only the integer words remain.
        text = cents.isEmpty() ? intWords : QStringLiteral("%1 AND CENTS %2").arg(intWords, cents);
        break;
    }
    case ptPOINT: {
        // "ZERO POINT FIVE" reads better than "POINT FIVE"; no digits, no POINT.
        const QString point = GetFracEnglish_POINT(fracText);
        if (point.isEmpty())
            text = intWords;
        else
            text = QStringLiteral("%1 POINT %2").arg(intWords.isEmpty() ? QStringLiteral("zero") : intWords, point);
        break;
    }
    case ptPercent:
        // Any decimal text, even "00", adds the percent form: "1.00" gives "one AND  00/100"
        // before the blanks are collapsed.
        text = fracText.isEmpty() ? intWords
                                  : QStringLiteral("%1 AND %2").arg(intWords, GetFracEnglish_Percent(fracText));
        break;
    }
    // An amount of nothing at all is still stated.
    if (xTrim(text).isEmpty())
        text = QStringLiteral("zero");
    // Blanks are collapsed before upper-casing. With the name "US DOLLARS", "0" in ptCENTS ends as
    // "SAY US DOLLARS ZERO ONLY".
    return CollapseBlanks(QStringLiteral("SAY %1 %2 ONLY").arg(ACurrencyName, text)).toUpper();
}

QString TxSayMoneyString::GetSayMoneyString_ByDouble(const QString& ACurrencyName, TPointTag ATag, double AAmount)
{
    // The double is first written as text, so the words follow that formatting's digits.
    return GetSayMoneyString_ByS(FloatToStrGeneral(AAmount), ACurrencyName, ATag);
}

// ---- the converter ----

QString TSayMoneyConverter::GetCorrectionAmountString(const QString& AText)
{
    // Only the ends are trimmed; blanks inside stay. For example, "１，２３４。５" becomes "1234.5".
    QString text = xTrim(AText);
    text.replace(QChar(0x3002), QLatin1Char('.'));  // 。
    text.remove(QChar(0xFF0C));                      // ，
    // Both comma forms are removed as thousands separators and are never read as decimal points.
    text.remove(QLatin1Char(','));
    for (QChar& c : text) {
        // U+FF10 to U+FF19 are the full-width digits; each is shifted onto '0' to '9' in place.
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)  // ０ to ９
            c = QChar(u'0' + (c.unicode() - 0xFF10));
    }
    return text;
}

QStringList TSayMoneyConverter::Check_IsValidAmount(const QString& ACleanText, const QString& ASiteAddress)
{
    // Every refusal is a non-empty list, which is how Convert tells refusal from acceptance. The
    // empty text gets the usage guide instead of an error.
    if (ACleanText.isEmpty()) {
        return {QString(),
                QStringLiteral("请输入小写金额，软件将自动输出大写金额"),
                QString(),
                QStringLiteral("本软件支持9999亿以下的金额转换（12位数字）"),
                QString(),
                QStringLiteral("如果发现转换错误，请反馈给我们！"),
                QString(),
                QString(),
                QString(),
                QStringLiteral("常用货币符号：￥  $   €   ￡"),
                QString(),
                QStringLiteral("Zanbu官方网址：") + ASiteAddress,
                QString(),
                QString()};
    }
    double amount = 0;
    // An exponent would put words to a number the user never wrote in figures.
    if (TxNumberString::IsScientificNumber(ACleanText) || !TryStrToFloat(ACleanText, amount))
        return {QStringLiteral("无效的金额数字！")};
    if (amount < 0)
        return {QStringLiteral("不能为负数，请重新输入！")};
    // The integer text is measured as typed, leading zeros included. "999999999999" (12 digits)
    // passes, while "1000000000000" and "0000000000001" (13 characters) are refused.
    const QString intText = xTextBeforeOrAll(ACleanText, QStringLiteral("."));
    if (amount > 1e12 || intText.size() >= 13)
        return {QStringLiteral("数字过大，无法转换！")};
    return {};
}

bool TSayMoneyConverter::IsValidAsTyped(const QString& AText)
{
    double value = 0;
    // Unlike Convert, this parses the text without cleaning, so it tells whether the text itself
    // can be stored as the last amount.
    return !xTrim(AText).isEmpty() && TryStrToFloat(AText, value);
}

TSayMoneyResult TSayMoneyConverter::Convert(const QString& ATypedText, const TSayMoneyCurrencyList& ACurrencies,
                                            bool AGroupByComma, const QString& ASiteAddress)
{
    TSayMoneyResult result;
    const QString clean = GetCorrectionAmountString(ATypedText);
    const QStringList refusal = Check_IsValidAmount(clean, ASiteAddress);
    // On refusal Valid stays false and Chinese stays empty; the memo shows the reasons or the
    // guide.
    if (!refusal.isEmpty()) {
        result.MemoLines = refusal;
        return result;
    }
    result.Valid = true;
    const double amount = xStrToFloatDef(clean, 0);
    result.Chinese = TxMoney::MoneyToBigChs(amount);
    // Only from 1000 up, where a grouping first appears, are the bracketed 亿/万 form and the
    // thousands line added.
    if (amount >= 1000) {
        result.Chinese += QStringLiteral("  （%1）")
                              .arg(TxNumberString::ToThousandsString_Yi_Wan(clean, QStringLiteral("亿 "),
                                                                            QStringLiteral("万 ")));
        result.MemoLines << QStringLiteral("千位分隔：") + TxNumberString::ToThousandsString3_2(clean) << QString();
    }
    for (int i = 0; i < ACurrencies.Count(); ++i) {
        const TSayMoneyCurrency* currency = ACurrencies.Items(i);
        QString cents = currency->GetOutputText_ByAmountString(clean, ptCENTS);
        QString point = currency->GetOutputText_ByAmountString(clean, ptPOINT);
        QString percent = currency->GetOutputText_ByAmountString(clean, ptPercent);
        // The integer words join their three-digit groups with commas; without the option those
        // commas become blanks.
        if (!AGroupByComma) {
            cents.replace(QLatin1Char(','), QLatin1Char(' '));
            point.replace(QLatin1Char(','), QLatin1Char(' '));
            percent.replace(QLatin1Char(','), QLatin1Char(' '));
        }
        // Cents and POINT differ only when there is a decimal part. "100" gives three equal
        // wordings and one line; "100.5" gives a heading and three lines; "100.0" also takes three
        // lines, because POINT reads ZERO.
        if (cents != point)
            result.MemoLines << QStringLiteral("%1(三种格式)").arg(currency->ChsName) << cents << point << percent;
        else
            result.MemoLines << QStringLiteral("%1：%2").arg(currency->ChsName, cents);
        result.MemoLines << QString();
    }
    // The Chinese words round to the fen, the cents wording reads the first two decimals only:
    // say so rather than let the two quietly disagree.
    const QString decimals = xTextAfter(clean, QStringLiteral("."));
    // "1.239" has three decimals, so the note is added.
    if (decimals.size() > 2)
        result.MemoLines << QStringLiteral("注意：小数超过两位。中文大写四舍五入到分；英文CENTS格式只取前两位小数。")
                         << QString();
    result.MemoLines << QString();
    return result;
}
