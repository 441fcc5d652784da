#pragma once

#include <QString>

// The short machine code the banner page is told, so the client service can tell installations
// apart without learning anything readable about the machine.
class THardCodeUtils {
public:
    static QString GetHardwareCode_Mini();
    // The code from its sources (pure, for tests).
    static QString MakeHardwareCode_Mini(const QString& ASystemBiosDate, const QString& AVideoBiosDate,
                                         const QString& ACpuID, const QString& AComputerName);
};
