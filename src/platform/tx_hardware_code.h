#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Machine identifiers from which the hardware code is built.
class TxHardwareCode {
public:
    // "EAX-ECX-EDX-VENDOR" of the processor identification (function 1 registers as 8 hex digits
    // each, then the 12-character vendor text), upper case. Empty where the instruction is missing.
    static QString GetCpuID();
    static QString GetPcName();
    // The firmware dates the system reports ("/sys/class/dmi/id/bios_date"); empty when unreadable.
    static QString GetSystemBiosDate();
    // There is no separate video firmware date here: empty.
    static QString GetVideoBiosDate();
    // Formats the processor identifier from its register values (pure, for tests).
    static QString FormatCpuID(unsigned eax, unsigned ecx, unsigned edx, unsigned vendorEbx, unsigned vendorEdx,
                               unsigned vendorEcx);
};

struct TNetworkCard {
    QString AdapterName;
    QString Description;
    QString MacAddress;  // "00-1A-2B-3C-4D-5E"
    int Index = 0;
    int Type = 0;
    bool DhcpEnabled = false;
    QStringList IpAddresses;
    QString FirstIpAddress() const { return IpAddresses.isEmpty() ? QString() : IpAddresses.first(); }
};

class TNetworkCardList {
public:
    std::vector<TNetworkCard> Items;
    // Reads the system's adapters; false when the list cannot be read.
    bool LoadFromSystem(QString* AError = nullptr);
};

class TxMacAddress {
public:
    // "{addr-addr}" of the real network cards (see FilterAndJoin); throws std::runtime_error when
    // the adapter list cannot be read.
    static QString GetRealNetworkCardMacAddress();
    // Sorts by address, drops loopback, unconfigured, Bluetooth, virtual, VPN and tunnel adapters,
    // and joins the remaining addresses without "-" inside braces (pure, for tests).
    static QString FilterAndJoin(std::vector<TNetworkCard> cards);
};
