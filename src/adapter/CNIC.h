// The adapter object: one per wireless adapter. It polls the adapter on a
// monitor timer, keeps its static and dynamic properties, scan list,
// counters, IP settings and profiles, and tells its owner about every change.
// Model classes derive from it and override what needs private requests.
#pragma once
#include "adapter/CNICAvailableBSS.h"
#include "adapter/CNICDynamicProperty.h"
#include "adapter/CNICIOControl.h"
#include "adapter/CNICStaticProperty.h"
#include "adapter/CNICThroughput.h"
#include "adapter/Notification.h"
#include "models/CNICIPSetting.h"
#include "profiles/CNICProfileManager.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CNIC : public CNICIOControl,
             public CNICStaticProperty,
             public CNICDynamicProperty,
             public CNICIPSetting,
             public CNICThroughput,
             public CNICProfileManager,
             public CNICAvailableBSS {
public:
    static constexpr std::uint32_t MonitorTimerId = 0x696E6F4D; // 'Moni'
    static constexpr std::uint32_t ScanTimerId = 0x696E6F4E;    // 'Noni'
    static constexpr std::uint32_t MonitorIntervalMs = 1000;
    static constexpr std::uint32_t ScanIntervalMs = 60000;
    static constexpr std::uint32_t MinimumScanSpacingMs = 5000;
    static constexpr std::uint32_t ConnectWindowMs = 2900;
    static constexpr std::uint32_t DisassociateWaitMs = 1000;
    static constexpr const char* ApplicationName = "RX40";

    CNIC();
    ~CNIC() override;

    virtual bool IsRadioOn();
    virtual bool SetRadio(bool on);
    virtual int PrepareProfile(const CNICProfile& profile);
    virtual bool IsRateSupported(std::uint8_t rate) const;
    virtual bool IsPresent() const { return present_ != 0; }
    virtual bool Attach(NotificationSink* owner, const std::string& adapterKey);
    virtual int GetModelCode() const { return 0; }
    virtual void Monitor();
    virtual bool StartScan();
    virtual bool ReadScanList();
    virtual bool SupportsAssociationInfo();
    virtual bool SetSecurityModes(const CNICProfile& profile);
    virtual bool ApplyWepKeys(const CNICProfile& profile);
    virtual bool IsInConnectWindow() const;
    virtual bool Connect();
    virtual bool Disassociate();

    // Makes a profile the working one; with apply, writes it for the driver and connects.
    bool SetWorkingProfile(const CNICProfile& profile, bool apply) override;
    // Applies the working profile again, after following another program's
    // changes to the profiles; false, doing nothing, while no program has
    // applied one (the made-up profile of the start is never applied over the
    // driver's own parameters).
    bool ReapplyWorkingProfile();

    // Automatic profile selection, run by the monitor tick: rates the saved
    // profiles against the link and the scan list and applies the next
    // checked one while none is associated. True when a status changed.
    bool AutoSelectStep();
    bool RateProfiles(std::vector<EProfileStatus>& previous);
    bool ChooseAndApply();
    bool ApplyProfileAt(int index);
    std::uint32_t RetryInterval() const { return retryInterval_; }
    static constexpr std::uint32_t InitialRetryMs = 6000;
    static constexpr std::uint32_t MinimumRetryMs = 3000;
    static constexpr std::uint32_t MaximumRetryMs = 30000;

    void Notify(std::uint32_t code);
    bool EnableNotifications(bool enable);
    void OnTimer(std::uint32_t timerId);
    // Asks for a scan unless one was asked for within MinimumScanSpacingMs.
    void RequestPeriodicScan();

    static std::string FormatMac(const std::array<std::uint8_t, 6>& address);
    // The name in an NDIS_802_11_SSID record, at most 32 bytes of it.
    static std::string SsidToText(std::span<const std::uint8_t, NdisSsidLayout::Size> ssid) { return ::SsidToText(ssid); }
    void SetNameFilter(const std::string& filter, std::int32_t compareMode);
    bool MatchesNameFilter(const std::string* name) const;

    bool IsAttached() const { return owner_ != nullptr; }
    const std::string& AdapterKey() const { return adapterKey_; }
    // The name derived from the adapter key (without any "\Device\" prefix).
    const std::string& DeviceName() const { return deviceName_; }
    bool IsZeroConfigActive() const { return zeroConfigActive_; }
    bool IsConnectDeferred() const { return connectDeferred_ != 0; }
    std::uint32_t PendingNotifications() const { return pending_; }

    // Components' hooks answered by the adapter object.
    bool AcceptsChannel(std::uint8_t channel) const override;
    bool IsAdapterKnownToHost() override { return IsKnownToHost(); }
    bool Sample() override;
    void Record(std::int32_t transmit, std::int32_t receive) override;
    void LoadWorkingHook(CNICProfile& working) override;

protected:
    // SetWorkingProfile without the automatic selection's hold on the connect
    // window: for a model whose connect failed and must fall back at once.
    bool MakeWorkingProfile(const CNICProfile& profile, bool apply);
    void OnHostIpChanged() override { Notify(NotifyHostIp); }
    // Radio state as the models last read it.
    std::uint32_t radioOn_ = 1;

private:
    bool SetNumber(std::uint32_t oid, std::uint32_t value);
    bool Probe();
    void SampleLink(bool& changed);
    // Reads the requested scan; a failed read waits for the next request
    // (periodic or the user's) instead of asking again every tick.
    void ReadScanListOrBackOff();
    // Presence, link sample, scan list and host addresses: the tick before the profile selection.
    void MonitorDriver();
    // Follows another program's changes to the profiles, runs the automatic
    // selection and tells the owner once when either changed them.
    void UpdateProfiles();
    // Reads the profile store again when another program changed it, seeing one state of the registry.
    bool ReloadInOneReadScope();
    EProfileStatus RateProfile(const CNICProfile& profile, int index);
    bool IsAssociatedWith(const CNICProfile& profile) const;
    bool IsInRange(const CNICProfile& profile) const;
    void ApplyRandomProfileUnlessOneIsInForce();
    void ShortenRetryWhileAssociated();
    void SetStatus(int index, EProfileStatus status);

    NotificationSink* owner_ = nullptr;
    std::string adapterKey_;
    std::string deviceName_;
    std::uint32_t notificationsEnabled_ = 0;
    std::uint32_t pending_ = 0;
    std::uint32_t present_ = 0;
    bool zeroConfigActive_ = false;
    std::uint32_t connectDeferred_ = 0;
    std::uint32_t lastConnect_;
    std::string nameFilter_;
    std::int32_t nameFilterMode_ = 0;

    bool inAutoSelection_ = false;
    int checkedCount_ = 0;
    int candidateIndex_ = -1;
    int appliedIndex_ = -1;
    int associatedIndex_ = -1;
    std::uint32_t appliedOutOfRange_ = 0;
    std::uint32_t retryInterval_ = InitialRetryMs;
    int justApplied_ = -1;
};
