/*
 * Lets the user pick the band and channel for starting an ad hoc network. FillBands lists the
 * bands that the profile's desired modes and the adapter's regulatory domain allow, then calls
 * FillChannels. FillChannels lists "Automatic" and, on 2.4 GHz, the channels of the adapter's
 * country. LoadProfile copies the profile and rebuilds both lists. Each change of band refills the
 * channels, and accept copies the two selections into band_ and channel_.
 */
#include "ui/CAdHocSetting.h"

#include "adapter/CNIC.h"
#include "models/RegulatoryTables.h"
#include "ui/DialogUnits.h"
#include "ui/DialogButtons.h"
#include "ui/Resources.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// Resource text ids for the band captions and the "Automatic" channel entry.
constexpr int Text24GHz = 46;
constexpr int Text5GHz = 48;
constexpr int TextAutomatic = 49;

// A mode set of 0 stands for every mode.
bool Allows(std::uint32_t modeSet, std::uint32_t mode) { return modeSet == 0 || (modeSet & mode) != 0; }

} // namespace

CAdHocSetting::CAdHocSetting(const CNIC& adapter, QWidget* parent)
    : QDialog(parent),
      adapter_(adapter),
      bandList_(new QComboBox),
      channelList_(new QComboBox),
      ok_(new QPushButton(QStringLiteral("OK"))),
      cancel_(new QPushButton(QStringLiteral("Cancel")))
{
    setWindowTitle(QStringLiteral("Ad Hoc Setting"));
    bandList_->setMinimumWidth(dialogunits::ToPixelsX(100));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Band:"), bandList_);
    fields->addRow(QStringLiteral("&Channel:"), channelList_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(OkCancelButtons(*this, ok_, cancel_));
    setTabOrder(bandList_, channelList_);
    setTabOrder(channelList_, ok_);
    setTabOrder(ok_, cancel_);
    FillBands();
    // Connected after the first FillBands, so building the lists in the constructor does not
    // refill the channels a second time.
    connect(bandList_, &QComboBox::currentIndexChanged, this, [this] { FillChannels(); });
}

void CAdHocSetting::LoadProfile(const CNICProfile& profile)
{
    profile_ = profile;
    // band_ and channel_ start from the profile, so Band() and Channel() return the stored values
    // even if the dialog is cancelled.
    band_ = static_cast<std::uint32_t>(profile_.StartAdhocNetworkType);
    channel_ = profile_.DSChannel;
    FillBands();
}

// The bands the profile's modes and the adapter's regulatory domain allow;
// the profile's band selected when offered, else the first.
void CAdHocSetting::FillBands()
{
    // Clearing and adding items would emit currentIndexChanged and refill the channels several
    // times; FillChannels is called once at the end instead.
    const QSignalBlocker quiet(bandList_);
    const auto modeSet = static_cast<std::uint32_t>(profile_.NetworkTypesDesired);
    bandList_->clear();
    // 2.4 GHz is offered when the modes allow 11b. A mode set of 0 allows every mode, so a fresh
    // profile gets 2.4 GHz, and also 5 GHz when the domain permits it.
    if (Allows(modeSet, kWirelessMode11b))
        bandList_->addItem(resources::Text(Text24GHz), Band24GHz);
    if (Offers5GHz())
        bandList_->addItem(resources::Text(Text5GHz), Band5GHz);
    const auto band = static_cast<std::uint32_t>(profile_.StartAdhocNetworkType);
    // Only the codes 2 and 8 are looked up. A stored 8 where 5 GHz is not offered, or any other
    // code, selects the first entry. With no band listed, SelectedBand reads 0 and only
    // "Automatic" is listed.
    const int stored = band == Band24GHz || band == Band5GHz ? bandList_->findData(band) : -1;
    bandList_->setCurrentIndex(stored >= 0 ? stored : 0);
    FillChannels();
}

bool CAdHocSetting::Offers5GHz() const
{
    // 5 GHz needs both the one domain value and a mode set that allows 11a.
    return adapter_.regulatoryDomain == DomainWith5GHzAdHoc
           && Allows(static_cast<std::uint32_t>(profile_.NetworkTypesDesired), kWirelessMode11a);
}

// "Automatic", then on 2.4 GHz the channels the adapter's country allows;
// the profile's channel selected when listed.
void CAdHocSetting::FillChannels()
{
    channelList_->clear();
    // "Automatic" carries 0, the value Channel() reports for automatic choice.
    channelList_->addItem(resources::Text(TextAutomatic), 0);
    // On 5 GHz no channels are listed, so only "Automatic" can be picked.
    if (SelectedBand() == Band24GHz) {
        std::vector<std::uint8_t> channels;
        BuildChannelList(static_cast<std::uint16_t>(adapter_.countryCode), kWirelessMode11b, channels);
        for (const std::uint8_t channel : channels)
            channelList_->addItem(QString::number(channel), channel);
    }
    // Matched against the profile's DSChannel, not channel_. A stored channel that is not listed,
    // for example any channel after switching to 5 GHz, falls back to "Automatic".
    const int stored = channelList_->findData(profile_.DSChannel);
    channelList_->setCurrentIndex(stored >= 0 ? stored : 0);
}

std::uint32_t CAdHocSetting::SelectedBand() const { return bandList_->currentData().toUInt(); }

int CAdHocSetting::SelectedChannel() const { return channelList_->currentData().toInt(); }

void CAdHocSetting::accept()
{
    // Read from the lists only on OK; until then the results hold the profile's values.
    band_ = SelectedBand();
    channel_ = SelectedChannel();
    QDialog::accept();
}
