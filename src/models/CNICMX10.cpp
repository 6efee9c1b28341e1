/*
 * Drives the MX-10 adapter model through driver requests and the adapter's registry key, on top of
 * the base CNIC. Attach records the driver file's version and date and makes sure the key holds a
 * 36-character CardCfgId. RefreshStatic reads the configuration version, settles the country once
 * per adapter key, and fills the channel lists and fixed capability fields. RefreshDynamic then
 * decodes one status block per tick into link fields, using that configuration version to pick the
 * channel-flag encoding. Sample turns the statistics block into transmit and receive rates,
 * carrying the previous tick and byte counts between calls, and ReadScanList adds each network's
 * band after the base scan.
 */
#include "models/CNICMX10.h"

#include "adapter/AdapterKeys.h"
#include "adapter/ModelRegistry.h"
#include "models/Mx10Records.h"
#include "models/RegulatoryTables.h"
#include "models/WirelessModes.h"
#include "platform/ByteOrder.h"
#include "platform/Clock.h"
#include "platform/HostOs.h"
#include "platform/NdisOids.h"
#include "profiles/CRegistry.h"
#include "StringTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <sys/stat.h>
#include <vector>

namespace {

// A stored id of any other length is replaced by a new one.
constexpr std::size_t CardConfigurationIdLength = 36;
constexpr const char* FallbackCardConfigurationId = "6f1d3c2a-8b4e-4d7f-9a10-2c3b4d5e6f70";
constexpr std::uint8_t DomainFcc = 0x10;
constexpr std::uint8_t DomainOther = 0x30;
constexpr std::int32_t RssiOffset = 95;

// Compares after converting to the field's type and only ever sets changed, so one flag collects
// every change made during a refresh.
template <typename T, typename U>
void Track(T& field, U value, bool& changed)
{
    const T converted = static_cast<T>(value);
    if (field != converted) {
        field = converted;
        changed = true;
    }
}

// A rate byte in Mbit/s as 500 kbit/s units: doubled, with 5 (5.5) becoming 11.
std::uint8_t RateUnits(std::uint8_t mbits)
{
    // 11 gives 22, 54 gives 108, and 5 gives 11, for 5.5 Mbit/s.
    const int doubled = mbits * 2;
    return static_cast<std::uint8_t>(doubled == 10 ? 11 : doubled);
}

// Newer drivers report their channel flags in another encoding.
std::uint32_t NormalisedChannelFlags(std::uint32_t flags)
{
    // Values missing from the table become 0 before ChannelFlagsToModes sees them.
    switch (flags) {
    case 0x1200: return 0x0A00;
    case 0x1400: return 0x0C00;
    case 0x2400: return 0x1400;
    case 0x2500: return 0x1500;
    case 0x3700: return 0x1F00;
    default: return 0;
    }
}

std::string NewUuidText()
{
    std::random_device device;
    std::uint8_t bytes[16];
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(device());
    // The version and variant bits make a random UUID; the text is the 8-4-4-4-12 lower-case form,
    // 36 characters long.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80); // variant
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string FileDateText(const std::string& path)
{
    struct stat status {};
    // Empty text for an empty path or a file that stat cannot read, so callers keep their previous
    // date.
    if (path.empty() || stat(path.c_str(), &status) != 0)
        return {};
    std::tm local{};
    localtime_r(&status.st_mtime, &local);
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[16];
    std::snprintf(text, sizeof text, "%s %02d %04d", months[local.tm_mon], local.tm_mday, local.tm_year + 1900);
    return text;
}

bool IsFccCountry(const std::string& code)
{
    for (const char* fcc : {"US", "AU", "CA", "JP", "MX"})
        if (code == fcc)
            return true;
    return false;
}

} // namespace

// Seeding the tick here makes the first Sample measure from construction.
CNICMX10::CNICMX10() : lastSampleTick_(Clock::Current().TickCount()) {}

void CNICMX10::Register()
{
    ModelRegistry::Add(
        {kModelMx10, {LoadString(IDS_MX10_HARDWARE_ID)}, "MX-10", [] { return std::make_unique<CNICMX10>(); }});
}

// Every host class but NT4 has the adapter key's numbers stored as text.
bool CNICMX10::NumbersAsText() { return HostOs::Class() != HostOsClass::WindowsNT4; }

bool CNICMX10::QueryNumber(std::uint32_t oid, std::uint32_t& value)
{
    std::uint8_t bytes[4] = {};
    std::uint32_t count = 0;
    // An answer of anything other than four bytes counts as a failure.
    if (!MakeRequest(oid, bytes, sizeof bytes, count, true) || count != sizeof bytes)
        return false;
    value = ReadLe32(bytes);
    return true;
}

bool CNICMX10::QueryBlock(std::uint32_t oid, std::uint8_t* block, std::uint32_t size)
{
    std::uint32_t count = 0;
    return MakeRequest(oid, block, size, count, true);
}

bool CNICMX10::Attach(NotificationSink* owner, const std::string& adapterKey)
{
    if (!CNIC::Attach(owner, adapterKey))
        return false;
    driverVersionCopy = driverVersion;
    if (const std::string date = FileDateText(AdapterKeys::DriverFile(adapterKey)); !date.empty())
        driverDate = date;
    SettleCardConfigurationId();
    return true;
}

void CNICMX10::SettleCardConfigurationId()
{
    CRegistry registry;
    registry.SetRoot(HKEY_LOCAL_MACHINE);
    // When the adapter key cannot be read, no id is settled and nothing is written.
    if (!registry.OpenForRead("\\" + AdapterKey()))
        return;
    cardConfigurationId_ = registry.ReadText("CardCfgId");
    // Closed so that the same object can reopen the key for writing.
    registry.Close();
    if (cardConfigurationId_.size() == CardConfigurationIdLength)
        return;
    cardConfigurationId_ = NewUuidText();
    if (cardConfigurationId_.size() != CardConfigurationIdLength)
        cardConfigurationId_ = FallbackCardConfigurationId;
    // If the write fails, the id lives only in memory, and the next attach generates another one.
    if (registry.Open("\\" + AdapterKey(), true))
        registry.WriteText("CardCfgId", cardConfigurationId_);
}

void CNICMX10::ReadDriverFileFacts()
{
    const std::string file = AdapterKeys::DriverFile(AdapterKey());
    driverVersion = AdapterKeys::FileVersionText(file);
    driverVersionCopy = driverVersion;
    if (const std::string date = FileDateText(file); !date.empty())
        driverDate = date;
}

bool CNICMX10::ReadConfigurationVersion()
{
    std::uint8_t block[mx10::configuration::Size] = {};
    if (!QueryBlock(mx10::OID_CONFIGURATION, block, sizeof block))
        return false;
    configurationVersion_ = ReadLe32(block + mx10::configuration::Version);
    return true;
}

// The country is set on the adapter once per adapter key, from what the
// installer chose; afterwards only the stored code is read.
bool CNICMX10::SettleCountry()
{
    CRegistry installer;
    installer.SetRoot(HKEY_LOCAL_MACHINE);
    const bool installerOpen = installer.OpenForRead(InstallerKey);
    // Empty when the installer key or its Domain value is missing.
    const std::string domain = installerOpen && installer.ValueExists("Domain") ? installer.ReadText("Domain") : "";

    CRegistry adapter;
    adapter.SetRoot(HKEY_LOCAL_MACHINE);
    adapter.SetNumbersAsText(NumbersAsText());
    adapter.Open("\\" + AdapterKey(), true);
    countryDescription = "United States";
    // StopSetCountry 1 means the country was already handled: only the description is taken from
    // ccode, and no driver request is made.
    if (adapter.ValueExists("StopSetCountry") && adapter.ReadNumber("StopSetCountry") == 1) {
        if (adapter.ValueExists("ccode"))
            countryDescription = std::string(CountryName(adapter.ReadText("ccode")));
        return true;
    }
    if (installerOpen && installer.ValueExists("DomainDesc"))
        countryDescription = installer.ReadText("DomainDesc");
    // The marker is written before the driver is asked, so a failed request below is not repeated
    // on a later refresh.
    adapter.WriteNumber("StopSetCountry", 1);
    adapter.WriteText("ccode", domain);

    const std::uint32_t wanted = CountryCodeFromText(domain);
    std::uint32_t current = 0;
    if (!QueryNumber(mx10::OID_COUNTRY, current))
        return false;
    // The driver is told the code only when it differs from what the driver reports.
    if (current == wanted)
        return true;
    std::uint8_t bytes[4];
    WriteLe32(bytes, wanted);
    std::uint32_t count = 0;
    return MakeRequest(mx10::OID_COUNTRY, bytes, sizeof bytes, count, false);
}

void CNICMX10::FillChannelsAndCapabilities(const std::uint8_t* status)
{
    const std::uint32_t country = ReadLe32(status + mx10::status::Country);
    // The low 16 bits are the country code and bits 16 to 23 the domain: 0x00AB1234 gives 0x1234
    // and 0xAB.
    countryCode = country & 0xFFFF;
    regulatoryDomain = static_cast<std::uint8_t>(country >> 16);

    CRegistry adapter;
    adapter.SetRoot(HKEY_LOCAL_MACHINE);
    // A stored ccode overrides the driver's domain with one of two values, chosen by IsFccCountry.
    if (adapter.OpenForRead("\\" + AdapterKey()) && adapter.ValueExists("ccode"))
        regulatoryDomain = IsFccCountry(adapter.ReadText("ccode")) ? DomainFcc : DomainOther;

    supportedModes = WirelessModes::CapabilitiesToModes(ReadLe32(status + mx10::status::Capabilities));
    allowedChannels.clear();
    // The four modes' lists are appended in this order, and duplicates are kept.
    for (std::uint32_t mode : {kWirelessMode11b, kWirelessMode11g, kWirelessMode11a, kWirelessModeTurbo11a}) {
        std::vector<std::uint8_t> channels;
        BuildChannelList(static_cast<std::uint16_t>(countryCode), mode, channels);
        allowedChannels.insert(allowedChannels.end(), channels.begin(), channels.end());
    }
}

bool CNICMX10::RefreshStatic()
{
    bool result = true;
    ReadDriverFileFacts();
    // A failed read counts only while configurationVersion_ is still 0; a version read earlier
    // stays in use.
    if (!ReadConfigurationVersion() && configurationVersion_ == 0)
        result = false;
    if (!SettleCountry())
        result = false;
    std::uint8_t status[mx10::status::Size] = {};
    // The request's result is not checked; the block starts zeroed.
    QueryBlock(mx10::OID_STATUS, status, sizeof status);
    FillChannelsAndCapabilities(status);
    // These are in the same 500 kbit/s units that RateUnits produces, so 11 stands for 5.5 Mbit/s.
    supportedRates = {2, 4, 11, 22, 12, 18, 24, 36, 48, 72, 96, 108};
    modelFlag = 1;
    wpaCapable = SupportsAssociationInfo() ? 1 : 0;
    modelValues = {40, 104, 128};
    modelValues2 = {6, 4, 0};
    capabilities = {1, 1, 1, 1, 0};
    return result;
}

void CNICMX10::ClearLink()
{
    ResetDynamic();
    modelValue1 = 0;
    modelValue3 = 0;
}

bool CNICMX10::RefreshDynamic(bool& changed)
{
    namespace st = mx10::status;
    std::uint8_t status[st::Size] = {};
    QueryBlock(mx10::OID_STATUS, status, sizeof status);
    const std::uint32_t channelWord = ReadLe32(status + st::Channel);
    // A zero channel word returns false with every link field left untouched.
    if (channelWord == 0)
        return false;
    const std::uint32_t flags = channelWord >> 16;
    // Version 3 uses the flags as reported, while 4 and 6 upward normalise them first; other
    // versions leave wirelessMode as it was.
    if (configurationVersion_ == 3)
        wirelessMode = WirelessModes::ChannelFlagsToModes(flags);
    else if (configurationVersion_ == 4 || configurationVersion_ >= 6)
        wirelessMode = WirelessModes::ChannelFlagsToModes(NormalisedChannelFlags(flags));

    // The low 16 bits, times 1000, go to FrequencyToChannel; a channel that AcceptsChannel rejects
    // is recorded as 0.
    const std::uint8_t channel = FrequencyToChannel((channelWord & 0xFFFF) * 1000);
    Track(currentChannel, AcceptsChannel(channel) ? channel : 0, changed);
    Track(transmitRate, RateUnits(status[st::TransmitRate]), changed);
    Track(receiveRate, RateUnits(status[st::ReceiveRate]), changed);
    Track(disconnected, ReadLe32(status + st::Associated) == 0 ? 1 : 0, changed);
    // When disconnected, the link fields are reset and nothing after this point is read.
    if (disconnected) {
        modelValue1 = 0;
        ResetDynamic();
        return true;
    }
    Track(modelValue1, ReadLe32(status + st::LinkFlag) != 0 ? 1 : 0, changed);
    std::uint32_t encryption = 0;
    if (!QueryNumber(OID_802_11_WEP_STATUS, encryption))
        return false;
    Track(encryptionStatus, encryption, changed);
    // The status block has no privacy bit: a link is private when the driver reports WEP in use.
    Track(privacy, encryption == Ndis802_11WEPEnabled ? 1u : 0u, changed);
    std::uint32_t authentication = 0;
    // A failed query leaves 0, which is tracked like any other value.
    QueryNumber(OID_802_11_AUTHENTICATION_MODE, authentication);
    Track(authenticationMode, authentication, changed);
    Track(modelValue3, ReadLe32(status + st::ModelValue), changed);
    Track(infrastructure, ReadLe32(status + st::AdHoc) == 0 ? 1 : 0, changed);

    const auto* name = reinterpret_cast<const char*>(status + st::NetworkName);
    // strnlen keeps a name without a terminating zero within NetworkNameMax bytes.
    Track(networkName, std::string(name, strnlen(name, st::NetworkNameMax)), changed);
    std::array<std::uint8_t, 6> current{};
    std::copy_n(status + st::Bssid, current.size(), current.begin());
    Track(bssid, current, changed);

    if (!infrastructure) {
        rssi = 0;
        signalPercent = linkQualityPercent = 100;
        return true;
    }
    // A raw level of 45 gives -50, which, if the clamp leaves it, makes the percentage (-5000 +
    // 20000) / 190 = 78; -10 gives 100. The percentages are recomputed only when rssi changes.
    const std::int32_t level = static_cast<std::int32_t>(ReadLe32(status + st::SignalLevel)) - RssiOffset;
    const std::int32_t clamped = std::clamp(level, NoSignalRssi, -10);
    if (clamped != rssi) {
        rssi = clamped;
        changed = true;
        signalPercent = static_cast<std::uint8_t>((rssi * 100 + 20000) / 190);
        linkQualityPercent = signalPercent;
    }
    return true;
}

bool CNICMX10::IsRadioOn()
{
    std::uint32_t value = 0;
    // The cached state answers when the adapter is absent or the query fails.
    if (IsPresent() && QueryNumber(mx10::OID_RADIO, value))
        radioOn_ = value != 0 ? 1 : 0;
    return radioOn_ != 0;
}

bool CNICMX10::SetRadio(bool on)
{
    // No request is made when the cached state already matches; the cache is only as fresh as the
    // last IsRadioOn or SetRadio.
    if ((radioOn_ != 0) == on)
        return true;
    if (!IsPresent())
        return false;
    std::uint8_t bytes[4];
    WriteLe32(bytes, on ? 1 : 0);
    std::uint32_t count = 0;
    if (!MakeRequest(mx10::OID_RADIO, bytes, sizeof bytes, count, false))
        return false;
    radioOn_ = on ? 1 : 0;
    // Only switching the radio off clears the link and notifies.
    if (!on) {
        ClearLink();
        Notify(NotifyLinkChanged);
    }
    return true;
}

bool CNICMX10::Disassociate()
{
    if (disconnected == 1)
        return true;
    std::uint8_t zero[4] = {};
    std::uint32_t count = 0;
    if (!MakeRequest(OID_802_11_RELOAD_DEFAULTS, zero, sizeof zero, count, false))
        return false;
    // The wait gives the driver DisassociateWaitMs before the caller goes on.
    Clock::Current().Sleep(DisassociateWaitMs);
    return true;
}

bool CNICMX10::ReadScanList()
{
    if (!CNIC::ReadScanList())
        return false;
    AddBandInformation();
    return true;
}

void CNICMX10::AddBandInformation()
{
    namespace bi = mx10::bandinfo;
    // The size asked for is capped at one record per network the scan list can hold.
    constexpr std::uint32_t ceiling = CNICAvailableBSS::MaxNetworks * bi::RecordSize;
    const std::uint32_t needed = QueryBytesNeeded(mx10::OID_BAND_INFORMATION, true, ceiling);
    if (needed < bi::RecordSize)
        return;
    std::vector<std::uint8_t> buffer(needed, 0);
    std::uint32_t written = 0;
    if (!MakeRequest(mx10::OID_BAND_INFORMATION, buffer.data(), needed, written, true))
        return;
    // Records come from the bytes actually written, capped at the buffer size; a partial record at
    // the end is dropped.
    const std::size_t records = std::min<std::size_t>(written, buffer.size()) / bi::RecordSize;
    static constexpr std::uint32_t modeOfBand[] = {0, 0x02, 0x04, 0x08, 0x10};
    for (std::size_t i = 0; i < records; ++i) {
        const std::uint8_t* record = buffer.data() + i * bi::RecordSize;
        MacAddress bssid{};
        std::copy_n(record + bi::Bssid, bssid.size(), bssid.begin());
        const int index = FindByBssid(bssid);
        if (index < 0)
            continue;
        const std::uint32_t word = ReadLe32(record + bi::Channel);
        const std::uint32_t megahertz = word & 0xFFFF;
        const std::uint32_t flags = word >> 16;
        // Above 5000 MHz, the band is 4 with the turbo flag and 3 without; below that, 2 with OFDM
        // and 1 without. 2437 MHz with OFDM gives 2 << 16 | 0x04, which is 0x20004.
        const std::uint32_t band = megahertz > 5000 ? ((flags & bi::TurboFlag) ? 4 : 3) : ((flags & bi::OfdmFlag) ? 2 : 1);
        EntryAt(index).SetBand(band << 16 | modeOfBand[band]);
    }
}

bool CNICMX10::GetErrorCounts(std::int32_t& transmitErrors, std::int32_t& receiveErrors)
{
    // -1 marks a count that could not be read; each count is read on its own.
    transmitErrors = -1;
    receiveErrors = -1;
    std::uint32_t transmit = 0;
    std::uint32_t receive = 0;
    const bool transmitRead = QueryNumber(OID_GEN_XMIT_ERROR, transmit);
    if (transmitRead)
        transmitErrors = static_cast<std::int32_t>(transmit);
    const bool receiveRead = QueryNumber(OID_GEN_RCV_ERROR, receive);
    if (receiveRead)
        receiveErrors = static_cast<std::int32_t>(receive);
    return transmitRead && receiveRead;
}

// Bits per second from the byte counters, one statistics block a tick.
bool CNICMX10::Sample()
{
    namespace sb = mx10::statistics;
    std::array<std::uint8_t, sb::Size> block{};
    if (!QueryBlock(mx10::OID_STATISTICS, block.data(), sb::Size))
        return false;
    lastStatistics_ = block;
    const std::uint32_t now = Clock::Current().TickCount();
    // If the tick counter wrapped, the unsigned difference is taken one lower: a last tick of
    // 0xFFFFFFF0 and a current tick of 0x10 give 0x1F.
    const std::uint32_t elapsed = now >= lastSampleTick_ ? now - lastSampleTick_ : now - lastSampleTick_ - 1;
    lastSampleTick_ = now;
    // Rates use the low 32 bits of each counter; a wrap of those bits is undone inside rate.
    const auto transmitted = static_cast<std::uint32_t>(ReadLe64(block.data() + sb::TransmittedBytes));
    const auto received = static_cast<std::uint32_t>(ReadLe64(block.data() + sb::ReceivedBytes));
    const auto rate = [elapsed](std::uint32_t current, std::uint32_t last) {
        const std::uint64_t bytes = current >= last ? current - last : std::uint64_t{current} + 0xFFFFFFFFull - last;
        // The rate is bytes * 8000 / elapsed, capped at INT32_MAX: 1250 bytes over 1000 ticks give
        // 10000.
        return static_cast<std::int32_t>(std::min<std::uint64_t>(bytes * 8000 / elapsed, INT32_MAX));
    };
    // A zero interval records zero rates instead of dividing by zero.
    if (elapsed == 0)
        Record(0, 0);
    else
        Record(rate(transmitted, lastTransmittedBytes_), rate(received, lastReceivedBytes_));
    lastTransmittedBytes_ = transmitted;
    lastReceivedBytes_ = received;
    extraCounter_ = static_cast<std::uint32_t>(ReadLe64(block.data() + sb::Extra));
    SetByteTotals(ReadLe64(block.data() + sb::TransmittedBytes), ReadLe64(block.data() + sb::ReceivedBytes));
    const auto at = [&block](std::size_t offset) { return ReadLe64(block.data() + offset); };
    SetModelCounters({at(0), at(8), at(56) + at(160), at(48), at(48), at(136), 0, 0, at(128), at(72), at(80), 0});
    // The base class's Sample runs last, after this tick's rates and counters are recorded.
    CNIC::Sample();
    return true;
}
