/*
 * Prints an adapter report on standard output. PrintAdapter gives the adapter's key, name, model,
 * presence and MAC address. It adds the regional domain, driver and live IP address for kModelMx10
 * adapters only, then hands over to PrintLink. PrintLink prints either a single not-connected line
 * or the network, BSSID, channel, rates and signal. The helpers in the anonymous namespace turn
 * raw values into text: a mode bitmask into labels, a model code into the code plus its registered
 * name, and an adapter name into the host's current address.
 */
#include "ctl/AdapterReport.h"

#include "adapter/ModelRegistry.h"
#include "models/WirelessModes.h"
#include "platform/HostIpTable.h"

#include <cstdio>
#include <string>

namespace {

// Joins, with ", ", the label of every row whose modeCode shares a bit with modes, in the order
// Rows() yields them. A mask that matches no row gives "-", not an empty string.
std::string ModeLabels(std::uint32_t modes)
{
    std::string labels;
    for (const WirelessModeRow& row : WirelessModes::Rows())
        if (modes & row.modeCode)
            labels += (labels.empty() ? "" : ", ") + std::string(row.label);
    return labels.empty() ? "-" : labels;
}

std::string LiveAddress(const std::string& adapterName)
{
    for (const hostip::AdapterEntry& entry : hostip::ReadAdapters())
        if (entry.name == adapterName)
            return entry.ipAddress;
    return "0.0.0.0";
}

// The model code, with the model's name when the program drives it.
std::string ModelText(int code)
{
    const AdapterModel* model = ModelRegistry::Find(code);
    // An unregistered code prints as the bare number: code 7 with no model gives "7", and a
    // registered one gives "7 (name)".
    return std::to_string(code) + (model ? " (" + model->displayName + ")" : "");
}

void PrintModelFacts(CNIC& nic)
{
    // Only kModelMx10 adapters get these three lines; every other model prints nothing here.
    if (nic.GetModelCode() != kModelMx10)
        return;
    std::printf("  Regional domain: %s\n", nic.countryDescription.c_str());
    std::printf("  Driver:        %s, %s\n", nic.driverVersion.c_str(), nic.driverDate.c_str());
    std::printf("  IP address:    %s\n", LiveAddress(nic.DeviceName()).c_str());
}

} // namespace

void PrintLink(const CNIC& nic)
{
    // A disconnected adapter gets this one line and none of the link fields below.
    if (nic.disconnected) {
        std::printf("  Link:          not connected\n");
        return;
    }
    std::printf("  Link:          connected\n");
    std::printf("  Network:       %s\n", nic.networkName.c_str());
    std::printf("  BSSID:         %s\n", CNIC::FormatMac(nic.bssid).c_str());
    std::printf("  Channel:       %d\n", nic.currentChannel);
    // The rate fields are halved before printing as Mbit/s, so a stored 11 prints as 5.5 and 108
    // as 54.
    std::printf("  Rates:         transmit %g Mbit/s, receive %g Mbit/s\n", nic.transmitRate / 2.0, nic.receiveRate / 2.0);
    // Prints the value DisplayedSignal derives from signalPercent, not the raw field.
    std::printf("  Signal:        %d%%\n", CNICDynamicProperty::DisplayedSignal(nic.signalPercent));
    // As in PrintModelFacts, the wireless mode line is shown only for kModelMx10.
    if (nic.GetModelCode() == kModelMx10)
        std::printf("  Wireless mode: %s\n", ModeLabels(nic.wirelessMode).c_str());
}

void PrintAdapter(CNIC& nic)
{
    std::printf("Adapter key:     %s\n", nic.AdapterKey().c_str());
    std::printf("  Adapter name:  %s\n", nic.DeviceName().c_str());
    std::printf("  Model:         %s\n", ModelText(nic.GetModelCode()).c_str());
    std::printf("  Present:       %s\n", nic.IsPresent() ? "yes" : "no");
    std::printf("  MAC address:   %s\n", CNIC::FormatMac(nic.macAddress).c_str());
    PrintModelFacts(nic);
    PrintLink(nic);
}
