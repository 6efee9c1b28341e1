#include "models/CNICIPSetting.h"

#include "adapter/AdapterKeys.h"
#include "platform/NdisWire.h"

#include <filesystem>

bool CNICIPSetting::SetAdapterKey(const std::string& adapterKey)
{
    if (!adapterName_.empty())
        return false;
    adapterName_ = AdapterKeys::AdapterName(adapterKey);
    AdapterKeys::ReadMatchingDeviceId(adapterKey, matchingDeviceId_);
    ReadHostIpSettings();
    return true;
}

const CNICProfileIPSetting& CNICIPSetting::ReadHostIpSettings() { return current_; }

bool CNICIPSetting::ApplyHostIpSettings(const CNICProfileIPSetting&) { return false; }

bool CNICIPSetting::IsKnownToHost() const
{
    std::error_code error;
    return !adapterName_.empty() && std::filesystem::exists(ndiswire::AdapterSocketPath(adapterName_), error);
}
