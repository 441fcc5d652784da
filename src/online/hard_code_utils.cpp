#include "online/hard_code_utils.h"

#include "platform/tx_hardware_code.h"
#include "util/tx_md5.h"

namespace {

// Positions counted from 1, as the code was always built.
QString Md5Part(const QString& source, int position, int length)
{
    return TxMD5::GetMD5Code_ByString(source).mid(position - 1, length);
}

} // namespace

QString THardCodeUtils::MakeHardwareCode_Mini(const QString& ASystemBiosDate, const QString& AVideoBiosDate,
                                               const QString& ACpuID, const QString& AComputerName)
{
    const QString a = Md5Part(ASystemBiosDate + QStringLiteral("Sbd"), 6, 4);
    const QString b = Md5Part(AVideoBiosDate + QStringLiteral("Vbd"), 12, 4);
    // The network card is not consulted: this part is the same on every machine.
    const QString c = Md5Part(QStringLiteral("Nic"), 10, 8);
    const QString d = Md5Part(ACpuID + QStringLiteral("Cpu"), 12, 8);
    return QStringLiteral("{Mini}{%1%2%3%4}{%5}").arg(a, b, c, d, AComputerName);
}

QString THardCodeUtils::GetHardwareCode_Mini()
{
    return MakeHardwareCode_Mini(TxHardwareCode::GetSystemBiosDate(), TxHardwareCode::GetVideoBiosDate(),
                                 TxHardwareCode::GetCpuID(), TxHardwareCode::GetPcName());
}
