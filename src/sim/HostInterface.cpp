/*
 * Keeps the host's adapter table, and the TCP/IP key where there is one, in step with the link the
 * miniport reports. Start rereads the static TCP/IP settings and forgets what was published.
 * Follow builds an entry for the current connection and writes it inside a registry transaction,
 * remembering the connection only when both the write and the commit succeed, so a failed write is
 * tried again on the next call. On a network link with DHCP, the address comes from the
 * DhcpServer, and the lease is also recorded in the TCP/IP key. Remove deletes the entry only when
 * one was published.
 */
#include "sim/HostInterface.h"

#include "platform/RegistryKey.h"
#include "platform/RegistryTransaction.h"

#include <chrono>

namespace sim {

namespace {

// Stands in for a static address or mask left empty in the TCP/IP key.
constexpr const char* kNoAddress = "0.0.0.0";
// Interface 1 is the loopback; adapters follow by instance number.
constexpr std::uint32_t kFirstAdapterIndex = 2;

// The first string of a REG_MULTI_SZ value (or the text of a plain one).
std::string FirstItem(const RegistryKey& key, const std::string& name)
{
    const std::string text = key.Text(name);
    // A REG_MULTI_SZ text holds its strings separated by NULs, so it is cut at the first one; text
    // with no NUL is kept whole.
    return key.TypeOf(name) == REG_MULTI_SZ ? text.substr(0, text.find('\0')) : text;
}

std::uint32_t SecondsSince1970()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // The count of seconds is truncated to 32 bits.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

std::string NameServers(const std::vector<std::uint32_t>& servers)
{
    std::string text;
    // Separated by single blanks; an empty list gives empty text.
    for (std::uint32_t server : servers)
        text += (text.empty() ? "" : " ") + DottedText(server);
    return text;
}

} // namespace

HostInterface::HostInterface(const AdapterSettings& adapter, std::string adapterName, std::string tcpipKey, DhcpRange dhcp)
    : mac_(adapter.mac), tcpipKey_(tcpipKey.empty() ? "" : "\\" + tcpipKey), dhcp_(std::move(dhcp))
{
    base_.name = std::move(adapterName);
    base_.description = adapter.driverDesc;
    base_.hardwareAddress.assign(adapter.mac.begin(), adapter.mac.end());
    // std::stoul throws on an instance that is not a number. Both stoul and the table index depend
    // on the instance text.
    base_.index = kFirstAdapterIndex + static_cast<std::uint32_t>(std::stoul(adapter.instance));
}

HostInterface::TcpipSettings HostInterface::ReadTcpipSettings() const
{
    TcpipSettings settings;
    // With no path, no key is opened, and the defaults stand: DHCP on and no static addresses.
    const RegistryKey key = tcpipKey_.empty() ? RegistryKey() : RegistryKey::OpenForRead(HKEY_LOCAL_MACHINE, tcpipKey_);
    if (!key.IsOpen())
        return settings;
    // An absent "EnableDHCP" means DHCP, as does any nonzero value.
    settings.dhcp = !key.HasValue("EnableDHCP") || key.Number("EnableDHCP") != 0;
    settings.address = FirstItem(key, "IPAddress");
    settings.netmask = FirstItem(key, "SubnetMask");
    settings.gateway = FirstItem(key, "DefaultGateway");
    return settings;
}

void HostInterface::Start()
{
    settings_ = ReadTcpipSettings();
    // Clearing what was published makes the next Follow write again, even when the connection
    // matches the one before the restart.
    published_.reset();
}

void HostInterface::Follow(Miniport::Connection connection)
{
    // An unchanged connection writes nothing, so the DHCP server is not asked again.
    if (published_ == connection)
        return;
    // The transaction is opened before the write, so the write is part of what Commit makes
    // lasting.
    RegistryTransaction group;
    if (hostip::WriteAdapter(EntryFor(connection)) && group.Commit())
        published_ = connection;
}

void HostInterface::Remove()
{
    // Only a published entry is removed from the host's table.
    if (published_)
        hostip::RemoveAdapter(base_.name);
    published_.reset();
}

// Without a link there is no address; a cell of the station's own has no DHCP server.
hostip::AdapterEntry HostInterface::EntryFor(Miniport::Connection connection)
{
    // Starts from the fixed name, description, hardware address and index set by the constructor.
    hostip::AdapterEntry entry = base_;
    entry.dhcpEnabled = settings_.dhcp;
    // Without a link, the entry carries no address, but it still reports whether DHCP is on.
    if (connection == Miniport::Connection::None)
        return entry;
    // Static settings are used on either kind of link.
    if (!settings_.dhcp) {
        entry.ipAddress = settings_.address.empty() ? kNoAddress : settings_.address;
        entry.ipMask = settings_.netmask.empty() ? kNoAddress : settings_.netmask;
        entry.gateway = settings_.gateway;
        return entry;
    }
    // A cell of the station's own gets no lease, and neither does a client when the range is used
    // up; both leave the address fields unset.
    if (connection == Miniport::Connection::Network)
        if (const std::optional<DhcpServer::Lease> lease = dhcp_.Offer(mac_))
            TakeLease(entry, *lease);
    return entry;
}

void HostInterface::TakeLease(hostip::AdapterEntry& entry, const DhcpServer::Lease& lease) const
{
    entry.ipAddress = DottedText(lease.address);
    entry.ipMask = DottedText(lease.netmask);
    // With no gateway (0), the gateway is empty text, and the DHCP server field copies it.
    entry.gateway = lease.gateway ? DottedText(lease.gateway) : "";
    entry.dhcpServer = entry.gateway;
    entry.leaseObtained = SecondsSince1970();
    // The lease runs 86400 seconds from the moment it is taken.
    entry.leaseExpires = entry.leaseObtained + DhcpServer::kLeaseSeconds;
    if (!tcpipKey_.empty())
        WriteLeaseIntoTcpipKey(lease);
}

// As the host's DHCP client records a lease.
void HostInterface::WriteLeaseIntoTcpipKey(const DhcpServer::Lease& lease) const
{
    // Create rather than OpenForRead, so the key is made if it is missing.
    RegistryKey key = RegistryKey::Create(HKEY_LOCAL_MACHINE, tcpipKey_);
    key.SetText("DhcpIPAddress", DottedText(lease.address));
    key.SetText("DhcpSubnetMask", DottedText(lease.netmask));
    // The gateway goes in as a one-item list ended by a NUL. With no gateway, the value is deleted
    // so an older one does not linger.
    if (lease.gateway)
        key.SetTextList("DhcpDefaultGateway", DottedText(lease.gateway) + '\0');
    else
        key.DeleteValue("DhcpDefaultGateway");
    key.SetText("DhcpNameServer", NameServers(lease.dns));
}

} // namespace sim
