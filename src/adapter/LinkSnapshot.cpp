/*
 * Copies one adapter's link state into a LinkSnapshot in one pass. Signal and quality are
 * converted with DisplayedSignal, and the band is looked up from the linked network's scan entry.
 */
#include "adapter/LinkSnapshot.h"

#include "adapter/CNIC.h"

namespace {

std::uint32_t LinkedBand(const CNIC& adapter)
{
    // The current BSSID is searched among the scan entries; a negative index means the network is
    // not listed and the band is 0.
    const int found = adapter.FindByBssid(adapter.bssid);
    return found >= 0 ? adapter.Entries()[static_cast<std::size_t>(found)].Band() : 0;
}

} // namespace

LinkSnapshot LinkSnapshot::Of(CNIC& adapter)
{
    LinkSnapshot link;
    link.present = adapter.IsPresent();
    // The link counts as up when the adapter's disconnected field is zero.
    link.up = adapter.disconnected == 0;
    link.infrastructure = adapter.infrastructure != 0;
    link.privacy = adapter.privacy != 0;
    link.secured = link.privacy
        || adapter.GetWorkingProfile().GetWpaEncryptionStatus() == CNICProfileWPA::kEncryptionTkip;
    link.networkName = adapter.networkName;
    link.bssid = adapter.bssid;
    link.channel = adapter.currentChannel;
    link.transmitRate = adapter.transmitRate;
    link.signal = CNICDynamicProperty::DisplayedSignal(adapter.signalPercent);
    link.quality = CNICDynamicProperty::DisplayedSignal(adapter.linkQualityPercent);
    link.band = LinkedBand(adapter);
    // The range comes from the first and last entries as stored; an empty list leaves both at 0.
    if (!adapter.allowedChannels.empty()) {
        link.firstChannel = adapter.allowedChannels.front();
        link.lastChannel = adapter.allowedChannels.back();
    }
    return link;
}
