/*
 * Implements the adapter object's polling and driver requests. Attach stores the owner and key,
 * opens the profile store and starts two timers. The monitor tick reads presence, link counters,
 * the scan list and host IP settings inside one registry read scope, then runs profile selection
 * outside it. The scan tick asks for a scan no more often than the minimum spacing allows.
 * Settings go to the driver as OID requests through MakeRequest, and changes reach the owner
 * through Notify, which queues them as bits while notifications are off.
 */
#include "adapter/CNIC.h"

#include "adapter/AdapterKeys.h"
#include "adapter/ZeroConfigControl.h"
#include "platform/ByteOrder.h"
#include "platform/Clock.h"
#include "platform/NdisOids.h"
#include "platform/RegistryReadScope.h"
#include "profiles/NdisKeyRecord.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>
#include <vector>

namespace {

constexpr std::uint32_t FirstCode = NotifyStaticRead;
constexpr std::uint32_t LastCode = NotifyHostIp;
constexpr std::uint32_t ScanListHeader = 4;
constexpr std::uint32_t ScanListCeiling =
    ScanListHeader + CNICAvailableBSS::MaxNetworks * CNICAvailableBSS::MaxRecordBytes;
constexpr std::uint32_t WepEnabled = 0;
constexpr std::uint32_t WepDisabled = 1;
constexpr std::uint32_t WepStatusRetryMs = 100;

// Maps a notification code to its bit in pending_; code 10 gives 1u << 2, which is 4.
std::uint32_t PendingBit(std::uint32_t code) { return 1u << ((code - 8) % 32); }

} // namespace

// With the last connect set 1000 ms in the past, a present adapter is inside the connect window
// only for the first 1900 ms (2900 minus 1000).
CNIC::CNIC() : lastConnect_(Clock::Current().TickCount() - 1000) {}

// The timer callbacks capture this, so they are removed before the object is destroyed.
CNIC::~CNIC() { Clock::Current().KillTimers(this); }

bool CNIC::IsRadioOn() { return false; }

bool CNIC::SetRadio(bool) { return false; }

int CNIC::PrepareProfile(const CNICProfile& profile)
{
    profile.SaveToAdapterKey(adapterKey_);
    return 0;
}

bool CNIC::IsRateSupported(std::uint8_t rate) const
{
    return std::find(supportedRates.begin(), supportedRates.end(), rate) != supportedRates.end();
}

bool CNIC::Attach(NotificationSink* owner, const std::string& adapterKey)
{
    if (!owner)
        return false;
    // Owner and key are stored before the profile store and timers start, since Monitor and Notify
    // read them; the first Monitor runs at once rather than after the first 1000 ms tick.
    owner_ = owner;
    adapterKey_ = adapterKey;
    SetAdapterKey(adapterKey);
    deviceName_ = AdapterKeys::AdapterName(adapterKey);
    SetAdapterName(deviceName_);
    Initialize(ProfileStorePath(ApplicationName, deviceName_));
    driverVersion = AdapterKeys::FileVersionText(AdapterKeys::DriverFile(adapterKey));
    Clock& clock = Clock::Current();
    clock.SetTimer(this, MonitorTimerId, MonitorIntervalMs, [this] { OnTimer(MonitorTimerId); });
    clock.SetTimer(this, ScanTimerId, ScanIntervalMs, [this] { OnTimer(ScanTimerId); });
    Monitor();
    return true;
}

void CNIC::OnTimer(std::uint32_t timerId)
{
    if (timerId == MonitorTimerId)
        Monitor();
    else if (timerId == ScanTimerId)
        RequestPeriodicScan();
}

void CNIC::RequestPeriodicScan()
{
    const std::uint32_t now = Clock::Current().TickCount();
    // The tick subtraction is unsigned, so it holds across wraparound; a request at 10000 and a
    // tick at 13000 give 3000, which is under 5000, so no scan is asked for.
    if (!IsPresent() || now - LastScanRequest() < MinimumScanSpacingMs)
        return;
    StartScan();
    SetScanRequested(true);
    SetLastScanRequest(now);
}

// The presence probe; an adapter that comes back has its static properties read again.
bool CNIC::Probe()
{
    bool found = QueryCurrentAddress(macAddress);
    // An adapter seen again after being absent has its static properties read again; if that read
    // fails, the probe reports the adapter as absent.
    if (found && !IsPresent()) {
        found = RefreshStatic();
        if (found)
            Notify(NotifyStaticRead);
    }
    return found;
}

void CNIC::SampleLink(bool& changed)
{
    Sample();
    bool refreshed = false;
    if (!RefreshDynamic(refreshed))
        ResetDynamic();
    changed = changed || refreshed;
}

// The driver and host part of a tick reads the registry in one read
// transaction; the profile selection, which may run dialogs, runs after it.
void CNIC::Monitor()
{
    {
        const RegistryReadScope oneState;
        MonitorDriver();
    }
    UpdateProfiles();
}

void CNIC::MonitorDriver()
{
    const bool managed = ZeroConfigControl::IsManagedByZeroConfig(deviceName_);
    if (managed != zeroConfigActive_) {
        zeroConfigActive_ = managed;
        Notify(NotifyZeroConfig);
    }
    const bool found = Probe();
    // The earlier disconnected value is kept so that a link coming back in this tick can trigger a
    // scan-list read below.
    const std::uint32_t wasDisconnected = disconnected;
    bool changed = false;
    if (found && radioOn_)
        SampleLink(changed);
    else
        Record(0, 0);
    if (!found) {
        // An absent adapter counts as a link change unless disconnected was already 1.
        changed = changed || disconnected != 1;
        ResetDynamic();
    }
    if (found != IsPresent()) {
        // A presence change asks for a fresh scan and sends one link notification; otherwise the
        // link notification goes out only when sampling reported a change.
        present_ = found ? 1 : 0;
        SetScanRequested(true);
        Notify(NotifyLinkChanged);
    } else if (changed) {
        Notify(NotifyLinkChanged);
    }
    // A deferred connect runs once the window has closed and takes the place of this tick's scan
    // read; otherwise the list is read when a scan is due or when disconnected has just gone from
    // nonzero to 0.
    if (IsConnectDeferred() && !IsInConnectWindow()) {
        Connect();
    } else if ((IsPresent() && IsScanReadDue()) || (wasDisconnected != 0 && disconnected == 0)) {
        ReadScanListOrBackOff();
    }
    ReadHostIpSettings();
}

// The selection may run dialogs or nested loops: it never runs inside itself,
// and the list it walks is not read again under it.
void CNIC::UpdateProfiles()
{
    // The flag blocks re-entry from dialogs or nested loops that the selection starts; a single
    // profile-status notification covers both the reload and the rating.
    if (inAutoSelection_)
        return;
    inAutoSelection_ = true;
    const bool reloaded = ReloadInOneReadScope();
    const bool rated = AutoSelectStep();
    if (reloaded || rated)
        Notify(NotifyProfileStatus);
    inAutoSelection_ = false;
}

bool CNIC::ReloadInOneReadScope()
{
    const RegistryReadScope oneState;
    return ReloadIfChangedElsewhere();
}

bool CNIC::ReapplyWorkingProfile()
{
    // Outside the automatic selection, changes made by another program are followed first, so the
    // profile that is reapplied is current.
    if (!inAutoSelection_ && ReloadIfChangedElsewhere())
        Notify(NotifyProfileStatus);
    if (!HasAppliedWorkingProfile())
        return false;
    // A copy is passed because SetWorkingProfile makes its argument the working profile, replacing
    // the object it would otherwise be given.
    const CNICProfile working = GetWorkingProfile();
    return SetWorkingProfile(working, true);
}

bool CNIC::SetNumber(std::uint32_t oid, std::uint32_t value)
{
    std::uint8_t bytes[4];
    // Numbers go to the driver as 4 little-endian bytes, so 1 is sent as 01 00 00 00.
    WriteLe32(bytes, value);
    std::uint32_t count = 0;
    return MakeRequest(oid, bytes, sizeof bytes, count, false);
}

bool CNIC::StartScan() { return SetNumber(OID_802_11_BSSID_LIST_SCAN, 0); }

void CNIC::ReadScanListOrBackOff()
{
    if (ReadScanList()) {
        SetScanRequested(false);
        Notify(NotifyScanList);
    } else {
        BackOffScanRead();
    }
}

bool CNIC::ReadScanList()
{
    const std::uint32_t needed = QueryBytesNeeded(OID_802_11_BSSID_LIST, true, ScanListCeiling);
    // A size below the 4-byte count header cannot hold a list.
    if (needed < ScanListHeader)
        return false;
    std::vector<std::uint8_t> buffer(needed, 0);
    std::uint32_t written = 0;
    if (!MakeRequest(OID_802_11_BSSID_LIST, buffer.data(), needed, written, true)) {
        CNICAvailableBSS::Clear();
        return false;
    }
    // Only bytes the driver reports as written are parsed, and never more than the buffer holds;
    // with fewer than 4 valid bytes, the count and the record size are both 0.
    const std::size_t valid = std::min<std::size_t>(written, buffer.size());
    const std::uint32_t items = valid >= ScanListHeader ? ReadLe32(buffer.data()) : 0;
    const std::uint8_t* records = buffer.data() + ScanListHeader;
    const std::size_t size = valid >= ScanListHeader ? valid - ScanListHeader : 0;
    if (SupportsAssociationInfo())
        MergeExtended(items, records, size);
    else
        MergePlain(items, records, size);
    // A request that succeeded but wrote nothing still counts as a failed read, so the caller
    // backs off.
    return written > 0;
}

bool CNIC::SupportsAssociationInfo()
{
    const std::uint32_t needed = QueryBytesNeeded(OID_802_11_ASSOCIATION_INFORMATION, true);
    // The buffer has at least one byte so that data() points at storage even when 0 bytes are
    // needed.
    std::vector<std::uint8_t> buffer(std::max<std::uint32_t>(needed, 1), 0);
    std::uint32_t count = 0;
    return MakeRequest(OID_802_11_ASSOCIATION_INFORMATION, buffer.data(), needed, count, true);
}

bool CNIC::SetSecurityModes(const CNICProfile& profile)
{
    return SetNumber(OID_802_11_AUTHENTICATION_MODE, static_cast<std::uint32_t>(profile.GetWpaAuthenticationMode()))
        && SetNumber(OID_802_11_WEP_STATUS, static_cast<std::uint32_t>(profile.GetWpaEncryptionStatus()));
}

bool CNIC::ApplyWepKeys(const CNICProfile& profile)
{
    // Keys are sent only inside the connect window; outside it nothing is changed and the call
    // returns false.
    if (!IsInConnectWindow())
        return false;
    for (int k = 0; k < 4; ++k) {
        // Slots are removed when the profile has no privacy or no key in that slot; a slot whose
        // record cannot be fetched is left untouched.
        if (!profile.UsePrivacy || !profile.IsKeyDefined(k)) {
            SetNumber(OID_802_11_REMOVE_WEP, static_cast<std::uint32_t>(k));
            continue;
        }
        const std::uint8_t* image = nullptr;
        std::uint32_t imageLength = 0;
        if (!profile.GetKeyRecord(k, image, imageLength))
            continue;
        // The driver is sent the header and the key bytes alone.
        std::array<std::uint8_t, NdisWepLayout::Size> record;
        std::copy_n(image, record.size(), record.begin());
        // The length becomes the key-material offset plus the key length, so a 13-byte key sends
        // KeyMaterialAt + 13 bytes.
        const std::uint32_t length = ReadLe32(record.data() + NdisWepLayout::KeyLengthAt) + NdisWepLayout::KeyMaterialAt;
        WriteLe32(record.data() + NdisWepLayout::LengthAt, length);
        std::uint32_t count = 0;
        if (!MakeRequest(OID_802_11_ADD_WEP, record.data(), length, count, false))
            return false;
    }
    const std::uint32_t status = profile.UsePrivacy ? WepEnabled : WepDisabled;
    // The WEP status request is retried once after 100 ms; the result of the authentication-mode
    // request is not checked.
    if (!SetNumber(OID_802_11_WEP_STATUS, status)) {
        Clock::Current().Sleep(WepStatusRetryMs);
        if (!SetNumber(OID_802_11_WEP_STATUS, status))
            return false;
    }
    SetNumber(OID_802_11_AUTHENTICATION_MODE, static_cast<std::uint32_t>(profile.GetEffectiveAuthenticationMode()));
    return true;
}

bool CNIC::IsInConnectWindow() const
{
    // An absent adapter is always inside the window; a present one is inside it for
    // ConnectWindowMs after the last connect.
    return !IsPresent() || Clock::Current().TickCount() - lastConnect_ <= ConnectWindowMs;
}

bool CNIC::Connect()
{
    // Inside the window the connect is only marked as deferred, and MonitorDriver calls Connect
    // again once the window has passed; otherwise the result is the inverse of
    // ApplyHostIpSettings.
    if (IsInConnectWindow()) {
        connectDeferred_ = 1;
        return false;
    }
    lastConnect_ = Clock::Current().TickCount();
    connectDeferred_ = 0;
    return !ApplyHostIpSettings(GetWorkingProfile());
}

bool CNIC::Disassociate()
{
    // A link already reported as disconnected needs no request; after a request, the call blocks
    // for DisassociateWaitMs.
    if (disconnected == 1)
        return true;
    if (!SetNumber(OID_802_11_DISASSOCIATE, 0))
        return false;
    Clock::Current().Sleep(DisassociateWaitMs);
    return true;
}

void CNIC::Notify(std::uint32_t code)
{
    // With notifications off or no owner, the code is kept as a bit, so repeats of the same code
    // collapse into one.
    if (notificationsEnabled_ && owner_) {
        owner_->OnNotification(code);
        return;
    }
    pending_ |= PendingBit(code);
}

bool CNIC::EnableNotifications(bool enable)
{
    if (!owner_)
        return false;
    if ((notificationsEnabled_ != 0) == enable)
        return true;
    notificationsEnabled_ = enable ? 1 : 0;
    // Switching either way empties the queue; enabling then replays each queued code once, in
    // order from FirstCode to LastCode.
    const std::uint32_t pending = pending_;
    pending_ = 0;
    if (enable)
        for (std::uint32_t code = FirstCode; code <= LastCode; ++code)
            if (pending & PendingBit(code))
                owner_->OnNotification(code);
    return true;
}

std::string CNIC::FormatMac(const std::array<std::uint8_t, 6>& address)
{
    // Six two-digit groups and five colons make 17 characters, plus the terminator.
    char text[18];
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", address[0], address[1], address[2], address[3],
                  address[4], address[5]);
    return text;
}

void CNIC::SetNameFilter(const std::string& filter, std::int32_t compareMode)
{
    nameFilter_ = filter;
    nameFilterMode_ = compareMode;
}

bool CNIC::MatchesNameFilter(const std::string* name) const
{
    // A null or empty name always matches. Otherwise an empty filter matches nothing, a nonzero
    // mode compares exactly and mode 0 ignores case.
    if (!name || name->empty())
        return true;
    if (nameFilter_.empty())
        return false;
    return nameFilterMode_ ? *name == nameFilter_ : strcasecmp(name->c_str(), nameFilter_.c_str()) == 0;
}

bool CNIC::AcceptsChannel(std::uint8_t channel) const
{
    return std::find(allowedChannels.begin(), allowedChannels.end(), channel) != allowedChannels.end();
}

bool CNIC::Sample()
{
    std::uint8_t transmit[8] = {};
    std::uint8_t receive[8] = {};
    std::uint32_t transmitCount = 0;
    std::uint32_t receiveCount = 0;
    // Counters may come back as 4 or 8 bytes, and any other size fails the sample; only the low 32
    // bits, read little-endian, are kept.
    const auto counted = [](std::uint32_t count) { return count == 4 || count == 8; };
    if (!MakeRequest(OID_GEN_XMIT_OK, transmit, 8, transmitCount, true) || !counted(transmitCount))
        return false;
    if (!MakeRequest(OID_GEN_RCV_OK, receive, 8, receiveCount, true) || !counted(receiveCount))
        return false;
    SetTotals(ReadLe32(transmit), ReadLe32(receive));
    return true;
}

void CNIC::Record(std::int32_t transmit, std::int32_t receive)
{
    CNICThroughput::Record(transmit, receive);
    Notify(NotifyThroughput);
}

// The working profile is read from the adapter key, which is the same key PrepareProfile writes
// to.
void CNIC::LoadWorkingHook(CNICProfile& working) { working.LoadFromAdapterKey(adapterKey_); }
