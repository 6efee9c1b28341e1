// Profiles made for the MX-10 (NIC type 6) from that type's defaults, and the
// WPA-PSK settings a profile takes to use a pre-shared key.
#pragma once
#include "profiles/CNICProfile.h"

#include <cstdint>
#include <string>

inline CNICProfile Mx10Profile(const std::string& name = {}, const std::string& ssid = {})
{
    CNICProfile profile;
    profile.NICType = 6;
    profile.Reset();
    profile.ProfileName = name;
    profile.SSID = ssid;
    return profile;
}

// WPA-PSK with the given encryption status; false when the passphrase is refused.
inline bool UseWpaPsk(CNICProfile& profile, const std::string& passphrase,
                      std::int32_t encryptionStatus = CNICProfileWPA::kEncryptionTkip)
{
    profile.UsePrivacy = 1;
    profile.IsWPAEnabled = 1;
    profile.Is8021XEnabled = 1;
    profile.SetWpaAuthenticationMode(CNICProfileWPA::kAuthWpaPsk);
    profile.SetWpaType(CNICProfileWPA::kWpaTypePsk);
    profile.SetWpaEncryptionStatus(encryptionStatus);
    return profile.SetPskPassphrase(passphrase);
}
