/*
 * Gathers the machine facts a hardware code is built from: the processor identification from the
 * cpuid instruction, the host name, the firmware date from sysfs, and the MAC addresses of
 * physical network cards. The adapter path runs from getifaddrs into TNetworkCardList, which
 * merges the per-address entries into one card per interface name. From there it goes into
 * TxMacAddress::FilterAndJoin, which keeps only configured, non-virtual cards and joins their
 * addresses. FormatCpuID and FilterAndJoin take plain values, so they can be checked without the
 * hardware.
 */
#include "platform/tx_hardware_code.h"

#include "platform/tx_win.h"

#include <QFile>
#include <QHostAddress>
#include <algorithm>
#include <map>
#include <stdexcept>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif
#include <ifaddrs.h>
#include <net/if.h>
#include <netpacket/packet.h>
#include <sys/socket.h>

QString TxHardwareCode::FormatCpuID(unsigned eax, unsigned ecx, unsigned edx, unsigned vendorEbx, unsigned vendorEdx,
                                    unsigned vendorEcx)
{
    // Each register becomes exactly 8 hex digits padded with zeros, e.g. 0x306a9 gives 000306a9;
    // the final toUpper turns it into 000306A9 and upper-cases the vendor text as well.
    auto hex = [](unsigned v) { return QStringLiteral("%1").arg(v, 8, 16, QLatin1Char('0')); };
    char vendor[13] = {};
    // The vendor text is stored across EBX, EDX, ECX in that order, so the registers are taken in
    // that order and not by name.
    const unsigned regs[3] = {vendorEbx, vendorEdx, vendorEcx};
    // Each register holds four characters, lowest byte first: byte b of register r lands at
    // position r*4+b, and the 13th byte stays zero to end the string.
    for (int r = 0; r < 3; ++r)
        for (int b = 0; b < 4; ++b)
            vendor[r * 4 + b] = static_cast<char>((regs[r] >> (8 * b)) & 0xFF);
    return QStringLiteral("%1-%2-%3-%4").arg(hex(eax), hex(ecx), hex(edx), QString::fromLatin1(vendor)).toUpper();
}

QString TxHardwareCode::GetCpuID()
{
#if defined(__x86_64__) || defined(__i386__)
    unsigned a0 = 0, b0 = 0, c0 = 0, d0 = 0, a1 = 0, b1 = 0, c1 = 0, d1 = 0;
    // Leaf 0 supplies the vendor registers and leaf 1 the others; if either leaf cannot be read,
    // the whole ID is empty rather than partly filled.
    if (!__get_cpuid(0, &a0, &b0, &c0, &d0) || !__get_cpuid(1, &a1, &b1, &c1, &d1))
        return QString();
    // Argument order matters: leaf 1's EAX, ECX and EDX come first, then leaf 0's EBX, EDX and ECX
    // as the vendor registers.
    return FormatCpuID(a1, c1, d1, b0, d0, c0);
#else
    return QString();
#endif
}

QString TxHardwareCode::GetPcName() { return TxWin::GetComputerName(); }

QString TxHardwareCode::GetSystemBiosDate()
{
    QFile f(QStringLiteral("/sys/class/dmi/id/bios_date"));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(f.readAll()).trimmed();
}

QString TxHardwareCode::GetVideoBiosDate() { return QString(); }

bool TNetworkCardList::LoadFromSystem(QString* AError)
{
    Items.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        if (AError)
            *AError = QStringLiteral("无法读取网卡列表");
        return false;
    }
    // getifaddrs yields one entry per address family per interface; keying by name merges them,
    // and the map also orders Items by interface name.
    std::map<QString, TNetworkCard> byName;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_name)
            continue;
        const QString name = QString::fromLocal8Bit(it->ifa_name);
        TNetworkCard& card = byName[name];
        card.AdapterName = name;
        card.Description = name;
        card.Index = static_cast<int>(::if_nametoindex(it->ifa_name));
        if (!it->ifa_addr)
            continue;
        // Packet entries carry the link-layer address: sll_halen bytes, each as two upper-case hex
        // digits joined by '-', e.g. 00-1A-2B-3C-4D-5E.
        if (it->ifa_addr->sa_family == AF_PACKET) {
            const auto* ll = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
            card.Type = ll->sll_hatype;
            QStringList bytes;
            for (int i = 0; i < ll->sll_halen; ++i)
                bytes << QStringLiteral("%1").arg(ll->sll_addr[i], 2, 16, QLatin1Char('0')).toUpper();
            card.MacAddress = bytes.join(u'-');
        } else if (it->ifa_addr->sa_family == AF_INET) {
            // Only IPv4 addresses are collected, so FirstIpAddress is the first IPv4 address
            // getifaddrs listed for that interface.
            card.IpAddresses << QHostAddress(it->ifa_addr).toString();
        }
    }
    ::freeifaddrs(list);
    for (auto& [name, card] : byName) {
        // Adapters the kernel marks as virtual have no device behind them.
        if (!QFile::exists(QStringLiteral("/sys/class/net/%1/device").arg(name)))
            card.Description += QStringLiteral(" Virtual");
        Items.push_back(card);
    }
    // An empty list counts as a failure, so GetRealNetworkCardMacAddress throws instead of
    // answering "{}".
    if (Items.empty()) {
        if (AError)
            *AError = QStringLiteral("没有找到网卡");
        return false;
    }
    return true;
}

QString TxMacAddress::FilterAndJoin(std::vector<TNetworkCard> cards)
{
    // The cards are sorted before filtering, so the joined result has a fixed order; stable_sort
    // keeps cards with equal addresses in interface-name order.
    std::stable_sort(cards.begin(), cards.end(),
                     [](const TNetworkCard& a, const TNetworkCard& b) { return a.MacAddress < b.MacAddress; });
    auto drop = [&](auto predicate) {
        cards.erase(std::remove_if(cards.begin(), cards.end(), predicate), cards.end());
    };
    drop([](const TNetworkCard& c) { return c.FirstIpAddress().isEmpty(); });
    drop([](const TNetworkCard& c) { return c.FirstIpAddress() == QLatin1String("127.0.0.1"); });
    drop([](const TNetworkCard& c) { return c.FirstIpAddress() == QLatin1String("0.0.0.0"); });
    // Each word is matched as a case-ignored substring anywhere in Description; " VPN " keeps its
    // spaces, so it only matches the letters VPN standing as a separate word. For cards from
    // LoadFromSystem, the appended " Virtual" is what these words normally match.
    const QStringList words = {QStringLiteral("Bluetooth"), QStringLiteral("蓝牙"), QStringLiteral("MiniPort"),
                               QStringLiteral("Virtual"), QStringLiteral("虚拟"), QStringLiteral(" VPN "),
                               QStringLiteral("Remote NDIS based Internet Sharing Device"),
                               QStringLiteral("TeamViewer VPN Adapter"), QStringLiteral("Tunneling")};
    for (const QString& w : words)
        drop([&](const TNetworkCard& c) { return c.Description.contains(w, Qt::CaseInsensitive); });
    QStringList parts;
    for (const auto& c : cards)
        parts << QString(c.MacAddress).remove(u'-');
    return u'{' + parts.join(u'-') + u'}';
}

QString TxMacAddress::GetRealNetworkCardMacAddress()
{
    TNetworkCardList list;
    QString error;
    if (!list.LoadFromSystem(&error))
        throw std::runtime_error(error.toStdString());
    return FilterAndJoin(list.Items);
}
