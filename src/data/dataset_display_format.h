#pragma once

#include <QString>

// A number shown through a display format of the classic kind: "0.00", "#,##0.00", "0.##",
// "0%"-free text around the digits ("￥#,##0.00", "0.0 kg"), and an optional second section
// after ";" for negative values. Digits are rounded half away from zero on the exact value, and
// written with "." and "," whatever the user's locale. A format without digit places gives the
// general number format.
QString FormatNumberDisplay(const QString& format, double value);
