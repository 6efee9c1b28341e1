// The adapter's NDIS miniport as the request library reaches it: one OID
// request in, one reply out, with the NDIS rules for sizes (NdisReplies.h);
// an OID the driver does not answer gives NDIS_STATUS_NOT_SUPPORTED.
//
// It keeps what a driver keeps: radio switch, country, authentication mode,
// encryption status, infrastructure mode, the WEP keys, the link and the
// traffic counters, which move with the clock while associated. The station
// joins the strongest network in range whose name, mode, band and security
// fit what it was told, through OID_802_11_SSID or the MX-10 configuration
// block; told ad hoc with no such cell in range, the block starts a cell of
// its own. When the driver starts (Restart) it reads its registry parameters
// and joins by the same rules.
#pragma once
#include "platform/Clock.h"
#include "platform/NdisWire.h"
#include "sim/DriverParameters.h"
#include "sim/NdisRecords.h"
#include "sim/PhyModes.h"
#include "sim/RadioEnvironment.h"
#include "sim/Scenario.h"
#include "sim/StationSettings.h"
#include "sim/TrafficCounters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// NDIS_802_11_WEP_STATUS (encryption status) values.
constexpr std::uint32_t kEncryptionWepEnabled = 0;
constexpr std::uint32_t kEncryptionDisabled = 1;
constexpr std::uint32_t kEncryptionTkipEnabled = 4;
constexpr std::uint32_t kEncryptionAesEnabled = 6;
// NDIS_802_11_AUTHENTICATION_MODE values.
constexpr std::uint32_t kAuthOpen = 0;
constexpr std::uint32_t kAuthShared = 1;
constexpr std::uint32_t kAuthAutoSwitch = 2;
constexpr std::uint32_t kAuthWpa = 3;
constexpr std::uint32_t kAuthWpaPsk = 4;
constexpr std::uint32_t kAuthWpaNone = 5;

class Miniport {
public:
    enum class Connection { None, Network, OwnCell };

    Miniport(AdapterSettings adapter, const TrafficRates& traffic, const RadioEnvironment& radio,
             const DriverParameters& parameters, Clock& clock);

    ndiswire::Reply Handle(const ndiswire::Request& request);
    // The driver starts again: radio on, no link, no keys, open system, WEP
    // disabled, counters at zero; then it joins what its parameters name.
    void Restart();
    bool IsAssociated() { return CurrentConnection() != Connection::None; }
    Connection CurrentConnection();

private:
    using Bytes = std::vector<std::uint8_t>;
    using Reply = ndiswire::Reply;

    struct OidEntry {
        std::uint32_t oid;
        Reply (Miniport::*query)(std::size_t capacity);
        Reply (Miniport::*set)(const Bytes& buffer);
    };
    static const OidEntry kOids[];

    struct Link {
        MacAddress bssid{};
        std::string ssid;
        bool adHoc = false;
        bool ownCell = false;
        PhyMode mode = PhyMode::G;
        std::uint32_t megahertz = 0;
        std::uint8_t topRate = 0; // 500 kbit/s units
        Bytes requestIes;
        Bytes responseIes;
    };

    Reply QueryCurrentAddress(std::size_t capacity);
    Reply QueryBssidList(std::size_t capacity);
    Reply QueryAssociationInformation(std::size_t capacity);
    Reply QueryAuthenticationMode(std::size_t capacity);
    Reply QueryEncryptionStatus(std::size_t capacity);
    Reply QueryInfrastructureMode(std::size_t capacity);
    Reply QueryTransmitOk(std::size_t capacity);
    Reply QueryReceiveOk(std::size_t capacity);
    Reply QueryTransmitErrors(std::size_t capacity);
    Reply QueryReceiveErrors(std::size_t capacity);
    Reply QuerySupportedRates(std::size_t capacity);
    Reply QueryRssi(std::size_t capacity);
    Reply QueryBssid(std::size_t capacity);
    Reply QuerySsid(std::size_t capacity);
    Reply QueryMediaConnectStatus(std::size_t capacity);
    Reply QueryLinkSpeed(std::size_t capacity);

    Reply SetBssidListScan(const Bytes& buffer);
    Reply SetAuthenticationMode(const Bytes& buffer);
    Reply SetEncryptionStatus(const Bytes& buffer);
    Reply SetInfrastructureMode(const Bytes& buffer);
    Reply SetAddWep(const Bytes& buffer);
    Reply SetRemoveWep(const Bytes& buffer);
    Reply SetDisassociate(const Bytes& buffer);
    Reply SetReloadDefaults(const Bytes& buffer);
    Reply SetSsid(const Bytes& buffer);

    // The MX-10's private requests (MiniportPrivateOids.cpp).
    Reply QueryRadio(std::size_t capacity);
    Reply SetRadio(const Bytes& buffer);
    Reply QueryConfiguration(std::size_t capacity);
    Reply SetConfiguration(const Bytes& buffer);
    Reply QueryStatus(std::size_t capacity);
    Reply SetOutdoor(const Bytes& buffer);
    Reply QueryCountry(std::size_t capacity);
    Reply SetCountry(const Bytes& buffer);
    Reply QueryStatistics(std::size_t capacity);
    Reply QueryBandInformation(std::size_t capacity);

    // Drops the link when its network left the air or lost range.
    void RefreshLink();
    void AccrueTraffic();
    std::vector<const Network*> Heard() const;
    bool Admits(const Network& network) const;
    // The station's WPA cipher fits the network's (any does, when told so).
    bool TakesCipherOf(const Network& network) const;
    // Joins the strongest network in range with that name that admits the
    // station and has a band among the allowed NetBand bits.
    bool JoinStrongest(const std::string& name, std::uint32_t allowedNetBand);
    void Join(const Network& network, PhyMode mode);
    // What the block or the parameters say, as the standard requests would set it; then join.
    void ApplySecurity(const StationSettings& settings);
    void AssociateFrom(const StationSettings& settings);
    void StartOwnCell(const StationSettings& settings);
    std::uint32_t CapabilityBits() const { return CapabilityNetBand(adapter_.capabilities); }
    const Network* LinkedNetwork() const;
    int LinkSignalDbm() const;
    Bytes AdapterRates() const;

    AdapterSettings adapter_;
    const RadioEnvironment& radio_;
    const DriverParameters& parameters_;
    Clock& clock_;
    bool radioOn_ = true;
    std::uint16_t countryCode_;
    std::uint32_t authenticationMode_ = kAuthOpen;
    std::uint32_t encryptionStatus_ = kEncryptionDisabled;
    bool anyWpaCipher_ = false; // the cipher is settled by the network joined
    std::uint32_t infrastructureMode_ = 1;
    std::array<std::optional<std::string>, 4> wepKeys_;
    std::uint32_t transmitKeyIndex_ = 0;
    std::optional<Link> link_;
    std::uint32_t lastTick_ = 0;
    TrafficCounters traffic_;
};

} // namespace sim
