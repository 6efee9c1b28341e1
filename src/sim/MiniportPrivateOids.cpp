// The MX-10's private requests: radio switch, configuration block, status
// and statistics blocks, country, outdoor switch and band information.
#include "sim/Miniport.h"

#include "platform/ByteOrder.h"
#include "platform/NdisStatus.h"
#include "sim/ConfigurationBlock.h"
#include "sim/CountryDomains.h"
#include "sim/Mx10Layouts.h"
#include "sim/Mx10Records.h"
#include "sim/NdisReplies.h"

namespace sim {

namespace {

using Bytes = std::vector<std::uint8_t>;
using ndiswire::Reply;

// A 4-byte set's value, when the set is 4 bytes long.
std::optional<std::uint32_t> SetWord(const Bytes& buffer)
{
    if (buffer.size() != 4)
        return std::nullopt;
    return ReadLe32(buffer.data());
}

bool IsSwitchValue(std::uint32_t value) { return value == 0 || value == 1; }

} // namespace

Reply Miniport::QueryRadio(std::size_t capacity) { return AnswerFixed(Le32(radioOn_ ? 1 : 0), capacity); }

// Off drops the link; on again, the station waits to be told what to join.
Reply Miniport::SetRadio(const Bytes& buffer)
{
    const std::optional<std::uint32_t> value = SetWord(buffer);
    if (!value)
        return WrongLength(4);
    if (!IsSwitchValue(*value))
        return Status(NDIS_STATUS_INVALID_DATA);
    radioOn_ = *value == 1;
    if (!radioOn_)
        link_.reset();
    return Accepted(4);
}

// Only the version word means anything to a reader.
Reply Miniport::QueryConfiguration(std::size_t capacity)
{
    Bytes block(ConfigurationBlockLayout::QuerySize);
    WriteLe32(block.data() + ConfigurationBlockLayout::VersionAt, adapter_.configurationVersion);
    return AnswerFixed(std::move(block), capacity);
}

// A version without a block takes none; the others take exactly their size.
Reply Miniport::SetConfiguration(const Bytes& buffer)
{
    const std::size_t size = ConfigurationBlockLayout::SizeForVersion(adapter_.configurationVersion);
    if (size == 0)
        return Status(NDIS_STATUS_NOT_SUPPORTED);
    if (buffer.size() != size)
        return WrongLength(size);
    const WepKeyCipher cipher(parameters_.CardConfigurationId());
    const std::optional<StationSettings> settings = DecodeConfigurationBlock(buffer, adapter_.configurationVersion, cipher);
    if (!settings)
        return Status(NDIS_STATUS_INVALID_DATA);
    AssociateFrom(*settings);
    return Accepted(size);
}

Reply Miniport::QueryStatus(std::size_t capacity)
{
    StatusReport report;
    report.radioOn = radioOn_;
    report.mode = link_ ? link_->mode : ListeningMode(CapabilityBits());
    report.megahertz = link_ ? link_->megahertz : DefaultFrequencyMhz(report.mode);
    if (link_)
        report.link = LinkReport{link_->bssid, link_->ssid, link_->adHoc, link_->topRate, LinkSignalDbm()};
    report.configurationVersion = adapter_.configurationVersion;
    report.countryCode = countryCode_;
    report.regulatoryDomain = RegulatoryDomainOf(countryCode_).value_or(0);
    report.capabilityNetBand = CapabilityBits();
    return AnswerFixed(EncodeStatusBlock(report), capacity);
}

// The outdoor switch changes nothing the simulated radio models.
Reply Miniport::SetOutdoor(const Bytes& buffer)
{
    const std::optional<std::uint32_t> value = SetWord(buffer);
    if (!value)
        return WrongLength(4);
    return IsSwitchValue(*value) ? Accepted(4) : Status(NDIS_STATUS_INVALID_DATA);
}

Reply Miniport::QueryCountry(std::size_t capacity) { return AnswerFixed(Le32(countryCode_), capacity); }

// Only a country the firmware has a domain for.
Reply Miniport::SetCountry(const Bytes& buffer)
{
    const std::optional<std::uint32_t> value = SetWord(buffer);
    if (!value)
        return WrongLength(4);
    if (*value > 0xFFFF || !RegulatoryDomainOf(static_cast<std::uint16_t>(*value)))
        return Status(NDIS_STATUS_INVALID_DATA);
    countryCode_ = static_cast<std::uint16_t>(*value);
    return Accepted(4);
}

Reply Miniport::QueryStatistics(std::size_t capacity) { return AnswerFixed(traffic_.StatisticsBlock(), capacity); }

Reply Miniport::QueryBandInformation(std::size_t capacity)
{
    const std::vector<const Network*> heard = Heard();
    return AnswerVariable(BandInformationSize(heard), capacity, [&] { return EncodeBandInformation(heard); });
}

} // namespace sim
