/*
 * Provides numeric helpers for rounding, arithmetic to a unit, money deduction, bit packing, hex
 * text, rectangle geometry and length units. Rounding to a unit divides in long double and snaps a
 * quotient within kSnap of a whole number to it (SnapWhole). It then takes trunc or ceil and
 * rebuilds the value through Multiple, so decimal units give the nearest double. Conversions to
 * qint64 go through ToInt64, which saturates and maps NaN to 0. Many public names forward to a
 * shared implementation, so changing that one changes them all.
 */
#include "util/tx_math.h"

#include "util/number_text.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Products and quotients are taken in extended precision and stored back as doubles.
using Ext = long double;

// How close a quotient must be to a whole number to count as it (relative, at least 1 unit).
constexpr Ext kSnap = 1e-12L;

// Example: 0.3 / 0.1 in long double is about 2.9999999999999998, within 1e-12 x 3 of 3, so it
// snaps to 3 and a later trunc does not fall to 2.
Ext SnapWhole(Ext q)
{
    const Ext n = std::nearbyint(q);
    if (std::fabs(q - n) <= kSnap * std::max(Ext(1), std::fabs(n)))
        return n;
    return q;
}

// n x unit. When 1/unit is a whole number (0.1, 0.01, 0.5, 0.25, 1 ...) the result is written as
// n / (1/unit), the double nearest to the decimal multiple, so TruncEx(0.3, 0.1) is 0.3 itself
// and not 0.30000000000000004.
double Multiple(Ext n, double unit)
{
    // Below 9e15, n and r are exact as doubles, so the division below is one correctly rounded
    // operation on exact inputs.
    if (unit > 0 && std::fabs(n) < Ext(9e15)) {
        const Ext inv = Ext(1) / Ext(unit);
        const Ext r = std::nearbyint(inv);
        // Example: unit 0.1 gives inv about 9.9999999999999994 and r 10, so 3 x 0.1 is computed as
        // 3.0 / 10 = 0.3.
        if (r >= 1 && r < Ext(9e15) && std::fabs(inv - r) <= kSnap * r)
            return double(n) / double(r);
    }
    // Units whose reciprocal is not whole, such as 0.3, use the extended-precision product
    // instead.
    return double(n * Ext(unit));
}

// The remainder m (= unit x fraction of the quotient q) equals point within the noise of q.
bool NearlyEqual(Ext m, double point, Ext q, double unit)
{
    // The tolerance scales with both quotient and unit, since the rounding error carried in m
    // grows with each.
    return std::fabs(m - Ext(point)) <= kSnap * std::max(Ext(1), std::fabs(q)) * std::fabs(Ext(unit));
}

double RoundToDecimals(double v, int decimals)
{
    if (!std::isfinite(v))
        return v;
    // decimals indexes this table and must be 0 to 5; the callers here pass 1 to 5.
    static const double kPow10[] = {1, 10, 100, 1000, 10000, 100000};
    const Ext scaled = Ext(v) * Ext(kPow10[decimals]);
    // nearbyint follows the current rounding mode, round-half-to-even by default, so a scaled
    // value exactly at .5 goes to the even neighbour.
    const Ext n = std::nearbyint(scaled);
    return double(n) / kPow10[decimals];
}

qint64 ToInt64(Ext v)
{
    // v == v is false only for NaN, which maps to 0.
    if (!(v == v))
        return 0;
    // The limits sit just inside the qint64 range, so values of 9.2e18 or more saturate instead of
    // overflowing the cast.
    if (v >= Ext(9.2e18))
        return std::numeric_limits<qint64>::max();
    if (v <= Ext(-9.2e18))
        return std::numeric_limits<qint64>::min();
    return qint64(v);
}

QString TrimBlanks(const QString& s)
{
    int b = 0;
    int e = int(s.size());
    // Every code unit up to 32 (space and the control characters) counts as a blank.
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

QString WholeText(double v)
{
    // The integer part as text; +0.0 turns a negative zero into "0".
    return QString::number(std::trunc(v) + 0.0, 'f', 0);
}

// The desktop's logical inch: the program lays out in logical pixels.
constexpr double kScreenPixelsPerInch = 96.0;

} // namespace

// ---- whole numbers and decimals ----

qint64 TxMath::RoundBank(double r) { return ToInt64(std::nearbyint(Ext(r))); }

// Half rounds up for positives: 2.5 gives 3. For negatives r - t is never positive, so the result
// is trunc: -2.5 and -2.7 both give -2.
qint64 TxMath::RoundClassic(double r)
{
    const Ext t = std::trunc(Ext(r));
    return ToInt64(Ext(r) - t >= Ext(0.5) ? t + 1 : t);
}

// Round0 keeps one decimal, Round00 two, up to five for Round00000; Round00(2.675) scales to about
// 267.49999999999998 and gives 2.67.
double TxMath::Round0(double v) { return RoundToDecimals(v, 1); }
double TxMath::Round00(double v) { return RoundToDecimals(v, 2); }
double TxMath::Round000(double v) { return RoundToDecimals(v, 3); }
double TxMath::Round0000(double v) { return RoundToDecimals(v, 4); }
double TxMath::Round00000(double v) { return RoundToDecimals(v, 5); }

// RoundUp and CeilUp are the same ceiling: 1.2 gives 2 and -1.2 gives -1.
qint64 TxMath::RoundUp(double x) { return ToInt64(std::ceil(Ext(x))); }
qint64 TxMath::CeilUp(double d) { return ToInt64(std::ceil(Ext(d))); }

// Integer division truncates toward zero, so TruncInt0 turns 15 into 10 and -15 into -10.
qint64 TxMath::TruncInt0(qint64 n) { return n / 10 * 10; }
qint64 TxMath::TruncInt00(qint64 n) { return n / 100 * 100; }
qint64 TxMath::TruncInt000(qint64 n) { return n / 1000 * 1000; }
qint64 TxMath::TruncInt0000(qint64 n) { return n / 10000 * 10000; }

// ---- to a unit ----

double TxMath::ModBy(double total, double unit)
{
    if (unit == 0)
        return 0;
    // Snapping first makes an exact decimal multiple give 0: ModBy(0.3, 0.1) is 0, not a value
    // just under 0.1.
    const Ext q = SnapWhole(Ext(total) / Ext(unit));
    const Ext frac = q - std::trunc(q);
    if (frac == 0)
        return 0;
    // For a negative total the fraction is negative, so the remainder is negative too:
    // ModBy(-0.25, 0.1) is about -0.05.
    return double(Ext(unit) * frac);
}

double TxMath::LessBy(double total, double unit)
{
    if (unit == 0)
        return 0;
    const Ext q = SnapWhole(Ext(total) / Ext(unit));
    const Ext frac = q - std::trunc(q);
    if (frac == 0)
        return 0;
    // The distance up to the next multiple: LessBy(0.25, 0.1) is 0.1 x 0.5 = 0.05, and an exact
    // multiple gives 0, not a whole unit.
    return double(Ext(unit) * (1 - frac));
}

double TxMath::TruncEx(double v, double unit)
{
    // Zero and negative values, and units that are not positive, come back unchanged.
    if (v <= 0 || unit <= 0)
        return v;
    // Example: TruncEx(0.37, 0.1) truncates 3.7 to 3 and rebuilds it as 3 / 10 = 0.3.
    return Multiple(std::trunc(SnapWhole(Ext(v) / Ext(unit))), unit);
}

double TxMath::CarryUp(double d, double unit)
{
    if (d < 0 || unit <= 0)
        return d;
    // Example: CarryUp(0.31, 0.1) ceils 3.1 to 4 and gives 0.4, while CarryUp(0.3, 0.1) snaps to 3
    // and stays 0.3.
    return Multiple(std::ceil(SnapWhole(Ext(d) / Ext(unit))), unit);
}

double TxMath::RoundByUnit_Float(double n, double unit, double point)
{
    if (unit == 0)
        return 0;
    const Ext q = SnapWhole(Ext(n) / Ext(unit));
    const Ext a = std::trunc(q);
    const Ext m = Ext(unit) * (q - a);  // ModBy(n, unit), kept in extended precision
    // Rounds up when the remainder reaches point, and a remainder within the noise of point counts
    // as reaching it; m 0 never rounds up. Example: n 0.35, unit 0.1, point 0.05 gives m just
    // under 0.05 but within tolerance, so the result is 0.4.
    if (m > 0 && (m >= Ext(point) || NearlyEqual(m, point, q, unit)))
        return Multiple(a + 1, unit);
    return Multiple(a, unit);
}

double TxMath::RoundEx(double v, double unit, double point)
{
    // Only positive values with 0 <= point < unit are rounded; anything else comes back unchanged,
    // where RoundByUnit_Float would still round it.
    if (v <= 0 || unit <= 0 || point < 0 || unit <= point)
        return v;
    return RoundByUnit_Float(v, unit, point);
}

qint64 TxMath::RoundByUnit_Int(qint64 n, qint64 unit, qint64 point)
{
    if (unit == 0)
        return 0;
    // C++ division and remainder truncate toward zero, so for negative n, m is negative: n -17,
    // unit 10, point 5 gives -10.
    qint64 a = n / unit;
    const qint64 m = n % unit;
    if (m >= point && m > 0)
        ++a;
    return a * unit;
}

double TxMath::RoundMoneyBy45(double money, double minMoney, double minMoney45)
{
    if (minMoney == 0)
        return money;
    // Money is worked in hundredths (fen): minMoney 0.5 gives v 50.
    const qint64 v = ToInt64(std::nearbyint(Ext(minMoney) * 100));
    if (v == 0)
        return money; // a minimum below half a fen has no multiple in fen to round to
    // u is money in whole fen, truncated, and c counts whole minMoney steps: 12.347 gives u 1234,
    // c 1234 / 50 = 24 and d 12.0.
    const qint64 u = ToInt64(std::trunc(SnapWhole(Ext(money) * 100)));
    const qint64 c = u / v;
    const double d = Multiple(Ext(c), minMoney);
    // The leftover above d and the threshold are compared in units of 0.0001: leftover 0.347 is
    // 3470, so with minMoney45 0.25 (2500) the result rounds up to 12.5.
    const qint64 e = ToInt64(std::nearbyint((Ext(money) - Ext(d)) * 10000));
    const qint64 f = ToInt64(std::nearbyint(Ext(minMoney45) * 10000));
    return e > f ? Multiple(Ext(c) + 1, minMoney) : d;
}

// ---- division ----

double TxMath::Divide(double x, double y, double def)
{
    // A zero divisor yields def instead of an infinity or NaN.
    if (y == 0)
        return def;
    return double(Ext(x) / Ext(y));
}

// Divide_Zero and Divide_Safely are the same call with 0 as the fallback.
double TxMath::Divide_Zero(double x, double y) { return Divide(x, y, 0); }
double TxMath::Divide_Safely(double x, double y) { return Divide(x, y, 0); }

qint64 TxMath::DivideRound(double x, double y)
{
    if (y == 0)
        return 0;
    // Ties go to the even integer under the default rounding mode: 5 / 2 gives 2 and 7 / 2 gives
    // 4.
    return ToInt64(std::nearbyint(Ext(x) / Ext(y)));
}

qint64 TxMath::DivideTrunc(double x, double y)
{
    if (y == 0)
        return 0;
    // Snapping keeps 0.3 / 0.1 at 3 rather than truncating to 2.
    return ToInt64(std::trunc(SnapWhole(Ext(x) / Ext(y))));
}

qint64 TxMath::DivideUpInt(double x, double y)
{
    if (y == 0)
        return 0;
    // Snapping keeps 0.3 / 0.1 at 3 rather than ceiling to 4.
    return ToInt64(std::ceil(SnapWhole(Ext(x) / Ext(y))));
}

qint64 TxMath::DivideRoundUp(double x, double y) { return DivideUpInt(x, y); }

qint64 TxMath::DivideRound_ByBoundary(double a, double b, double boundary)
{
    if (b == 0)
        return 0;
    const Ext q = SnapWhole(Ext(a) / Ext(b));
    Ext result = std::trunc(q);
    const Ext m = Ext(b) * (q - result);  // ModBy(a, b)
    // Adds one only when the remainder is above boundary by more than the noise tolerance; a
    // remainder equal to boundary keeps the truncated quotient. Example: a 7, b 2, boundary 0.5
    // gives m 1 and the result 4.
    if ((m != 0 || boundary != 0) && m > Ext(boundary) && !NearlyEqual(m, boundary, q, b))
        result += 1;
    return ToInt64(result);
}

// The reciprocal of x in extended precision, with 0 for x 0.
double TxMath::ReserveSafely(double x) { return x == 0 ? 0 : double(1 / Ext(x)); }

double TxMath::RootOf(double base, double n)
{
    if (n == 0)
        return 0;
    if (n == 2)
        return std::sqrt(base);
    // Any n other than 0 and 2 uses pow with the reciprocal of n: RootOf(27, 3) is pow(27,
    // 0.333...), about 3.
    return std::pow(base, double(1 / Ext(n)));
}

double TxMath::Factorial(int x)
{
    // Negative input gives 0; 0 and 1 give 1 because the loop body never runs.
    if (x < 0)
        return 0;
    Ext r = 1;
    for (int i = 2; i <= x; ++i)
        r *= i;
    return double(r);
}

// ---- comparison and ranges ----

int TxMath::CompareNumber(qint64 a, qint64 b) { return a > b ? 1 : (a < b ? -1 : 0); }
int TxMath::CompareNumber(double a, double b) { return a > b ? 1 : (a < b ? -1 : 0); }
int TxMath::GetSign_3(double a, double b) { return CompareNumber(a, b); }
int TxMath::GetSign(qint64 n) { return n > 0 ? 1 : (n < 0 ? -1 : 0); }
int TxMath::GetNumberSign(double x) { return x > 0 ? 1 : (x < 0 ? -1 : 0); }

bool TxMath::IsSameFloat(double d1, double d2, int rateOrDigits)
{
    // A value of 10 or more is used as the scale itself, a smaller one as a count of decimals: 2
    // compares at 100, 1000 at 1000.
    const Ext f = rateOrDigits >= 10 ? Ext(rateOrDigits) : std::pow(Ext(10), Ext(rateOrDigits));
    // Both sides are rounded at that scale and compared: IsSameFloat(1.004, 1.001, 2) is true,
    // since both become 100.
    return std::nearbyint(f * Ext(d1)) == std::nearbyint(f * Ext(d2));
}

bool TxMath::IsSameMoney2(double d1, double d2) { return IsSameFloat(d1, d2, 2); }
bool TxMath::IsSameMoney5(double d1, double d2) { return IsSameFloat(d1, d2, 5); }

// NaN gives false; an infinity gives true, since trunc returns it unchanged.
bool TxMath::IsInteger(double d) { return d == std::trunc(d); }

bool TxMath::IsInMinMax(double d, double min, double max, bool allowEqualMin, bool allowEqualMax)
{
    // Open interval by default, each end included only by its flag; with min > max only an allowed
    // end that matches d answers true.
    return (min < d && d < max) || (allowEqualMin && d == min) || (allowEqualMax && d == max);
}

bool TxMath::IsInRangeString(double d, const QString& range)
{
    // For text like "[1, 5)" the brackets decide which ends are included, then every bracket is
    // removed and the numbers are split at the first comma.
    QString s = TrimBlanks(range);
    const bool allowMin = s.startsWith(QLatin1Char('['));
    const bool allowMax = s.endsWith(QLatin1Char(']'));
    for (const QChar bracket : {QLatin1Char('['), QLatin1Char(']'), QLatin1Char('('), QLatin1Char(')')})
        s.remove(bracket);
    const int comma = int(s.indexOf(QLatin1Char(',')));
    // Text without a comma is no range, so every d is outside it.
    if (comma < 0)
        return false;
    // An unreadable bound falls back to the 0 passed here.
    const double min = xStrToFloatDef(s.left(comma), 0);
    const double max = xStrToFloatDef(s.mid(comma + 1), 0);
    return IsInMinMax(d, min, max, allowMin, allowMax);
}

bool TxMath::Is_Min_Middle_Max(double min, double middle, double max, bool allowEqualMin, bool allowEqualMax)
{
    const bool lowOk = allowEqualMin ? min <= middle : min < middle;
    const bool highOk = allowEqualMax ? middle <= max : middle < max;
    return lowOk && highOk;
}

qint64 TxMath::LimiteInRange(qint64 a, qint64 min, qint64 max) { return a < min ? min : (a > max ? max : a); }
int TxMath::LimiteInRange(int a, int min, int max) { return a < min ? min : (a > max ? max : a); }
double TxMath::LimiteInRange(double a, double min, double max) { return a < min ? min : (a > max ? max : a); }

// 0 when either value is negative, otherwise the smaller of the two.
double TxMath::Min_Zero(double a, double b)
{
    if (a < 0 || b < 0)
        return 0;
    return std::min(a, b);
}

// ---- digits and format texts ----

int TxMath::GetFloatDigitCount(double f)
{
    // Counts decimals by scaling by 10 until the product is whole, up to 8; whole numbers give 0
    // and 9 means none of the 8 scales came out whole.
    const double a = std::fabs(f);
    if (a == std::trunc(a))
        return 0;
    Ext scale = 1;
    for (int i = 1; i <= 8; ++i) {
        scale *= 10;
        // Literally p == Round(p); that calls 1.15 three decimals (1.15 x 100 is
        // 114.99999999999999), so p this close to a whole number counts as one.
        const double p = double(Ext(a) * scale);
        const double n = std::nearbyint(p);
        if (p == n || std::fabs(Ext(p) - Ext(n)) <= kSnap * std::fabs(Ext(p)))
            return i;
    }
    return 9;
}

QString TxMath::GetFloatFormatString_2_5(double f)
{
    // The digit count is clamped to 2 to 5 and put into a printf-style format: 1.5 gives "%.2f"
    // and 1.123456 gives "%.5f".
    return QStringLiteral("%.%1f").arg(std::clamp(GetFloatDigitCount(f), 2, 5));
}

QString TxMath::GetFloatFormat_x_2f(const QList<double>& values)
{
    if (values.isEmpty())
        return QStringLiteral("%.2f");
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // Width is the longer integer part of the smallest and largest value, plus 3 for the point and
    // two decimals: {-12.5, 3} gives 3 + 3 = 6 and "%6.2f".
    const qsizetype len = std::max(WholeText(*lo).size(), WholeText(*hi).size()) + 3;
    return QStringLiteral("%%1.2f").arg(len);
}

int TxMath::GetNumberLen_Int(qint64 n)
{
    // The magnitude is taken in unsigned arithmetic so the minimum qint64 does not overflow; the
    // sign is not counted, so -123 gives 3.
    quint64 u = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    int count = 1;
    while (u >= 10) {
        u /= 10;
        ++count;
    }
    return count;
}

// The sign counts here: -123 has length 4.
int TxMath::MaxLength(int len, qint64 v) { return std::max(len, int(QString::number(v).size())); }
// Only the integer part is measured: -0.5 becomes "0" with length 1, and -12.5 becomes "-12" with
// length 3.
int TxMath::MaxLength(int len, double v) { return std::max(len, int(WholeText(v).size())); }

int TxMath::PickOneDigit_Right(qint64 n, int i)
{
    const quint64 u = n < 0 ? quint64(0) - quint64(n) : quint64(n);
    // Only the units (i 1) and tens (i 2) digits are read, on the magnitude; any other i gives 0.
    // Example: n -345, i 2 gives 4.
    if (i == 1)
        return int(u % 10);
    if (i == 2)
        return int(u / 10 % 10);
    return 0;
}

// ---- money deduction ----

double TxMath::DeductFromBalance(double& balance, double& fee)
{
    // Takes the smaller of the two out of both and returns it, only when both are positive:
    // balance 30, fee 50 leaves 0 and 20 and returns 30.
    if (balance > 0 && fee > 0) {
        const double d = std::min(balance, fee);
        balance -= d;
        fee -= d;
        return d;
    }
    return 0;
}

// These four names forward to DeductFromBalance.
double TxMath::DeductMoney(double& balance, double& fee) { return DeductFromBalance(balance, fee); }
double TxMath::DeductFromRemain_ReturnDeducted(double& remain, double& current) { return DeductFromBalance(remain, current); }
void TxMath::DeductFromRemain(double& remain, double& current) { DeductFromBalance(remain, current); }
void TxMath::DeductAsMinMoney(double& main, double& part) { DeductFromBalance(main, part); }

void TxMath::DeductFromRemain_AllowNegative(double& remain, double& current)
{
    // Only remain must be positive; a negative current makes d negative, so remain grows and
    // current rises to 0: remain 10, current -3 gives 13 and 0.
    if (remain > 0) {
        const double d = std::min(remain, current);
        remain -= d;
        current -= d;
    }
}

// The amount both can give up without going below zero, or 0 if either is not positive.
double TxMath::DeductToZero(double a, double b) { return a <= 0 || b <= 0 ? 0 : std::min(a, b); }
qint64 TxMath::DeductToZero(qint64 a, qint64 b) { return a <= 0 || b <= 0 ? 0 : std::min(a, b); }

double TxMath::DeductToZero_var(double& a, double& b)
{
    const double d = DeductToZero(a, b);
    a -= d;
    b -= d;
    return d;
}

qint64 TxMath::DeductToZero_var(qint64& a, qint64& b)
{
    const qint64 d = DeductToZero(a, b);
    a -= d;
    b -= d;
    return d;
}

double TxMath::ZeroSubtract(double a, double b) { return ZeroSubtract_2(a, b, 0); }
qint64 TxMath::ZeroSubtract(qint64 a, qint64 b) { return ZeroSubtract_2(a, b, 0); }

double TxMath::ZeroSubtract_2(double a, double b, double z)
{
    double taken = 0;
    return ZeroSubtract_Distinct(a, b, taken, z);
}

qint64 TxMath::ZeroSubtract_2(qint64 a, qint64 b, qint64 z)
{
    qint64 taken = 0;
    return ZeroSubtract_Distinct(a, b, taken, z);
}

double TxMath::ZeroSubtract_Distinct(double a, double b, double& taken, double z)
{
    // b - z is taken from a only when a >= b and both exceed z; otherwise nothing is taken.
    // Example: a 10, b 4, z 1 takes 3 and returns 7.
    taken = (a >= b && a > z && b > z) ? b - z : 0;
    return a - taken;
}

qint64 TxMath::ZeroSubtract_Distinct(qint64 a, qint64 b, qint64& taken, qint64 z)
{
    taken = (a >= b && a > z && b > z) ? b - z : 0;
    return a - taken;
}

// Applies the same amount to both: a 10, b 4, z 1 leaves a 7 and b 1 and returns 3.
double TxMath::ZeroSubtract_Var(double& a, double& b, double z)
{
    double taken = 0;
    a = ZeroSubtract_Distinct(a, b, taken, z);
    b -= taken;
    return taken;
}

qint64 TxMath::ZeroSubtract_Var(qint64& a, qint64& b, qint64 z)
{
    qint64 taken = 0;
    a = ZeroSubtract_Distinct(a, b, taken, z);
    b -= taken;
    return taken;
}

// ---- bits and hexadecimal ----

quint16 TxMath::MakeWord(quint8 low, quint8 high) { return quint16((quint16(high) << 8) | low); }
// high fills the upper 16 bits: low 0x1234, high 0xABCD gives 0xABCD1234.
quint32 TxMath::MakeDword(quint16 low, quint16 high) { return (quint32(high) << 16) | low; }

quint32 TxMath::MakeDword_2(quint8 b0, quint8 b1, quint8 b2, quint8 b3)
{
    // Little-endian order: b0 is the least significant byte and b3 the most.
    return quint32(b0) | (quint32(b1) << 8) | (quint32(b2) << 16) | (quint32(b3) << 24);
}

quint8 TxMath::LowByteOfWord(quint16 w) { return quint8(w & 0xFF); }
quint8 TxMath::HighByteOfWord(quint16 w) { return quint8(w >> 8); }

void TxMath::WordTo2Byte(quint16 w, quint8& low, quint8& high)
{
    low = LowByteOfWord(w);
    high = HighByteOfWord(w);
}

quint32 TxMath::ROL(quint32 d, int n)
{
    // The count is reduced mod 32 and a count of 0 returns d itself, because shifting a 32-bit
    // value by 32 is undefined.
    n &= 31;
    return n == 0 ? d : (d << n) | (d >> (32 - n));
}

quint32 TxMath::ROR(quint32 d, int n)
{
    n &= 31;
    return n == 0 ? d : (d >> n) | (d << (32 - n));
}

// Fixed width, zero-padded and upper case: 10 gives "0A".
QString TxMath::ByteToHexString(quint8 b) { return QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper(); }
QString TxMath::WordToHexString(quint16 w) { return QStringLiteral("%1").arg(w, 4, 16, QLatin1Char('0')).toUpper(); }
QString TxMath::DwordToHexString(quint32 d) { return QStringLiteral("%1").arg(d, 8, 16, QLatin1Char('0')).toUpper(); }

qint64 TxMath::HexStringToInt(const QString& s)
{
    const QString t = TrimBlanks(s);
    // Blanks are trimmed first; more than 16 digits, any non-hex character or a "0x" prefix gives
    // 0.
    if (t.isEmpty() || t.size() > 16)
        return 0;
    quint64 value = 0;
    for (const QChar c : t) {
        const int d = HexDigit(c);
        if (d < 0)
            return 0;
        value = value * 16 + quint64(d);
    }
    return qint64(value);
}

qint64 TxMath::HexStringToInt2(const QString& s)
{
    // Unlike HexStringToInt nothing is trimmed, so " A" gives 0; an empty string also gives 0.
    quint64 value = 0;
    for (const QChar c : s) {
        const int d = HexDigit(c);
        if (d < 0)
            return 0;
        value = value * 16 + quint64(d);
    }
    return qint64(value);
}

// ---- geometry ----

TPoint TxMath::CenterPointOfRect(const TRect& r)
{
    // Sums in qint64 so large coordinates do not overflow int, and halves truncate toward zero:
    // Left 1, Right 4 gives 2.
    return {int((qint64(r.Left) + r.Right) / 2), int((qint64(r.Top) + r.Bottom) / 2)};
}

double TxMath::CenterX_OfRect(const TRect& r) { return (double(r.Left) + r.Right) / 2; }
double TxMath::CenterY_OfRect(const TRect& r) { return (double(r.Top) + r.Bottom) / 2; }

TRect TxMath::OffsetRect_ByRate(const TRect& r, double xRate, double yRate)
{
    // Each edge is scaled on its own and rounded half to even: rate 0.5 turns Left 3 into 2.
    return {int(RoundBank(r.Left * xRate)), int(RoundBank(r.Top * yRate)), int(RoundBank(r.Right * xRate)),
            int(RoundBank(r.Bottom * yRate))};
}

bool TxMath::PointInRect(const TPoint& p, const TRect& r)
{
    // Left and Top are inclusive, Right and Bottom exclusive.
    return p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom;
}

bool TxMath::RectInRect(const TRect& inner, const TRect& outer)
{
    // The bottom-right corner must itself be inside, so an inner rect whose Right or Bottom equals
    // the outer one's answers false.
    return PointInRect({inner.Left, inner.Top}, outer) && PointInRect({inner.Right, inner.Bottom}, outer);
}

bool TxMath::SamePoint(const TPoint& a, const TPoint& b) { return a == b; }
bool TxMath::SameRect(const TRect& a, const TRect& b) { return a == b; }
int TxMath::WidthOfRect(const TRect& r) { return r.Right - r.Left; }
int TxMath::HeightOfRect(const TRect& r) { return r.Bottom - r.Top; }
TPoint TxMath::MakePoint(int x, int y) { return {x, y}; }
TRect TxMath::MakeRect(int left, int top, int right, int bottom) { return {left, top, right, bottom}; }
TRect TxMath::MakeRectByWH(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }
TWect TxMath::MakeWect(int left, int top, int width, int height) { return {left, top, width, height}; }
TRect TxMath::WectToRect(const TWect& w) { return MakeRectByWH(w.Left, w.Top, w.Width, w.Height); }
TWect TxMath::RectToWect(const TRect& r) { return {r.Left, r.Top, WidthOfRect(r), HeightOfRect(r)}; }

TRect TxMath::RectToRightRect_Max(const TRect& r)
{
    const int w = WidthOfRect(r);
    const int h = HeightOfRect(r);
    const int side = std::max(w, h);
    // Both squares are centred on the rect with halves truncated: w 5, h 2 gives side 5 and Top
    // moved by (2 - 5) / 2 = -1.
    return MakeRectByWH(r.Left + (w - side) / 2, r.Top + (h - side) / 2, side, side);
}

TRect TxMath::RectToRightRect_Min(const TRect& r)
{
    const int w = WidthOfRect(r);
    const int h = HeightOfRect(r);
    const int side = std::min(w, h);
    return MakeRectByWH(r.Left + (w - side) / 2, r.Top + (h - side) / 2, side, side);
}

QString TxMath::GetRectString(const TRect& r)
{
    return QStringLiteral("Left=%1 Top=%2\r\nRight=%3 Bottom=%4\r\nWidth=%5 Height=%6")
        .arg(r.Left)
        .arg(r.Top)
        .arg(r.Right)
        .arg(r.Bottom)
        .arg(WidthOfRect(r))
        .arg(HeightOfRect(r));
}

double TxMath::DistanceOfPoints(const TPoint& a, const TPoint& b)
{
    // Coordinates are widened to double before subtracting, and hypot keeps the squares from
    // overflowing.
    return std::hypot(double(b.X) - a.X, double(b.Y) - a.Y);
}

double TxMath::DistanceOfPoints(const QList<TPoint>& polyline)
{
    double sum = 0;
    // Sum of the segment lengths; fewer than two points give 0.
    for (qsizetype i = 1; i < polyline.size(); ++i)
        sum += DistanceOfPoints(polyline[i - 1], polyline[i]);
    return sum;
}

qint64 TxMath::DistanceRoundOfPoints(const TPoint& a, const TPoint& b) { return RoundBank(DistanceOfPoints(a, b)); }

TPoint TxMath::MidPoint(const TPoint& p1, const TPoint& p2, double distance)
{
    const double d = DistanceOfPoints(p1, p2);
    // Coincident points return p1, which avoids dividing by zero.
    if (d == 0)
        return p1;
    // t is the fraction of the way to p2; a distance beyond d lands past p2 on the same line.
    const double t = distance / d;
    return {int(p1.X + RoundBank((double(p2.X) - p1.X) * t)), int(p1.Y + RoundBank((double(p2.Y) - p1.Y) * t))};
}

TPoint TxMath::GetMovingPoint(const TPoint& source, const TPoint& dest, double stepLength, int jitter)
{
    // The step lands exactly on dest once dest is within stepLength.
    TPoint p = DistanceOfPoints(source, dest) <= stepLength ? dest : MidPoint(source, dest, stepLength);
    if (jitter > 0) {
        // end is exclusive, so each offset lies in -jitter to jitter.
        p.X += RandomIntByRange(-jitter, jitter + 1);
        p.Y += RandomIntByRange(-jitter, jitter + 1);
    }
    return p;
}

int TxMath::RandomIntByRange(int start, int end)
{
    if (end < start)
        return 0;
    if (end == start)
        return start;
    // The result lies in start to end - 1, and the 64-bit span allows ranges wider than int: (0,
    // 4) gives 0 to 3.
    return int(start + QRandomGenerator::global()->bounded(qint64(end) - qint64(start)));
}

int TxMath::RandomIntByRadius(int centre, int radius)
{
    radius = std::abs(radius);
    // Both ends are included: centre 10, radius 2 gives 8 to 12.
    return RandomIntByRange(centre - radius, centre + radius + 1);
}

TPoint TxMath::RandomPointInRect(const TRect& r)
{
    // Right and Bottom are exclusive as in PointInRect; an empty side gives Left or Top and an
    // inverted one gives 0.
    return {RandomIntByRange(r.Left, r.Right), RandomIntByRange(r.Top, r.Bottom)};
}

TPoint TxMath::RandomPointAtBoundary(const TRect& r)
{
    // The outermost pixels: right and bottom edges are exclusive, so the last column is Right - 1.
    const int lastX = std::max(r.Left, r.Right - 1);
    const int lastY = std::max(r.Top, r.Bottom - 1);
    // Picks top, bottom, left or right edge with equal chance.
    switch (RandomIntByRange(0, 4)) {
    case 0: return {RandomIntByRange(r.Left, lastX + 1), r.Top};
    case 1: return {RandomIntByRange(r.Left, lastX + 1), lastY};
    case 2: return {r.Left, RandomIntByRange(r.Top, lastY + 1)};
    default: return {lastX, RandomIntByRange(r.Top, lastY + 1)};
    }
}

// ---- units ----

double TxMath::cmToInch(double cm) { return double(Ext(cm) / Ext(2.54)); }
double TxMath::InchTo_cm(double inch) { return double(Ext(inch) * Ext(2.54)); }
double TxMath::InchTo_mm(double inch) { return double(Ext(inch) * Ext(25.4)); }
double TxMath::mmToInch(double mm) { return double(Ext(mm) / Ext(25.4)); }
// 2.54 cm to the inch: at 96 per inch, 1 cm is about 37.8 and rounds to 38.
qint64 TxMath::cmToPixel(double countPerInch, double cm) { return RoundBank(cmToInch(cm) * countPerInch); }
qint64 TxMath::mmToPixel(double countPerInch, double mm) { return RoundBank(mmToInch(mm) * countPerInch); }
// A zero density gives 0 instead of dividing by zero.
double TxMath::PixelTo_cm(double countPerInch, double pixel) { return countPerInch == 0 ? 0 : InchTo_cm(pixel / countPerInch); }
double TxMath::PixelTo_mm(double countPerInch, double pixel) { return countPerInch == 0 ? 0 : InchTo_mm(pixel / countPerInch); }
double TxMath::ScreenPixelsPerInch() { return kScreenPixelsPerInch; }
qint64 TxMath::cmToScreenPixel(double cm) { return cmToPixel(ScreenPixelsPerInch(), cm); }
qint64 TxMath::mmToScreenPixel(double mm) { return mmToPixel(ScreenPixelsPerInch(), mm); }
double TxMath::ScreenPixelTo_cm(double pixel) { return PixelTo_cm(ScreenPixelsPerInch(), pixel); }
double TxMath::ScreenPixelTo_mm(double pixel) { return PixelTo_mm(ScreenPixelsPerInch(), pixel); }
