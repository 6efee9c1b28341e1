/*
 * Holds an adapter's link state along with reset and signal-scaling helpers; the base refresh
 * reads nothing.
 */
#include "adapter/CNICDynamicProperty.h"

#include "platform/NdisOids.h"

#include <algorithm>

bool CNICDynamicProperty::RefreshDynamic(bool&) { return false; }

void CNICDynamicProperty::ResetDynamic()
{
    disconnected = 1;
    privacy = 0;
    networkName.clear();
    bssid.fill(0);
    rssi = NoSignalRssi;
    signalPercent = 0;
    linkQualityPercent = 0;
    encryptionStatus = Ndis802_11WEPDisabled;
    modelValue2 = 0;
}

std::uint8_t CNICDynamicProperty::SignalPercentFor(std::int32_t rssi)
{
    const std::int32_t clamped = std::clamp(rssi, -200, -10);
    // Example: rssi -105 gives 95 x 100 / 190 = 50.
    return static_cast<std::uint8_t>((clamped + 200) * 100 / 190);
}

std::uint8_t CNICDynamicProperty::DisplayedSignal(std::uint8_t percent)
{
    // Example: 70 shows as 70, 71 as 88, and 80 or above as 100.
    const int shown = percent > 70 ? percent * 5 / 4 : percent;
    return static_cast<std::uint8_t>(std::clamp(shown, 0, 100));
}
