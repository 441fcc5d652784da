#pragma once

#include <QList>
#include <QString>

// A point and a rectangle as the classic platform has them: the rectangle's right and bottom
// edges are exclusive (Width = Right - Left), unlike QRect.
struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// A rectangle by position and size.
struct TWect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TWect&, const TWect&) = default;
};

// Rounding, division, comparison, digits, money deduction, bits, hex, geometry and units.
//
// Rounding to a unit (TruncEx, CarryUp, ModBy, ...) works on the quotient value / unit. Done
// literally that fails on binary fractions (0.3 / 0.1 is 2.9999999999999996), so a quotient
// within a relative 1e-12 of a whole number counts as that whole number, and a remainder that
// close to the threshold counts as reaching it. 1e-12 absorbs thousands of rounding steps
// while still leaving real remainders of large amounts alone (1e-9 would already swallow a
// 0.005 remainder of ten million counted in 0.01 steps).
class TxMath {
public:
    // Whole numbers and decimals.
    static qint64 RoundBank(double r);              // halves to even
    static qint64 RoundClassic(double r);           // Trunc, +1 when Frac >= 0.5 (so -2.7 -> -2)
    static double Round0(double v);                 // 1 decimal, halves to even
    static double Round00(double v);                // 2 decimals
    static double Round000(double v);
    static double Round0000(double v);
    static double Round00000(double v);             // 5 decimals
    static qint64 RoundUp(double x);                // Ceil
    static qint64 CeilUp(double d);                 // Ceil
    static qint64 TruncInt0(qint64 n);              // n div 10 * 10
    static qint64 TruncInt00(qint64 n);
    static qint64 TruncInt000(qint64 n);
    static qint64 TruncInt0000(qint64 n);

    // To a unit.
    static double ModBy(double total, double unit);
    static double LessBy(double total, double unit);
    static double TruncEx(double v, double unit);
    static double CarryUp(double d, double unit);
    static double RoundByUnit_Float(double n, double unit, double point);
    static double RoundEx(double v, double unit, double point);
    static qint64 RoundByUnit_Int(qint64 n, qint64 unit, qint64 point);  // 0 when unit is 0
    static double RoundMoneyBy45(double money, double minMoney, double minMoney45);

    // Division.
    static double Divide(double x, double y, double def);
    static double Divide_Zero(double x, double y);
    static double Divide_Safely(double x, double y);
    static qint64 DivideRound(double x, double y);
    static qint64 DivideTrunc(double x, double y);
    static qint64 DivideUpInt(double x, double y);
    static qint64 DivideRoundUp(double x, double y);
    static qint64 DivideRound_ByBoundary(double a, double b, double boundary);
    static double ReserveSafely(double x);
    static double RootOf(double base, double n);    // 0 when n is 0
    static double Factorial(int x);

    // Comparison and ranges.
    static int CompareNumber(qint64 a, qint64 b);
    static int CompareNumber(int a, int b) { return CompareNumber(qint64(a), qint64(b)); }
    static int CompareNumber(double a, double b);
    static int GetSign_3(double a, double b);
    static int GetSign(qint64 n);
    static int GetNumberSign(double x);
    static bool IsSameFloat(double d1, double d2, int rateOrDigits);
    static bool IsSameMoney2(double d1, double d2);
    static bool IsSameMoney5(double d1, double d2);
    static bool IsInteger(double d);
    static bool IsInMinMax(double d, double min, double max, bool allowEqualMin, bool allowEqualMax);
    static bool IsInRangeString(double d, const QString& range);
    static bool Is_Min_Middle_Max(double min, double middle, double max, bool allowEqualMin, bool allowEqualMax);
    static qint64 LimiteInRange(qint64 a, qint64 min, qint64 max);
    static int LimiteInRange(int a, int min, int max);
    static double LimiteInRange(double a, double min, double max);
    static double Min_Zero(double a, double b);

    // Digits and format texts.
    static int GetFloatDigitCount(double f);        // 0 to 9; 1.15 -> 2, 1/3 -> 9
    static QString GetFloatFormatString_2_5(double f);
    static QString GetFloatFormat_x_2f(const QList<double>& values);
    static int GetNumberLen_Int(qint64 n);
    static int MaxLength(int len, qint64 v);
    static int MaxLength(int len, int v) { return MaxLength(len, qint64(v)); }
    static int MaxLength(int len, double v);
    static int PickOneDigit_Right(qint64 n, int i);  // digit of |n|

    // Money deduction: amounts never go below zero.
    static double DeductFromBalance(double& balance, double& fee);
    static double DeductMoney(double& balance, double& fee);
    static double DeductFromRemain_ReturnDeducted(double& remain, double& current);
    static void DeductFromRemain(double& remain, double& current);
    static void DeductAsMinMoney(double& main, double& part);
    static void DeductFromRemain_AllowNegative(double& remain, double& current);
    static double DeductToZero(double a, double b);
    static qint64 DeductToZero(qint64 a, qint64 b);
    static double DeductToZero_var(double& a, double& b);
    static qint64 DeductToZero_var(qint64& a, qint64& b);
    static double ZeroSubtract(double a, double b);
    static double ZeroSubtract_2(double a, double b, double z);
    static qint64 ZeroSubtract(qint64 a, qint64 b);
    static qint64 ZeroSubtract_2(qint64 a, qint64 b, qint64 z);
    // The result of ZeroSubtract_2, with the amount taken (b - z, or 0) in taken.
    static double ZeroSubtract_Distinct(double a, double b, double& taken, double z = 0);
    static qint64 ZeroSubtract_Distinct(qint64 a, qint64 b, qint64& taken, qint64 z = 0);
    // Takes the amount off both a and b; returns it.
    static double ZeroSubtract_Var(double& a, double& b, double z = 0);
    static qint64 ZeroSubtract_Var(qint64& a, qint64& b, qint64 z = 0);

    // Bits and hexadecimal.
    static quint16 MakeWord(quint8 low, quint8 high);
    static quint32 MakeDword(quint16 low, quint16 high);
    static quint32 MakeDword_2(quint8 b0, quint8 b1, quint8 b2, quint8 b3);  // b0 lowest
    static quint8 LowByteOfWord(quint16 w);
    static quint8 HighByteOfWord(quint16 w);
    static void WordTo2Byte(quint16 w, quint8& low, quint8& high);
    static quint32 ROL(quint32 d, int n);
    static quint32 ROR(quint32 d, int n);
    static QString ByteToHexString(quint8 b);
    static QString WordToHexString(quint16 w);
    static QString DwordToHexString(quint32 d);
    // Up to 16 hex digits (after optional blanks); 0 for anything else. "FFFFFFFF" is 4294967295.
    static qint64 HexStringToInt(const QString& s);
    static qint64 HexStringToInt2(const QString& s);

    // Geometry.
    static TPoint CenterPointOfRect(const TRect& r);
    static double CenterX_OfRect(const TRect& r);
    static double CenterY_OfRect(const TRect& r);
    static TRect OffsetRect_ByRate(const TRect& r, double xRate, double yRate);
    static bool PointInRect(const TPoint& p, const TRect& r);
    static bool RectInRect(const TRect& inner, const TRect& outer);  // both corners PointInRect
    static bool SamePoint(const TPoint& a, const TPoint& b);
    static bool SameRect(const TRect& a, const TRect& b);
    static int WidthOfRect(const TRect& r);
    static int HeightOfRect(const TRect& r);
    static TPoint MakePoint(int x, int y);
    static TRect MakeRect(int left, int top, int right, int bottom);
    static TRect MakeRectByWH(int left, int top, int width, int height);
    static TWect MakeWect(int left, int top, int width, int height);
    static TRect WectToRect(const TWect& w);
    static TWect RectToWect(const TRect& r);
    static TRect RectToRightRect_Max(const TRect& r);
    static TRect RectToRightRect_Min(const TRect& r);
    static QString GetRectString(const TRect& r);
    static double DistanceOfPoints(const TPoint& a, const TPoint& b);
    static double DistanceOfPoints(const QList<TPoint>& polyline);
    static qint64 DistanceRoundOfPoints(const TPoint& a, const TPoint& b);
    static TPoint MidPoint(const TPoint& p1, const TPoint& p2, double distance);
    // One step of stepLength from source towards dest (never past it), then each coordinate
    // moved by a random amount in [-jitter, jitter].
    static TPoint GetMovingPoint(const TPoint& source, const TPoint& dest, double stepLength, int jitter);
    static int RandomIntByRange(int start, int end);
    static int RandomIntByRadius(int centre, int radius);  // in [centre - radius, centre + radius]
    static TPoint RandomPointInRect(const TRect& r);
    static TPoint RandomPointAtBoundary(const TRect& r);

    // Units.
    static double cmToInch(double cm);
    static double InchTo_cm(double inch);
    static double InchTo_mm(double inch);
    static double mmToInch(double mm);
    static qint64 cmToPixel(double countPerInch, double cm);
    static qint64 mmToPixel(double countPerInch, double mm);
    static double PixelTo_cm(double countPerInch, double pixel);  // 0 when countPerInch is 0
    static double PixelTo_mm(double countPerInch, double pixel);
    // The screen's pixels per inch in logical pixels (96).
    static double ScreenPixelsPerInch();
    static qint64 cmToScreenPixel(double cm);
    static qint64 mmToScreenPixel(double mm);
    static double ScreenPixelTo_cm(double pixel);
    static double ScreenPixelTo_mm(double pixel);
};
