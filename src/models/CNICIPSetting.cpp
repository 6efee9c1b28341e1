/*
 * Reads and writes the TCP/IP settings the host keeps for one adapter in the registry, and
 * restarts the adapter's network device after a write. SetAdapterKey fixes the adapter name and
 * hardware id once; TcpipKeyPath then picks the Tcpip interface key on 2000/XP, or searches the
 * \Enum tree for the MSTCP class key on 98/Me. ReadHostIpSettings builds a fresh settings record
 * on each call, keeps it in current_ and calls OnHostIpChanged when the record or the DHCP lease
 * differs. ApplyHostIpSettings rereads, writes every value inside one RegistryTransaction and then
 * finds the device through SetupAPI by its hardware id.
 */
#include "models/CNICIPSetting.h"

#include "adapter/AdapterKeys.h"
#include "models/IpInfoCache.h"
#include "platform/HostOs.h"
#include "platform/RegistryTransaction.h"
#include "platform/ServiceManager.h"
#include "platform/SetupApi.h"
#include "profiles/CRegistry.h"
#include "profiles/IPAddress.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Written for the addresses of a DHCP adapter; on 98/Me, its presence in IPAddress is how DHCP is
// recognised.
constexpr const char* UnsetAddress = "0.0.0.0";
// Lease values that are removed from an NT interface key when it switches to fixed settings.
constexpr const char* DhcpValues[] = {"DhcpIPAddress", "DhcpSubnetMask", "DhcpNameServer", "DhcpDefaultGateway",
                                      "DhcpSubnetMaskOpt"};
constexpr DWORD MaxHardwareIdBytes = 260;

bool Is9x()
{
    const HostOsClass host = HostOs::Class();
    return host == HostOsClass::Windows98 || host == HostOsClass::WindowsMe;
}

// A key that cannot be opened gives an empty list, so the nested search simply finds nothing
// there.
std::vector<std::string> SubkeysOf(const std::string& path)
{
    std::vector<std::string> names;
    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    if (key.OpenForRead(path))
        key.ListSubkeys(names);
    return names;
}

// Empty text when the key cannot be opened, which never equals the "Net\\" driver name being
// sought.
std::string TextAt(const std::string& path, const char* name)
{
    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    return key.OpenForRead(path) ? key.ReadText(name) : std::string();
}

// The first value of the device's "Bindings" that names an MSTCP binding.
std::string MstcpBinding(const std::string& devicePath)
{
    CRegistry bindings;
    bindings.SetRoot(HKEY_LOCAL_MACHINE);
    std::vector<std::string> names;
    if (bindings.OpenForRead(devicePath + "\\Bindings"))
        bindings.ListValues(names);
    const auto found = std::find_if(names.begin(), names.end(),
                                    [](const std::string& name) { return name.find("MSTCP") != std::string::npos; });
    return found == names.end() ? std::string() : *found;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The strings of a REG_MULTI_SZ, or of ","-separated text, up to the first empty one.
std::vector<std::string> Items(const std::string& text, char separator)
{
    std::vector<std::string> items;
    // A separator at the start of an item ends the list: "a,b,,c" gives "a" and "b", and a
    // trailing separator adds nothing, so "a," gives "a". std::min turns npos into the text's end
    // for the last item.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        if (end == start)
            break;
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::vector<std::string> TextListItems(CRegistry& key, const char* name)
{
    std::string list;
    return key.ReadTextList(name, list) < 0 ? std::vector<std::string>() : Items(list, '\0');
}

std::vector<std::string> CommaItems(CRegistry& key, const char* name) { return Items(key.ReadText(name), ','); }

// The list ends at the first entry that is not a non-zero address.
std::vector<std::uint32_t> AddressesUntilBad(const std::vector<std::string>& items)
{
    std::vector<std::uint32_t> addresses;
    for (const std::string& item : items) {
        const std::uint32_t address = ParseDottedAddress(item);
        // Stops at the first item that parses as 0, so a zero in the middle hides every later
        // entry.
        if (address == 0)
            break;
        addresses.push_back(address);
    }
    return addresses;
}

// Pairs the lists only when they are equally long.
std::vector<VexaIPAndMask> PairedAddresses(const std::vector<std::string>& addresses,
                                          const std::vector<std::string>& masks)
{
    std::vector<VexaIPAndMask> pairs;
    // Two addresses with one mask give no pairs at all, and so no fixed address.
    if (addresses.size() != masks.size())
        return pairs;
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        const std::uint32_t address = ParseDottedAddress(addresses[i]);
        // Only the address ends the pairing when it parses as 0; a mask of 0 is kept.
        if (address == 0)
            break;
        pairs.push_back({address, ParseDottedAddress(masks[i])});
    }
    return pairs;
}

std::vector<std::string> Dotted(const std::vector<std::uint32_t>& addresses)
{
    std::vector<std::string> texts;
    for (std::uint32_t address : addresses)
        texts.push_back(FormatDottedAddress(address));
    return texts;
}

// The first count addresses, or masks, of the pairs as dotted texts.
std::vector<std::string> Dotted(const std::vector<VexaIPAndMask>& pairs, std::uint32_t VexaIPAndMask::*member,
                                std::size_t count)
{
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < count; ++i)
        texts.push_back(FormatDottedAddress(pairs[i].*member));
    return texts;
}

std::string Joined(const std::vector<std::string>& items)
{
    // Joins with commas: {"a", "b"} gives "a,b", and an empty list gives an empty string.
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ",") + item;
    return text;
}

// Each string ending in a zero byte; the writer adds the final one.
std::string MultiString(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += item + '\0';
    return text;
}

// Every gateway has metric 1.
std::vector<std::string> GatewayMetrics(std::size_t gateways) { return std::vector<std::string>(gateways, "1"); }

// A list as REG_MULTI_SZ (2000/XP) or as ","-separated text (98/Me).
bool WriteList(CRegistry& key, const char* name, const std::vector<std::string>& items, bool multiString)
{
    // multiString picks the layout; callers pass nt, except for lists that exist only on NT.
    return multiString ? key.WriteTextList(name, MultiString(items)) : key.WriteText(name, Joined(items));
}

bool WriteDhcpSettings(CRegistry& key, bool nt)
{
    if (!nt)
        return key.WriteText("IPAddress", UnsetAddress) && key.WriteText("IPMask", UnsetAddress)
            && key.WriteText("DefaultGateway", UnsetAddress);
    const bool written =
        WriteList(key, "IPAddress", {UnsetAddress}, true) && WriteList(key, "SubnetMask", {UnsetAddress}, true);
    // The gateway is removed rather than written, and the result of the removal does not affect
    // the return value.
    key.DeleteValue("DefaultGateway");
    return written;
}

// 98/Me keep one address only, and the DNS servers in the MSTCP key.
bool WriteFixedSettings(CRegistry& key, const CNICProfileIPSetting& settings, bool nt)
{
    // Leftover lease values are removed, so the interface key holds only the fixed settings.
    if (nt)
        for (const char* name : DhcpValues)
            key.DeleteValue(name);
    // 98/Me take only the first pair: three addresses there write one address and one mask.
    const std::size_t count = nt ? settings.Addresses.size() : std::min<std::size_t>(settings.Addresses.size(), 1);
    bool written = WriteList(key, "IPAddress", Dotted(settings.Addresses, &VexaIPAndMask::address, count), nt)
        && WriteList(key, nt ? "SubnetMask" : "IPMask", Dotted(settings.Addresses, &VexaIPAndMask::netmask, count), nt)
        && WriteList(key, "DefaultGateway", Dotted(settings.Gateways), nt);
    if (nt)
        written = written && WriteList(key, "DefaultGatewayMetric", GatewayMetrics(settings.Gateways.size()), true);
    else
        written = written && key.Open(CNICIPSetting::MstcpKey, true);
    // DNS servers are written as comma-separated text on both host classes.
    return written && key.WriteText("NameServer", Joined(Dotted(settings.DnsServers)));
}

// Whether any of the REG_MULTI_SZ ids contains the wanted (lower-case) id, letter case ignored.
bool AnyIdContains(const BYTE* ids, DWORD size, const std::string& wanted)
{
    // Items stops at the first empty string, which is where the REG_MULTI_SZ ends.
    const std::string text(reinterpret_cast<const char*>(ids), size);
    const std::vector<std::string> items = Items(text, '\0');
    return std::any_of(items.begin(), items.end(),
                       [&](const std::string& id) { return Lower(id).find(wanted) != std::string::npos; });
}

// The first present device with a matching id; the search stops at a device whose ids cannot be read.
bool FindDevice(HDEVINFO devices, const std::string& wanted, SP_DEVINFO_DATA& device)
{
    device.cbSize = sizeof(SP_DEVINFO_DATA);
    for (DWORD index = 0; SetupDiEnumDeviceInfo(devices, index, &device); ++index) {
        BYTE ids[MaxHardwareIdBytes];
        DWORD size = 0;
        if (!SetupDiGetDeviceRegistryPropertyA(devices, &device, SPDRP_HARDWAREID, nullptr, ids, sizeof ids, &size)) {
            // A device whose ids read as ERROR_INVALID_DATA is skipped; any other failure ends the
            // search without a match.
            if (GetLastError() == static_cast<DWORD>(ERROR_INVALID_DATA))
                continue;
            return false;
        }
        if (AnyIdContains(ids, std::min(size, MaxHardwareIdBytes), wanted))
            return true;
    }
    return false;
}

void RestartDevice(HDEVINFO devices, SP_DEVINFO_DATA& device)
{
    SP_PROPCHANGE_PARAMS params{};
    params.ClassInstallHeader.cbSize = sizeof(SP_CLASSINSTALL_HEADER);
    // DICS_PROPCHANGE asks the class installer to stop and restart the device; HwProfile 0 with
    // DICS_FLAG_CONFIGSPECIFIC means the current hardware profile.
    params.ClassInstallHeader.InstallFunction = DIF_PROPERTYCHANGE;
    params.StateChange = DICS_PROPCHANGE;
    params.Scope = DICS_FLAG_CONFIGSPECIFIC;
    params.HwProfile = 0;
    if (SetupDiSetClassInstallParamsA(devices, &device, &params.ClassInstallHeader, sizeof params))
        SetupDiCallClassInstaller(DIF_PROPERTYCHANGE, devices, &device);
}

} // namespace

bool CNICIPSetting::SetAdapterKey(const std::string& adapterKey)
{
    // A second call changes nothing and returns false; only an empty derived name leaves the
    // object open to another call.
    if (!adapterName_.empty())
        return false;
    adapterName_ = AdapterKeys::AdapterName(adapterKey);
    AdapterKeys::ReadMatchingDeviceId(adapterKey, matchingDeviceId_);
    // Reading here can already call OnHostIpChanged on a derived object.
    ReadHostIpSettings();
    return true;
}

bool CNICIPSetting::TcpipKeyPath(std::string& path) const
{
    path.clear();
    if (adapterName_.empty())
        return false;
    switch (HostOs::Class()) {
    case HostOsClass::Windows2000:
    case HostOsClass::WindowsXP: path = InterfacesKey + adapterName_; return true;
    case HostOsClass::Windows98:
    case HostOsClass::WindowsMe: return MstcpClassKeyPath(path);
    default: return false;
    }
}

// Finds the device whose driver is this adapter, then the class key of its MSTCP binding's transport.
bool CNICIPSetting::MstcpClassKeyPath(std::string& path) const
{
    const std::string driver = "Net\\" + adapterName_;
    for (const std::string& enumerator : SubkeysOf("\\Enum")) {
        for (const std::string& device : SubkeysOf("\\Enum\\" + enumerator)) {
            const std::string devicePath = "\\Enum\\" + enumerator + "\\" + device;
            // The match against "Net\\" plus the adapter name is exact and case-sensitive.
            if (TextAt(devicePath, "Driver") != driver)
                continue;
            const std::string binding = MstcpBinding(devicePath);
            const std::string transport =
                binding.empty() ? std::string() : TextAt("\\Enum\\Network\\" + binding, "Driver");
            // The first device with this driver decides: without an MSTCP binding or its transport
            // driver, the search ends with false.
            if (transport.empty())
                return false;
            path = Class9xRoot + transport;
            return true;
        }
    }
    return false;
}

const CNICProfileIPSetting& CNICIPSetting::ReadHostIpSettings()
{
    // Without a readable key, fresh keeps its defaults and is compared with current_ like any
    // other reading.
    CNICProfileIPSetting fresh;
    bool leaseChanged = false;
    std::string path;
    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    if (TcpipKeyPath(path) && key.OpenForRead(path)) {
        fresh.Enabled = 1;
        fresh.DHCP = Is9x() ? key.ReadText("IPAddress").find(UnsetAddress) != std::string::npos
                            : key.ReadNumber("EnableDHCP") != 0;
        // The lease lives outside the settings record, so its change is tracked separately.
        if (fresh.DHCP)
            leaseChanged = ReadDhcpLease(key);
        else
            ReadFixedSettings(key, fresh);
    }
    // At most one notification is sent per call, whether the settings changed or only the lease
    // did.
    if (!fresh.IsEqual(current_)) {
        current_ = fresh;
        OnHostIpChanged();
    } else if (leaseChanged) {
        OnHostIpChanged();
    }
    return current_;
}

bool CNICIPSetting::ReadDhcpLease(CRegistry& key)
{
    const std::uint32_t address = ParseDottedAddress(key.ReadText("DhcpIPAddress"));
    const std::uint32_t mask = ParseDottedAddress(key.ReadText("DhcpSubnetMask"));
    const bool changed = address != dhcpAddress_ || mask != dhcpMask_;
    dhcpAddress_ = address;
    dhcpMask_ = mask;
    return changed;
}

void CNICIPSetting::ReadFixedSettings(CRegistry& key, CNICProfileIPSetting& settings) const
{
    if (Is9x()) {
        // A zero address adds nothing, which leaves Addresses empty.
        if (const std::uint32_t address = ParseDottedAddress(key.ReadText("IPAddress")); address != 0)
            settings.Addresses.push_back({address, ParseDottedAddress(key.ReadText("IPMask"))});
        settings.Gateways = AddressesUntilBad(CommaItems(key, "DefaultGateway"));
        // The same key object switches to MSTCP for NameServer; if that key cannot be opened, DNS
        // is not read, but the address and gateways are kept.
        if (!key.OpenForRead(MstcpKey))
            return;
    } else {
        settings.Addresses = PairedAddresses(TextListItems(key, "IPAddress"), TextListItems(key, "SubnetMask"));
        settings.Gateways = AddressesUntilBad(TextListItems(key, "DefaultGateway"));
    }
    settings.DnsServers = AddressesUntilBad(CommaItems(key, "NameServer"));
}

bool CNICIPSetting::ApplyHostIpSettings(const CNICProfileIPSetting& settings)
{
    if (!settings.Enabled)
        return false;
    // Rereading first makes current_ the host's present state, so applying the same settings again
    // writes nothing and returns false.
    ReadHostIpSettings();
    if (settings.IsEqual(current_))
        return false;
    std::string path;
    if (!TcpipKeyPath(path) || !WriteSettings(path, settings))
        return false;
    // The return value reports the restart, so settings that were written but matched no device
    // still give false.
    return RestartAdapterDevice();
}

// Every value of one apply lands together, or none does.
bool CNICIPSetting::WriteSettings(const std::string& path, const CNICProfileIPSetting& settings) const
{
    RegistryTransaction group;
    CRegistry key;
    key.SetRoot(HKEY_LOCAL_MACHINE);
    if (!key.Open(path, true))
        return false;
    const bool nt = !Is9x();
    bool written = !nt || key.WriteNumber("EnableDHCP", settings.DHCP);
    written = written && (settings.DHCP ? WriteDhcpSettings(key, nt) : WriteFixedSettings(key, settings, nt));
    // Commit is reached only when every write returned true.
    return written && group.Commit();
}

bool CNICIPSetting::RestartAdapterDevice()
{
    // Without a hardware id read by SetAdapterKey, there is no device to look for.
    if (matchingDeviceId_.empty())
        return false;
    const HDEVINFO devices = SetupDiGetClassDevsA(&GUID_DEVCLASS_NET, nullptr, nullptr, DIGCF_PRESENT);
    if (!devices)
        return false;
    SP_DEVINFO_DATA device{};
    const bool found = FindDevice(devices, Lower(matchingDeviceId_), device);
    if (found)
        RestartDevice(devices, device);
    // The last error is saved across the cleanup, so callers see the error from the search or
    // restart rather than from SetupDiDestroyDeviceInfoList.
    const DWORD error = GetLastError();
    SetupDiDestroyDeviceInfoList(devices);
    SetLastError(error);
    return found;
}

bool CNICIPSetting::IsKnownToHost() const { return IpInfoCache::IsAdapterKnownToHost(adapterName_); }
