#include "sim/Miniport.h"

#include "platform/ByteOrder.h"
#include "platform/NdisOids.h"
#include "platform/NdisStatus.h"
#include "sim/NdisLayouts.h"

#include <algorithm>

namespace sim {

namespace {

using Bytes = std::vector<std::uint8_t>;
using ndiswire::Reply;

constexpr std::size_t kMacSize = 6;
constexpr std::size_t kRatesSize = 16; // NDIS_802_11_RATES_EX
constexpr std::uint32_t kMaxWepIndex = 3;
constexpr std::uint32_t kTransmitKeyBit = 0x80000000u;
constexpr std::uint32_t kPerClientKeyBit = 0x40000000u;
constexpr std::uint32_t kReloadWepKeys = 0; // NDIS_802_11_RELOAD_DEFAULTS
constexpr std::uint32_t kMediaConnected = 0;
constexpr std::uint32_t kMediaDisconnected = 1;
constexpr std::uint16_t kAssociationId = 0xC001;

Bytes Le32(std::uint32_t value)
{
    Bytes bytes(4);
    WriteLe32(bytes.data(), value);
    return bytes;
}

Reply Status(std::uint32_t status, std::uint32_t bytesNeeded = 0)
{
    Reply reply;
    reply.status = status;
    reply.bytesNeeded = bytesNeeded;
    return reply;
}

// A query's answer: the data when it fits the caller's buffer, else the
// given failure with the size it needs.
Reply Answer(Bytes data, std::size_t capacity, std::uint32_t tooShort)
{
    const auto size = static_cast<std::uint32_t>(data.size());
    if (capacity < data.size())
        return Status(tooShort, size);
    Reply reply;
    reply.bytesWritten = size;
    reply.data = std::move(data);
    return reply;
}

// Fixed-size values report a short buffer as a wrong length; variable-size
// records as a buffer too short, as NDIS drivers do.
Reply AnswerFixed(Bytes data, std::size_t capacity) { return Answer(std::move(data), capacity, NDIS_STATUS_INVALID_LENGTH); }
Reply AnswerVariable(Bytes data, std::size_t capacity) { return Answer(std::move(data), capacity, NDIS_STATUS_BUFFER_TOO_SHORT); }

// A 64-bit statistics counter: 8 bytes when they fit, else its low 4 bytes.
Reply AnswerCounter(std::uint64_t value, std::size_t capacity)
{
    if (capacity < 4)
        return Status(NDIS_STATUS_INVALID_LENGTH, 8);
    Bytes bytes(capacity >= 8 ? 8 : 4);
    if (bytes.size() == 8)
        WriteLe64(bytes.data(), value);
    else
        WriteLe32(bytes.data(), static_cast<std::uint32_t>(value));
    Reply reply = AnswerFixed(std::move(bytes), capacity);
    reply.bytesNeeded = 8;
    return reply;
}

Reply Accepted(std::size_t bytesRead)
{
    Reply reply;
    reply.bytesWritten = static_cast<std::uint32_t>(bytesRead);
    return reply;
}

Reply WrongLength(std::size_t needed) { return Status(NDIS_STATUS_INVALID_LENGTH, static_cast<std::uint32_t>(needed)); }

bool IsWepKeyLength(std::uint32_t length) { return length == 5 || length == 13 || length == 16 || length == 29; }

bool OffersCipher(const Network& network, std::uint32_t encryptionStatus)
{
    const WpaSuites suites = OfferedSuites(network);
    const std::uint8_t wanted = encryptionStatus == kEncryptionTkipEnabled ? kWpaCipherTkip
        : encryptionStatus == kEncryptionAesEnabled                       ? kWpaCipherCcmp
                                                                          : 0;
    return std::count(suites.pairwise.begin(), suites.pairwise.end(), wanted) != 0;
}

bool IsWepAuthentication(std::uint32_t mode) { return mode == kAuthOpen || mode == kAuthShared || mode == kAuthAutoSwitch; }

bool IsWpaAuthentication(std::uint32_t mode) { return mode == kAuthWpa || mode == kAuthWpaPsk || mode == kAuthWpaNone; }

} // namespace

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
};

Miniport::Miniport(AdapterSettings adapter, const RadioEnvironment& radio, Clock& clock)
    : adapter_(std::move(adapter)), radio_(radio), clock_(clock), lastTick_(clock.TickCount())
{
}

Reply Miniport::Handle(const ndiswire::Request& request)
{
    AccrueTraffic();
    RefreshLink();
    const auto entry = std::find_if(std::begin(kOids), std::end(kOids), [&](const OidEntry& e) { return e.oid == request.oid; });
    if (entry == std::end(kOids))
        return Status(NDIS_STATUS_NOT_SUPPORTED);
    if (request.type == NdisRequestQueryInformation && entry->query)
        return (this->*entry->query)(request.buffer.size());
    if (request.type == NdisRequestSetInformation && entry->set)
        return (this->*entry->set)(request.buffer);
    return Status(NDIS_STATUS_NOT_SUPPORTED);
}

void Miniport::Reset()
{
    authenticationMode_ = kAuthOpen;
    encryptionStatus_ = kEncryptionDisabled;
    infrastructureMode_ = kInfrastructureBss;
    wepKeys_ = {};
    transmitKeyIndex_ = 0;
    link_.reset();
    linkMilliseconds_ = 0;
    lastTick_ = clock_.TickCount();
}

bool Miniport::IsAssociated()
{
    RefreshLink();
    return link_.has_value();
}

void Miniport::AccrueTraffic()
{
    const std::uint32_t now = clock_.TickCount();
    if (link_)
        linkMilliseconds_ += static_cast<std::uint32_t>(now - lastTick_);
    lastTick_ = now;
}

const Network* Miniport::LinkedNetwork() const { return link_ ? radio_.FindInRange(link_->bssid, link_->ssid) : nullptr; }

void Miniport::RefreshLink()
{
    if (link_ && !LinkedNetwork())
        link_.reset();
}

Bytes Miniport::AdapterRates() const
{
    Bytes rates;
    if (adapter_.capabilities & kMode11b)
        rates = {2, 4, 11, 22};
    if (adapter_.capabilities & (kMode11a | kMode11g))
        rates.insert(rates.end(), {12, 18, 24, 36, 48, 72, 96, 108});
    return rates;
}

bool Miniport::Admits(const Network& network) const
{
    const bool adHoc = network.mode == NetworkMode::AdHoc;
    if (infrastructureMode_ != kInfrastructureAutoUnknown && adHoc != (infrastructureMode_ == kInfrastructureIbss))
        return false;
    switch (network.security) {
    case Security::Open:
        return encryptionStatus_ == kEncryptionDisabled
            && (authenticationMode_ == kAuthOpen || authenticationMode_ == kAuthAutoSwitch);
    case Security::Wep:
        return encryptionStatus_ == kEncryptionWepEnabled && IsWepAuthentication(authenticationMode_)
            && wepKeys_[transmitKeyIndex_] == network.wepKey;
    case Security::WpaPsk:
        return authenticationMode_ == (adHoc ? kAuthWpaNone : kAuthWpaPsk) && OffersCipher(network, encryptionStatus_);
    case Security::Wpa8021X:
        return !adHoc && authenticationMode_ == kAuthWpa && OffersCipher(network, encryptionStatus_);
    }
    return false;
}

// What the station sends in its association request and the access point in
// its response; a WPA station names the one cipher and key management it uses.
void Miniport::Join(const Network& network)
{
    Link link;
    link.bssid = network.bssid;
    link.ssid = network.ssid;
    const Bytes rates = AdvertisedRates(network);
    link.topRate = *std::max_element(network.rates.begin(), network.rates.end());
    InformationElements request;
    request.Ssid(network.ssid).Rates(rates);
    if (network.IsWpa()) {
        const WpaSuites offered = OfferedSuites(network);
        WpaSuites chosen;
        chosen.group = offered.group;
        chosen.pairwise = {encryptionStatus_ == kEncryptionAesEnabled ? kWpaCipherCcmp : kWpaCipherTkip};
        chosen.akm = {authenticationMode_ == kAuthWpa ? kWpaAkm8021X : authenticationMode_ == kAuthWpaPsk ? kWpaAkmPsk : kWpaAkmNone};
        request.Wpa(chosen);
    }
    link.requestIes = request.Bytes();
    link.responseIes = InformationElements().Rates(rates).Bytes();
    link_ = std::move(link);
}

// --- queries -------------------------------------------------------------

Reply Miniport::QueryCurrentAddress(std::size_t capacity)
{
    return AnswerFixed(Bytes(adapter_.mac.begin(), adapter_.mac.end()), capacity);
}

Reply Miniport::QueryBssidList(std::size_t capacity)
{
    const BssidRecordForm form = adapter_.associationInfo ? BssidRecordForm::Extended : BssidRecordForm::Plain;
    const std::uint64_t timestamp = std::uint64_t{clock_.TickCount()} * 1000;
    return AnswerVariable(EncodeBssidList(radio_.InRange(), form, timestamp), capacity);
}

Reply Miniport::QueryAssociationInformation(std::size_t capacity)
{
    if (!adapter_.associationInfo)
        return Status(NDIS_STATUS_NOT_SUPPORTED);
    if (!link_)
        return AnswerVariable(EncodeAssociationInformation(nullptr), capacity);
    const Association association{LinkedNetwork(), link_->requestIes, link_->responseIes, kAssociationId};
    return AnswerVariable(EncodeAssociationInformation(&association), capacity);
}

Reply Miniport::QueryAuthenticationMode(std::size_t capacity) { return AnswerFixed(Le32(authenticationMode_), capacity); }

Reply Miniport::QueryEncryptionStatus(std::size_t capacity) { return AnswerFixed(Le32(encryptionStatus_), capacity); }

Reply Miniport::QueryInfrastructureMode(std::size_t capacity) { return AnswerFixed(Le32(infrastructureMode_), capacity); }

Reply Miniport::QueryTransmitOk(std::size_t capacity)
{
    return AnswerCounter(linkMilliseconds_ * kTransmitFramesPerSecond / 1000, capacity);
}

Reply Miniport::QueryReceiveOk(std::size_t capacity)
{
    return AnswerCounter(linkMilliseconds_ * kReceiveFramesPerSecond / 1000, capacity);
}

Reply Miniport::QueryTransmitErrors(std::size_t capacity)
{
    return AnswerFixed(Le32(static_cast<std::uint32_t>(linkMilliseconds_ / kTransmitErrorEveryMs)), capacity);
}

Reply Miniport::QueryReceiveErrors(std::size_t capacity)
{
    return AnswerFixed(Le32(static_cast<std::uint32_t>(linkMilliseconds_ / kReceiveErrorEveryMs)), capacity);
}

Reply Miniport::QuerySupportedRates(std::size_t capacity)
{
    Bytes rates = AdapterRates();
    rates.resize(kRatesSize);
    return AnswerFixed(std::move(rates), capacity);
}

Reply Miniport::QueryRssi(std::size_t capacity)
{
    if (!link_)
        return Status(NDIS_STATUS_ADAPTER_NOT_READY);
    return AnswerFixed(Le32(static_cast<std::uint32_t>(LinkedNetwork()->signalDbm)), capacity);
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
    if (!(status == kEncryptionWepEnabled || status == kEncryptionDisabled || wpaCipher) || (wpaCipher && !adapter_.associationInfo))
        return Status(NDIS_STATUS_INVALID_DATA);
    encryptionStatus_ = status;
    return Accepted(4);
}

Reply Miniport::SetInfrastructureMode(const Bytes& buffer)
{
    if (buffer.size() != 4)
        return WrongLength(4);
    const std::uint32_t mode = ReadLe32(buffer.data());
    if (mode > kInfrastructureAutoUnknown)
        return Status(NDIS_STATUS_INVALID_DATA);
    if (mode != infrastructureMode_)
        link_.reset();
    infrastructureMode_ = mode;
    return Accepted(4);
}

Reply Miniport::SetAddWep(const Bytes& buffer)
{
    using W = NdisWepRecordLayout;
    if (buffer.size() < W::KeyMaterialAt)
        return WrongLength(W::KeyMaterialAt);
    const std::uint32_t keyIndex = ReadLe32(buffer.data() + W::KeyIndexAt);
    const std::uint32_t keyLength = ReadLe32(buffer.data() + W::KeyLengthAt);
    const std::uint32_t index = keyIndex & ~kTransmitKeyBit;
    if (!IsWepKeyLength(keyLength) || index > kMaxWepIndex || (keyIndex & kPerClientKeyBit))
        return Status(NDIS_STATUS_INVALID_DATA);
    const std::size_t recordLength = W::KeyMaterialAt + keyLength;
    if (buffer.size() < recordLength || ReadLe32(buffer.data() + W::LengthAt) != recordLength)
        return WrongLength(recordLength);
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
    wepKeys_[keyIndex].reset();
    return Accepted(4);
}

Reply Miniport::SetDisassociate(const Bytes& buffer)
{
    if (buffer.size() != 4)
        return WrongLength(4);
    link_.reset();
    return Accepted(4);
}

Reply Miniport::SetReloadDefaults(const Bytes& buffer)
{
    if (buffer.size() != 4)
        return WrongLength(4);
    if (ReadLe32(buffer.data()) != kReloadWepKeys)
        return Status(NDIS_STATUS_INVALID_DATA);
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
    link_.reset();
    const Network* best = nullptr;
    for (const Network* network : radio_.InRange())
        if (!name.empty() && network->ssid == name && Admits(*network) && (!best || network->signalDbm > best->signalDbm))
            best = network;
    if (best)
        Join(*best);
    return Accepted(NdisSsidLayout::Size);
}

} // namespace sim

