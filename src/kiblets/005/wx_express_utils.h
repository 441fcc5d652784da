#pragma once

#include <QString>

// Waybill and courier-name helpers of the courier log.
class T005WxExpressUtils {
public:
    // The name with every "快递" and every "速运" removed.
    static QString RemoveRightChars_ForCompanyName(const QString& AName);
    // A waybill longer than 6 characters with its last 3 (4) characters as "***" ("****"); empty
    // for a shorter one. The drop-down offers these as the prefix of the next waybill of a roll.
    static QString WaybillNoToxxx(const QString& AWaybillNo);
    static QString WaybillNoToxxxx(const QString& AWaybillNo);
    // The waybill as typed or scanned, made usable: trimmed, every blank and ideographic space
    // removed, full-width digits as ASCII digits.
    static QString CleanWaybillNo(const QString& AText);
    // Old scanners drop the "1" after "SF": a 14-character "SF..." waybill of courier 1.
    static bool IsShortSfWaybillNo(int ACompanyID, const QString& AWaybillNo);
    // "SF", the digit 1, then everything after the first two characters.
    static QString FixShortSfWaybillNo(const QString& AWaybillNo);
};

class TMyUtil {
public:
    // The receiver's text on one line: trimmed, every CR made an LF, every LF a "，", then every
    // "，，" one "，" (one pass from the left).
    static QString GetLine_ReceiverAddress(const QString& AText);
};
