#include "ui/CPageNetworks.h"

#include "adapter/CNIC.h"
#include "platform/Clock.h"
#include "profiles/CNICProfile.h"
#include "ui/CAdvancedSetting.h"
#include "ui/CPageSettings.h"
#include "ui/CSortListCtrl.h"
#include "ui/CTrelvoSheet.h"
#include "ui/MacText.h"
#include "ui/Resources.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {

constexpr int Margin = 8;
constexpr int ScanStatusHeight = 52;
// Power saving "Normal".
constexpr std::int32_t PowerSavingNormal = 2;

// Band code 1 to 4 (the high 16 bits of an entry's band word) as a band bit:
// 802.11b, 802.11g, 802.11a, turbo; 0 for any other code.
std::int32_t BandBitOf(const CNICBSSDescription& network)
{
    const std::uint32_t code = network.Band() >> 16;
    return code >= 1 && code <= 4 ? std::int32_t{1} << code : 0;
}

} // namespace

CPageNetworks::CPageNetworks(PageHost& host, NetworksHost& networksHost, QWidget* parent)
    : CPropertyPageAdvanced(Frame, host, parent),
      networksHost_(networksHost),
      networks_(new ScanListModel(this)),
      list_(new CSortListCtrl(IDC_NETWORK_LIST, this)),
      progress_(new QProgressBar(this)),
      status_(new QLabel(this))
{
    list_->setModel(networks_);
    list_->InsertColumnsFromText(ScanListModel::StringColumns);
    list_->LoadColumnWidths();
    progress_->setRange(0, LastScanTick);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] { ConnectSelected(); });
    LayOutBody();
}

CPageNetworks::~CPageNetworks() { Clock::Current().KillTimers(this); }

// The list over the "Scan Status" group: the status text beside the progress bar.
void CPageNetworks::LayOutBody()
{
    auto* scanStatus = new QGroupBox(QStringLiteral("Scan Status"), &Body());
    scanStatus->setFixedHeight(ScanStatusHeight);
    auto* statusRow = new QHBoxLayout(scanStatus);
    statusRow->setContentsMargins(Margin, 0, Margin, Margin / 2);
    statusRow->addWidget(status_, 1);
    statusRow->addWidget(progress_, 2);
    auto* body = new QVBoxLayout(&Body());
    body->setContentsMargins(Margin / 2, 0, Margin / 2, Margin / 2);
    body->setSpacing(Margin / 2);
    body->addWidget(list_, 1);
    body->addWidget(scanStatus);
}

void CPageNetworks::OnSetActive()
{
    if (networksHost_.IsRescanOnActivation()) {
        networks_->Clear();
        StartScan();
        networksHost_.SetRescanOnActivation(false);
    }
    CPropertyPageAdvanced::OnSetActive();
}

// The adapter spaces its scans out by itself; the display runs its five seconds regardless.
void CPageNetworks::StartScan()
{
    CurrentAdapter().RequestPeriodicScan();
    ShowStatus(StringScanning);
    scanning_ = true;
    Clock::Current().SetTimer(this, ScanTimerId, ScanTickMs, [this] { OnScanTick(); });
}

void CPageNetworks::OnScanTick()
{
    progress_->setValue(scanTicks_);
    if (++scanTicks_ <= LastScanTick)
        return;
    scanTicks_ = 0;
    Clock::Current().KillTimer(this, ScanTimerId);
    scanning_ = false;
    list_->setEnabled(true);
    ShowStatus(StringScanCompleted);
    RefillList();
    list_->setFocus();
}

void CPageNetworks::ShowStatus(int stringId)
{
    statusText_ = resources::Text(stringId);
    status_->setText(statusText_);
}

// Down in infrastructure mode: the row the user marked; otherwise the row of
// the network the adapter is on. Rows are told apart by their address text.
QString CPageNetworks::RowToSelect(const CNIC& adapter) const
{
    if (adapter.disconnected && adapter.infrastructure) {
        const int marked = list_->SelectionMark();
        return marked >= 0 ? networks_->Text(marked, ScanListModel::ColumnMac) : QString();
    }
    return QString::fromStdString(CNIC::FormatMac(adapter.bssid));
}

// The rows keep the scan list's order (the header's arrow stays as it was);
// the selection goes to the row found, or to the first.
void CPageNetworks::RefillList()
{
    CNIC& adapter = CurrentAdapter();
    const QString select = RowToSelect(adapter);
    networks_->Refill(adapter, adapter.BandCapability());
    if (networks_->rowCount() == 0)
        return;
    int row = 0;
    for (int candidate = 0; candidate < networks_->rowCount(); ++candidate)
        if (networks_->Text(candidate, ScanListModel::ColumnMac) == select) {
            row = candidate;
            break;
        }
    list_->MarkRow(row);
}

// The defaults of the adapter's model, then the network's name, mode, channel
// and band, power saving "Normal", both thresholds off and its privacy; a WPA
// network takes the WPA-PSK key method with the passphrase still empty.
CNICProfile CPageNetworks::ProfileFor(const CNICBSSDescription& network, int modelCode)
{
    CNICProfile profile;
    profile.NICType = modelCode;
    profile.Reset();
    profile.SSID = network.SsidText();
    profile.NetworkMode = network.InfrastructureMode() == 1 ? CNICProfile::kInfrastructure : CNICProfile::kAdHoc;
    profile.DSChannel = network.Channel();
    const std::int32_t band = BandBitOf(network);
    if (band)
        profile.StartAdhocNetworkType = band;
    profile.PowerMode = PowerSavingNormal;
    profile.FragmentThreshold = CAdvancedSetting::ThresholdMaximum;
    profile.RTSThreshold = CAdvancedSetting::ThresholdMaximum;
    profile.UsePrivacy = network.Privacy() ? 1 : 0;
    if (profile.NetworkMode != CNICProfile::kInfrastructure)
        profile.NetworkTypesDesired |= band;
    if (profile.UsePrivacy) {
        profile.IsWPAEnabled = network.Wpa() ? 1 : 0;
        if (profile.IsWPAEnabled) {
            profile.SetWpaAuthenticationMode(CNICProfileWPA::kAuthWpaPsk);
            profile.Is8021XEnabled = 1;
            profile.SetWpaType(CNICProfileWPA::kWpaTypePsk);
        }
    }
    return profile;
}

// Refused while the host's wireless service manages the adapter, while it is
// absent, without a marked row, and when the network has left the scan list
// since the refill.
int CPageNetworks::ConnectSelected()
{
    CNIC& adapter = CurrentAdapter();
    const int marked = list_->SelectionMark();
    if (adapter.IsZeroConfigActive() || !adapter.IsPresent() || marked < 0)
        return 0;
    MacAddress bssid{};
    if (!ParseMacText(networks_->Text(marked, ScanListModel::ColumnMac), bssid))
        return 0;
    const int index = adapter.FindByBssid(bssid);
    if (index < 0)
        return 0;
    const CNICBSSDescription network = adapter.EntryAt(index);
    CNICProfile profile = ProfileFor(network, adapter.GetModelCode());
    HandToSettings(profile);
    return 1;
}

// The Settings page names the profile as it would an edited one; an open
// network is applied at once, a secured one waits there for its key.
void CPageNetworks::HandToSettings(CNICProfile& profile)
{
    CTrelvoSheet& sheet = networksHost_.Sheet();
    CPageSettings& settings = sheet.Settings();
    sheet.SetActivePage(settings);
    settings.NameAfterEdit(false);
    profile.ProfileName = settings.ProfileNameText().toStdString();
    settings.LoadProfileIntoPage(&profile, true);
    settings.NameAfterEdit(false);
    if (profile.UsePrivacy) {
        settings.NameUnsavedProfile();
        return;
    }
    settings.ApplySettings(true);
    settings.SelectProfileName();
}
