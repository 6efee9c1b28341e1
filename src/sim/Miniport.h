// The adapter's NDIS miniport as the request library reaches it: one OID
// request in, one reply out, with the NDIS rules for sizes (a query whose
// buffer is too small fails and says how many bytes it needs; a set of the
// wrong length fails with NDIS_STATUS_INVALID_LENGTH; an OID the driver does
// not answer gives NDIS_STATUS_NOT_SUPPORTED).
//
// It keeps what a driver keeps: authentication mode, encryption status,
// infrastructure mode, the WEP keys, the link and the traffic counters, which
// move with the clock while associated. Setting OID_802_11_SSID joins the
// strongest network in range that has that name, fits the infrastructure
// mode and admits the security settings; otherwise the link stays down.
#pragma once
#include "platform/Clock.h"
#include "platform/NdisWire.h"
#include "sim/NdisRecords.h"
#include "sim/RadioEnvironment.h"
#include "sim/Scenario.h"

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
    // Frames per second while associated.
    static constexpr std::uint64_t kTransmitFramesPerSecond = 12;
    static constexpr std::uint64_t kReceiveFramesPerSecond = 30;
    // One failed frame per this many milliseconds of link.
    static constexpr std::uint64_t kTransmitErrorEveryMs = 20000;
    static constexpr std::uint64_t kReceiveErrorEveryMs = 8000;

    Miniport(AdapterSettings adapter, const RadioEnvironment& radio, Clock& clock);

    ndiswire::Reply Handle(const ndiswire::Request& request);
    // The state after the driver loads: no link, no keys, open system, WEP disabled.
    void Reset();
    bool IsAssociated();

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
        Bytes requestIes;
        Bytes responseIes;
        std::uint8_t topRate = 0; // 500 kbit/s units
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

    // Drops the link when its network left the air or lost range.
    void RefreshLink();
    void AccrueTraffic();
    bool Admits(const Network& network) const;
    void Join(const Network& network);
    const Network* LinkedNetwork() const;
    Bytes AdapterRates() const;

    AdapterSettings adapter_;
    const RadioEnvironment& radio_;
    Clock& clock_;
    std::uint32_t authenticationMode_ = kAuthOpen;
    std::uint32_t encryptionStatus_ = kEncryptionDisabled;
    std::uint32_t infrastructureMode_ = 1;
    std::array<std::optional<std::string>, 4> wepKeys_;
    std::uint32_t transmitKeyIndex_ = 0;
    std::optional<Link> link_;
    std::uint32_t lastTick_ = 0;
    std::uint64_t linkMilliseconds_ = 0;
};

} // namespace sim
