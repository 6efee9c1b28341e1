// An adapter object for the Settings dialogs' tests: nothing attached, only
// the static properties the dialogs read (supported modes, regulatory domain,
// country), on a virtual clock.
#pragma once
#include "adapter/CNIC.h"
#include "platform/VirtualClock.h"

#include <QTest>
#include <QWidget>

#include <cstdint>

namespace uitest {

struct DialogAdapter {
    DialogAdapter(std::uint32_t modes, std::uint8_t domain, const char* country)
    {
        adapter.supportedModes = modes;
        adapter.regulatoryDomain = domain;
        adapter.countryCode = static_cast<std::uint32_t>(country[0] << 8 | country[1]);
    }

    ScopedVirtualClock clock{100000};
    CNIC adapter;
};

// An MX-10 profile with its model's defaults.
inline CNICProfile Mx10Profile()
{
    CNICProfile profile;
    profile.NICType = 6;
    profile.Reset();
    return profile;
}

// Shows a window and waits until it is the active one, so that its
// mnemonics and focus changes work.
inline bool ShowActive(QWidget& window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace uitest
