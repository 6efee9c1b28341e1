// How adapter objects tell their owner about changes: four-character codes
// (lowest byte first) delivered synchronously, as the notification message
// 0x494E with wParam 0x4343 would be.
#pragma once
#include <cstdint>

constexpr std::uint32_t NotificationMessage = 0x494E;
constexpr std::uint32_t NotificationWParam = 0x4343;

constexpr std::uint32_t FourCharCode(const char (&text)[5])
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0]))
        | static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8
        | static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16
        | static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

constexpr std::uint32_t NotifyStaticRead = FourCharCode("hang");      // static properties re-read
constexpr std::uint32_t NotifyLinkChanged = FourCharCode("iang");     // presence or link state changed
constexpr std::uint32_t NotifyThroughput = FourCharCode("jang");      // a throughput sample was taken
constexpr std::uint32_t NotifyScanList = FourCharCode("kang");        // the scan list was re-read
constexpr std::uint32_t NotifyZeroConfig = FourCharCode("lang");      // Zero Configuration state changed
constexpr std::uint32_t NotifyProfileStatus = FourCharCode("mang");   // auto-selection changed a status
constexpr std::uint32_t NotifyHostIp = FourCharCode("nang");          // host IP settings changed
constexpr std::uint32_t NotifyAdapterList = FourCharCode("oang");     // the list of adapters changed
constexpr std::uint32_t NotifyAdapterPresence = FourCharCode("pang"); // an adapter's presence changed

class NotificationSink {
public:
    virtual ~NotificationSink() = default;
    virtual void OnNotification(std::uint32_t code) = 0;
};
