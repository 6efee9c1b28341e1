/*
 * Plays the adapter's driver answering NDIS requests. Handle first brings the traffic counters and
 * the link up to date with the clock and the radio, then dispatches through kOids to a query or
 * set member. The security state (authentication mode, encryption status, infrastructure mode, WEP
 * keys, transmit key) decides through Admits which heard networks can be joined. link_ holds the
 * joined network with the association elements built by Join. Restart resets everything and
 * associates from DriverParameters; several sets drop the link or join again.
 */
#include "sim/Miniport.h"

#include "platform/ByteOrder.h"
#include "platform/NdisOids.h"
#include "platform/NdisStatus.h"
#include "sim/CountryDomains.h"
#include "sim/Mx10Layouts.h"
#include "sim/NdisLayouts.h"
#include "sim/NdisReplies.h"

#include <algorithm>

namespace sim {

namespace {

using Bytes = std::vector<std::uint8_t>;
using ndiswire::Reply;

constexpr std::size_t kMacSize = 6;
constexpr std::size_t kRatesSize = 16; // NDIS_802_11_RATES_EX
constexpr std::uint32_t kMaxWepIndex = 3;
// Set in an added key's index to make it the transmit key as well.
constexpr std::uint32_t kTransmitKeyBit = 0x80000000u;
// An added key with this bit is refused.
constexpr std::uint32_t kPerClientKeyBit = 0x40000000u;
constexpr std::uint32_t kReloadWepKeys = 0; // NDIS_802_11_RELOAD_DEFAULTS
constexpr std::uint32_t kMediaConnected = 0;
constexpr std::uint32_t kMediaDisconnected = 1;
constexpr std::uint16_t kAssociationId = 0xC001;

// Only these key lengths, in bytes, are accepted.
bool IsWepKeyLength(std::uint32_t length) { return length == 5 || length == 13 || length == 16 || length == 29; }

bool OffersPairwise(const Network& network, std::uint8_t cipher)
{
    const WpaSuites suites = OfferedSuites(network);
    return std::count(suites.pairwise.begin(), suites.pairwise.end(), cipher) != 0;
}

bool OffersCipher(const Network& network, std::uint32_t encryptionStatus)
{
    // A status other than TKIP or AES maps to 0. OfferedSuites never lists 0 as a pairwise cipher,
    // so WEP or disabled never matches.
    const std::uint8_t wanted = encryptionStatus == kEncryptionTkipEnabled ? kWpaCipherTkip
        : encryptionStatus == kEncryptionAesEnabled                       ? kWpaCipherCcmp
                                                                          : 0;
    return OffersPairwise(network, wanted);
}

// The stronger cipher a WPA network offers, as an encryption status.
std::uint32_t StrongestCipherOf(const Network& network)
{
    // AES whenever the network offers CCMP, otherwise TKIP.
    return OffersPairwise(network, kWpaCipherCcmp) ? kEncryptionAesEnabled : kEncryptionTkipEnabled;
}

bool IsWepAuthentication(std::uint32_t mode) { return mode == kAuthOpen || mode == kAuthShared || mode == kAuthAutoSwitch; }

bool IsWpaAuthentication(std::uint32_t mode) { return mode == kAuthWpa || mode == kAuthWpaPsk || mode == kAuthWpaNone; }

std::uint32_t AuthenticationModeOf(const StationSettings& settings)
{
    // Codes from the registry map to NDIS modes; an unknown code falls back to open.
    switch (settings.authentication) {
    case kAuthCodeShared: return kAuthShared;
    case kAuthCodeAuto: return kAuthAutoSwitch;
    case kAuthCodeWpa: return kAuthWpa;
    case kAuthCodeWpaPsk: return settings.adHoc ? kAuthWpaNone : kAuthWpaPsk;
    default: return kAuthOpen;
    }
}

std::uint32_t EncryptionStatusOf(const StationSettings& settings)
{
    // Encryption off wins over every other setting. A WPA profile whose cipher code is neither AES
    // nor TKIP ends up as WEP enabled here.
    if (!settings.encryption)
        return kEncryptionDisabled;
    if (settings.wpa && settings.cipher == kCipherCodeAes)
        return kEncryptionAesEnabled;
    if (settings.wpa && settings.cipher == kCipherCodeTkip)
        return kEncryptionTkipEnabled;
    return kEncryptionWepEnabled;
}

// A cell of the station's own is named by its address made locally
// administered and individual, the last byte's top bit flipped so the two
// never coincide.
MacAddress OwnCellBssid(const MacAddress& mac)
{
    MacAddress bssid = mac;
    // Sets the locally administered bit and clears the group bit, so a first byte of 0x01 becomes
    // 0x02.
    bssid[0] = static_cast<std::uint8_t>((bssid[0] | 0x02) & 0xFE);
    // Flipping the top bit of the last byte turns 0x0A into 0x8A, so the cell's id never equals
    // the adapter's own address.
    bssid[5] ^= 0x80;
    return bssid;
}

} // namespace

// Searched in order for each request; a null member refuses that request type with
// NDIS_STATUS_NOT_SUPPORTED.
const Miniport::OidEntry Miniport::kOids[] = {
    {OID_802_3_CURRENT_ADDRESS, &Miniport::QueryCurrentAddress, nullptr},
    {OID_GEN_MEDIA_CONNECT_STATUS, &Miniport::QueryMediaConnectStatus, nullptr},
    {OID_GEN_LINK_SPEED, &Miniport::QueryLinkSpeed, nullptr},
    {OID_GEN_XMIT_OK, &Miniport::QueryTransmitOk, nullptr},
    {OID_GEN_RCV_OK, &Miniport::QueryReceiveOk, nullptr},
    {OID_GEN_XMIT_ERROR, &Miniport::QueryTransmitErrors, nullptr},
    {OID_GEN_RCV_ERROR, &Miniport::QueryReceiveErrors, nullptr},
    {OID_802_11_BSSID_LIST_SCAN, nullptr, &Miniport::SetBssidListScan},
    {OID_802_11_BSSID_LIST, &Miniport::QueryBssidList, nullptr},
    {OID_802_11_ASSOCIATION_INFORMATION, &Miniport::QueryAssociationInformation, nullptr},
    {OID_802_11_AUTHENTICATION_MODE, &Miniport::QueryAuthenticationMode, &Miniport::SetAuthenticationMode},
    {OID_802_11_WEP_STATUS, &Miniport::QueryEncryptionStatus, &Miniport::SetEncryptionStatus},
    {OID_802_11_INFRASTRUCTURE_MODE, &Miniport::QueryInfrastructureMode, &Miniport::SetInfrastructureMode},
    {OID_802_11_ADD_WEP, nullptr, &Miniport::SetAddWep},
    {OID_802_11_REMOVE_WEP, nullptr, &Miniport::SetRemoveWep},
    {OID_802_11_DISASSOCIATE, nullptr, &Miniport::SetDisassociate},
    {OID_802_11_RELOAD_DEFAULTS, nullptr, &Miniport::SetReloadDefaults},
    {OID_802_11_SUPPORTED_RATES, &Miniport::QuerySupportedRates, nullptr},
    {OID_802_11_RSSI, &Miniport::QueryRssi, nullptr},
    {OID_802_11_BSSID, &Miniport::QueryBssid, nullptr},
    {OID_802_11_SSID, &Miniport::QuerySsid, &Miniport::SetSsid},
    {OID_MX10_RADIO, &Miniport::QueryRadio, &Miniport::SetRadio},
    {OID_MX10_CONFIGURATION, &Miniport::QueryConfiguration, &Miniport::SetConfiguration},
    {OID_MX10_STATUS, &Miniport::QueryStatus, nullptr},
    {OID_MX10_OUTDOOR, nullptr, &Miniport::SetOutdoor},
    {OID_MX10_COUNTRY, &Miniport::QueryCountry, &Miniport::SetCountry},
    {OID_MX10_STATISTICS, &Miniport::QueryStatistics, nullptr},
    {OID_MX10_BAND_INFORMATION, &Miniport::QueryBandInformation, nullptr},
};

Miniport::Miniport(AdapterSettings adapter, const TrafficRates& traffic, const RadioEnvironment& radio,
                   const DriverParameters& parameters, Clock& clock)
    : adapter_(std::move(adapter)),
      radio_(radio),
      parameters_(parameters),
      clock_(clock),
      countryCode_(CountryCodeOf(adapter_.country)),
      lastTick_(clock.TickCount()),
      traffic_(traffic)
{
}

Reply Miniport::Handle(const ndiswire::Request& request)
{
    // Accruing before the refresh charges the time up to now to the link that was still up.
    AccrueTraffic();
    RefreshLink();
    const auto entry = std::find_if(std::begin(kOids), std::end(kOids), [&](const OidEntry& e) { return e.oid == request.oid; });
    if (entry == std::end(kOids))
        return Status(NDIS_STATUS_NOT_SUPPORTED);
    // A query gets only the caller's buffer size, and a set gets the bytes; a request type that
    // the OID's row does not serve is refused below.
    if (request.type == NdisRequestQueryInformation && entry->query)
        return (this->*entry->query)(request.buffer.size());
    if (request.type == NdisRequestSetInformation && entry->set)
        return (this->*entry->set)(request.buffer);
    return Status(NDIS_STATUS_NOT_SUPPORTED);
}

void Miniport::Restart()
{
    // Back to the power-on state: radio on, open, unencrypted, infrastructure, no keys and no
    // link.
    radioOn_ = true;
    authenticationMode_ = kAuthOpen;
    encryptionStatus_ = kEncryptionDisabled;
    anyWpaCipher_ = false;
    infrastructureMode_ = kInfrastructureBss;
    wepKeys_ = {};
    transmitKeyIndex_ = 0;
    link_.reset();
    traffic_.Clear();
    // Restarting the tick base keeps the time before the restart out of the counters.
    lastTick_ = clock_.TickCount();
    // Associates only when the parameters name a network.
    if (const std::optional<StationSettings> settings = parameters_.Read())
        AssociateFrom(*settings);
}

Miniport::Connection Miniport::CurrentConnection()
{
    AccrueTraffic();
    RefreshLink();
    if (!link_)
        return Connection::None;
    return link_->ownCell ? Connection::OwnCell : Connection::Network;
}

// Frames flow only with a network to exchange them with.
void Miniport::AccrueTraffic()
{
    const std::uint32_t now = clock_.TickCount();
    // Ticks are unsigned, so the difference stays right when the counter wraps. With no link or an
    // own cell nothing accrues, but lastTick_ still moves on, so that gap is never counted later.
    if (link_ && !link_->ownCell)
        traffic_.AddLinkTime(static_cast<std::uint32_t>(now - lastTick_));
    lastTick_ = now;
}

const Network* Miniport::LinkedNetwork() const
{
    // Null for an own cell and for a network that has left range or was removed.
    return link_ && !link_->ownCell ? radio_.FindInRange(link_->bssid, link_->ssid) : nullptr;
}

// Nobody is heard in a cell of the station's own.
int Miniport::LinkSignalDbm() const
{
    const Network* network = LinkedNetwork();
    // A cell of the station's own reports the radio's sensitivity.
    return network ? network->signalDbm : RadioEnvironment::kSensitivityDbm;
}

void Miniport::RefreshLink()
{
    // Drops a link whose network is no longer heard; a cell of the station's own stays up.
    if (link_ && !link_->ownCell && !LinkedNetwork())
        link_.reset();
}

// A radio that is off hears nothing.
std::vector<const Network*> Miniport::Heard() const { return radioOn_ ? radio_.InRange() : std::vector<const Network*>(); }

Bytes Miniport::AdapterRates() const
{
    Bytes rates;
    // In 500 kbit/s units: a b adapter lists 1 to 11 Mbit/s, and a or g adds 6 to 54 Mbit/s, so a
    // b/g adapter lists 12 rates.
    if (adapter_.capabilities & kMode11b)
        rates = {2, 4, 11, 22};
    if (adapter_.capabilities & (kMode11a | kMode11g))
        rates.insert(rates.end(), {12, 18, 24, 36, 48, 72, 96, 108});
    return rates;
}

bool Miniport::Admits(const Network& network) const
{
    const bool adHoc = network.mode == NetworkMode::AdHoc;
    // Auto admits both kinds. Otherwise the network's kind must match the mode, so IBSS refuses
    // access points and BSS refuses ad-hoc cells.
    if (infrastructureMode_ != kInfrastructureAutoUnknown && adHoc != (infrastructureMode_ == kInfrastructureIbss))
        return false;
    switch (network.security) {
    case Security::Open:
        return encryptionStatus_ == kEncryptionDisabled
            && (authenticationMode_ == kAuthOpen || authenticationMode_ == kAuthAutoSwitch);
    case Security::Wep:
        // The key in the transmit slot must equal the network's key. The index check guards a
        // defaultKey read from the registry that is out of range.
        return encryptionStatus_ == kEncryptionWepEnabled && IsWepAuthentication(authenticationMode_)
            && transmitKeyIndex_ < wepKeys_.size() && wepKeys_[transmitKeyIndex_] == network.wepKey;
    case Security::WpaPsk:
        return authenticationMode_ == (adHoc ? kAuthWpaNone : kAuthWpaPsk) && TakesCipherOf(network);
    case Security::Wpa8021X:
        return !adHoc && authenticationMode_ == kAuthWpa && TakesCipherOf(network);
    }
    // Reached only for a security value outside the four cases.
    return false;
}

bool Miniport::TakesCipherOf(const Network& network) const
{
    // With any cipher allowed, whatever the network offers is taken.
    return anyWpaCipher_ || OffersCipher(network, encryptionStatus_);
}

bool Miniport::JoinStrongest(const std::string& name, std::uint32_t allowedNetBand)
{
    const Network* best = nullptr;
    for (const Network* network : Heard())
        if (!name.empty() && network->ssid == name && Admits(*network) && ModeToJoin(network->band, allowedNetBand)
            && (!best || network->signalDbm > best->signalDbm))
            best = network;
    if (best)
        Join(*best, *ModeToJoin(best->band, allowedNetBand));
    return best != nullptr;
}

// What the station sends in its association request and the access point in
// its response; a WPA station names the one cipher and key management it uses.
void Miniport::Join(const Network& network, PhyMode mode)
{
    Link link;
    link.bssid = network.bssid;
    link.ssid = network.ssid;
    link.adHoc = network.mode == NetworkMode::AdHoc;
    link.mode = mode;
    // kHz are truncated to whole MHz.
    link.megahertz = network.frequencyKhz / 1000;
    link.topRate = TopRate(mode, network.rates);
    const Bytes rates = AdvertisedRates(network);
    InformationElements request;
    request.Ssid(network.ssid).Rates(rates);
    if (network.IsWpa()) {
        // With any cipher allowed, the status becomes the network's strongest cipher, so later
        // status queries report the cipher in use.
        if (anyWpaCipher_)
            encryptionStatus_ = StrongestCipherOf(network);
        const WpaSuites offered = OfferedSuites(network);
        WpaSuites chosen;
        chosen.group = offered.group;
        // Names a single pairwise cipher: CCMP for AES, otherwise TKIP.
        chosen.pairwise = {encryptionStatus_ == kEncryptionAesEnabled ? kWpaCipherCcmp : kWpaCipherTkip};
        // Key management follows the mode; WPA-None and any other mode give kWpaAkmNone.
        chosen.akm = {authenticationMode_ == kAuthWpa ? kWpaAkm8021X : authenticationMode_ == kAuthWpaPsk ? kWpaAkmPsk : kWpaAkmNone};
        request.Wpa(chosen);
    }
    link.requestIes = request.Bytes();
    // The response carries only the rates.
    link.responseIes = InformationElements().Rates(rates).Bytes();
    link_ = std::move(link);
}

void Miniport::ApplySecurity(const StationSettings& settings)
{
    infrastructureMode_ = settings.adHoc ? kInfrastructureIbss : kInfrastructureBss;
    authenticationMode_ = AuthenticationModeOf(settings);
    encryptionStatus_ = EncryptionStatusOf(settings);
    anyWpaCipher_ = settings.wpa && settings.anyWpaCipher;
    wepKeys_ = settings.wepKeys;
    // Not range-checked here; Admits checks it before use.
    transmitKeyIndex_ = settings.defaultKey;
}

// Joins within the bands the settings allow and the adapter has; 0 allows all of them.
void Miniport::AssociateFrom(const StationSettings& settings)
{
    ApplySecurity(settings);
    link_.reset();
    if (!radioOn_)
        return;
    // A netBand of 0 allows every band the adapter has. A netBand naming bands the adapter lacks
    // is masked down to those it has.
    const std::uint32_t allowed = (settings.netBand != 0 ? settings.netBand : CapabilityBits()) & CapabilityBits();
    // Only an ad-hoc profile falls back to a cell of its own; an infrastructure profile that finds
    // no network stays unlinked.
    if (!JoinStrongest(settings.ssid, allowed) && settings.adHoc)
        StartOwnCell(settings);
}

void Miniport::StartOwnCell(const StationSettings& settings)
{
    const std::optional<PhyMode> mode = ModeOfAdHocBand(settings.adHocBand, CapabilityBits());
    // Without a name or a usable mode for the ad-hoc band, no cell is started.
    if (settings.ssid.empty() || !mode)
        return;
    Link link;
    link.bssid = OwnCellBssid(adapter_.mac);
    link.ssid = settings.ssid;
    link.adHoc = true;
    link.ownCell = true;
    link.mode = *mode;
    // The configured frequency is kept only when it belongs to the mode; otherwise the mode's
    // default is used.
    link.megahertz = IsFrequencyOfMode(*mode, settings.adHocMegahertz) ? settings.adHocMegahertz : DefaultFrequencyMhz(*mode);
    link.topRate = TopRate(*mode, RatesOfMode(*mode));
    link_ = std::move(link);
}

// --- queries -------------------------------------------------------------

Reply Miniport::QueryCurrentAddress(std::size_t capacity)
{
    return AnswerFixed(Bytes(adapter_.mac.begin(), adapter_.mac.end()), capacity);
}

Reply Miniport::QueryBssidList(std::size_t capacity)
{
    // Only adapters with association information use the extended record form.
    const BssidRecordForm form = adapter_.associationInfo ? BssidRecordForm::Extended : BssidRecordForm::Plain;
    // Widened to 64 bits before multiplying, so the product cannot overflow.
    const std::uint64_t timestamp = std::uint64_t{clock_.TickCount()} * 1000;
    const std::vector<const Network*> heard = Heard();
    // Size and contents come from the same snapshot of heard networks and the same form, so they
    // agree.
    return AnswerVariable(BssidListSize(heard, form), capacity, [&] { return EncodeBssidList(heard, form, timestamp); });
}

Reply Miniport::QueryAssociationInformation(std::size_t capacity)
{
    if (!adapter_.associationInfo)
        return Status(NDIS_STATUS_NOT_SUPPORTED);
    const Network* network = LinkedNetwork();
    // With no network joined, including a cell of the station's own, the answer carries no
    // association.
    if (!network)
        return AnswerVariable(EncodeAssociationInformation(nullptr), capacity);
    const Association association{network, link_->requestIes, link_->responseIes, kAssociationId};
    return AnswerVariable(EncodeAssociationInformation(&association), capacity);
}

Reply Miniport::QueryAuthenticationMode(std::size_t capacity) { return AnswerFixed(Le32(authenticationMode_), capacity); }

Reply Miniport::QueryEncryptionStatus(std::size_t capacity) { return AnswerFixed(Le32(encryptionStatus_), capacity); }

Reply Miniport::QueryInfrastructureMode(std::size_t capacity) { return AnswerFixed(Le32(infrastructureMode_), capacity); }

Reply Miniport::QueryTransmitOk(std::size_t capacity)
{
    return AnswerCounter(traffic_.FramesTransmitted(), capacity);
}

Reply Miniport::QueryReceiveOk(std::size_t capacity)
{
    return AnswerCounter(traffic_.FramesReceived(), capacity);
}

Reply Miniport::QueryTransmitErrors(std::size_t capacity)
{
    // The error count is truncated to 32 bits.
    return AnswerFixed(Le32(static_cast<std::uint32_t>(traffic_.TransmitErrors())), capacity);
}

Reply Miniport::QueryReceiveErrors(std::size_t capacity)
{
    return AnswerFixed(Le32(static_cast<std::uint32_t>(traffic_.ReceiveErrors())), capacity);
}

Reply Miniport::QuerySupportedRates(std::size_t capacity)
{
    Bytes rates = AdapterRates();
    // resize pads with zeros, or cuts, to the fixed 16-byte record.
    rates.resize(kRatesSize);
    return AnswerFixed(std::move(rates), capacity);
}

Reply Miniport::QueryRssi(std::size_t capacity)
{
    // Without a link, signal, BSSID and SSID queries all answer "not ready".
    if (!link_)
        return Status(NDIS_STATUS_ADAPTER_NOT_READY);
    // The negative dBm value keeps its two's-complement bits, so -48 is sent as 0xFFFFFFD0.
    return AnswerFixed(Le32(static_cast<std::uint32_t>(LinkSignalDbm())), capacity);
}

Reply Miniport::QueryBssid(std::size_t capacity)
{
    if (!link_)
        return Status(NDIS_STATUS_ADAPTER_NOT_READY);
    return AnswerFixed(Bytes(link_->bssid.begin(), link_->bssid.begin() + kMacSize), capacity);
}

Reply Miniport::QuerySsid(std::size_t capacity)
{
    if (!link_)
        return Status(NDIS_STATUS_ADAPTER_NOT_READY);
    return AnswerFixed(EncodeSsid(link_->ssid), capacity);
}

Reply Miniport::QueryMediaConnectStatus(std::size_t capacity)
{
    return AnswerFixed(Le32(link_ ? kMediaConnected : kMediaDisconnected), capacity);
}

// In units of 100 bit/s.
Reply Miniport::QueryLinkSpeed(std::size_t capacity)
{
    // The top rate is in 500 kbit/s units, which is 5000 of these; 108 gives 540000, that is 54
    // Mbit/s.
    return AnswerFixed(Le32(link_ ? link_->topRate * 5000u : 0), capacity);
}

// --- sets ----------------------------------------------------------------

Reply Miniport::SetBssidListScan(const Bytes& buffer)
{
    // The radio hears every network in range all the time; the list is current.
    return buffer.size() == 4 ? Accepted(4) : WrongLength(4);
}

Reply Miniport::SetAuthenticationMode(const Bytes& buffer)
{
    if (buffer.size() != 4)
        return WrongLength(4);
    const std::uint32_t mode = ReadLe32(buffer.data());
    // Modes above WPA-None are refused, and so are the WPA modes on an adapter without association
    // information.
    if (mode > kAuthWpaNone || (IsWpaAuthentication(mode) && !adapter_.associationInfo))
        return Status(NDIS_STATUS_INVALID_DATA);
    authenticationMode_ = mode;
    return Accepted(4);
}

Reply Miniport::SetEncryptionStatus(const Bytes& buffer)
{
    if (buffer.size() != 4)
        return WrongLength(4);
    const std::uint32_t status = ReadLe32(buffer.data());
    const bool wpaCipher = status == kEncryptionTkipEnabled || status == kEncryptionAesEnabled;
    // Only disabled, WEP, TKIP or AES are accepted, and TKIP and AES need association information.
    if (!(status == kEncryptionWepEnabled || status == kEncryptionDisabled || wpaCipher) || (wpaCipher && !adapter_.associationInfo))
        return Status(NDIS_STATUS_INVALID_DATA);
    encryptionStatus_ = status;
    // An explicit status fixes the cipher, so Join no longer picks the strongest.
    anyWpaCipher_ = false;
    return Accepted(4);
}

Reply Miniport::SetInfrastructureMode(const Bytes& buffer)
{
    if (buffer.size() != 4)
        return WrongLength(4);
    const std::uint32_t mode = ReadLe32(buffer.data());
    if (mode > kInfrastructureAutoUnknown)
        return Status(NDIS_STATUS_INVALID_DATA);
    // Only a real change of mode drops the link.
    if (mode != infrastructureMode_)
        link_.reset();
    infrastructureMode_ = mode;
    return Accepted(4);
}

Reply Miniport::SetAddWep(const Bytes& buffer)
{
    using W = NdisWepRecordLayout;
    // The fixed header must be present before index and length are read.
    if (buffer.size() < W::KeyMaterialAt)
        return WrongLength(W::KeyMaterialAt);
    const std::uint32_t keyIndex = ReadLe32(buffer.data() + W::KeyIndexAt);
    const std::uint32_t keyLength = ReadLe32(buffer.data() + W::KeyLengthAt);
    // The transmit bit is masked off to give the slot; the per-client bit is refused below.
    const std::uint32_t index = keyIndex & ~kTransmitKeyBit;
    if (!IsWepKeyLength(keyLength) || index > kMaxWepIndex || (keyIndex & kPerClientKeyBit))
        return Status(NDIS_STATUS_INVALID_DATA);
    const std::size_t recordLength = W::KeyMaterialAt + keyLength;
    // The record's Length field must equal header plus key exactly; a 13-byte key needs
    // KeyMaterialAt + 13.
    if (buffer.size() < recordLength || ReadLe32(buffer.data() + W::LengthAt) != recordLength)
        return WrongLength(recordLength);
    // Replaces the slot's key with the raw key bytes.
    wepKeys_[index] = std::string(buffer.begin() + W::KeyMaterialAt, buffer.begin() + static_cast<std::ptrdiff_t>(recordLength));
    if (keyIndex & kTransmitKeyBit)
        transmitKeyIndex_ = index;
    return Accepted(recordLength);
}

Reply Miniport::SetRemoveWep(const Bytes& buffer)
{
    if (buffer.size() != 4)
        return WrongLength(4);
    const std::uint32_t keyIndex = ReadLe32(buffer.data());
    // An index with the transmit-key bit is refused: the transmit key is not removed that way.
    if (keyIndex > kMaxWepIndex)
        return Status(NDIS_STATUS_INVALID_DATA);
    // Clears the slot but leaves the link and the transmit index as they are.
    wepKeys_[keyIndex].reset();
    return Accepted(4);
}

Reply Miniport::SetDisassociate(const Bytes& buffer)
{
    if (buffer.size() != 4)
        return WrongLength(4);
    // No join follows; the station stays unlinked until the next SSID set or restart.
    link_.reset();
    return Accepted(4);
}

Reply Miniport::SetReloadDefaults(const Bytes& buffer)
{
    if (buffer.size() != 4)
        return WrongLength(4);
    // Only the value that reloads WEP keys is accepted.
    if (ReadLe32(buffer.data()) != kReloadWepKeys)
        return Status(NDIS_STATUS_INVALID_DATA);
    // Clears every key and the transmit index, and drops the link.
    wepKeys_ = {};
    transmitKeyIndex_ = 0;
    link_.reset();
    return Accepted(4);
}

Reply Miniport::SetSsid(const Bytes& buffer)
{
    if (buffer.size() != NdisSsidLayout::Size)
        return WrongLength(NdisSsidLayout::Size);
    const std::uint32_t length = ReadLe32(buffer.data() + NdisSsidLayout::SsidLengthAt);
    if (length > NdisSsidLayout::SsidSize)
        return Status(NDIS_STATUS_INVALID_DATA);
    const auto nameAt = buffer.begin() + NdisSsidLayout::SsidAt;
    const std::string name(nameAt, nameAt + length);
    // The link is dropped first, so a join that finds nothing leaves the station unlinked. Unlike
    // AssociateFrom, this allows every band the adapter has and starts no cell of its own.
    link_.reset();
    JoinStrongest(name, CapabilityBits());
    // Accepted whether or not a network was joined; the media connect status tells which.
    return Accepted(NdisSsidLayout::Size);
}

} // namespace sim

