// The About page (template 105): what the adapter tells about itself
// (regional domain, driver version and date, MAC address, its IP address)
// and the program's own version and build date. The device fields follow
// each activation and each re-read of the adapter's static properties; the
// IP address is refreshed every 2 seconds, also while the page is hidden.
#pragma once
#include "ui/CPropertyPageAdvanced.h"

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QLabel;

class CPageAbout : public CPropertyPageAdvanced {
public:
    static constexpr PageTemplate Frame{105, "About", 1010, "about.rtf", 3};
    static constexpr int IDC_REGIONAL_DOMAIN = 1037;
    static constexpr int IDC_DRIVER_VERSION = 1038;
    static constexpr int IDC_DRIVER_DATE = 1039;
    static constexpr int IDC_MAC_ADDRESS = 1040;
    static constexpr int IDC_IP_ADDRESS = 1041;
    static constexpr int IDC_VERSION = 1042;
    static constexpr int IDC_DATE = 1043;
    static constexpr int IDC_FIRMWARE = 1044;
    static constexpr std::uint32_t IpRefreshTimerId = 192;
    static constexpr std::uint32_t IpRefreshIntervalMs = 2000;

    explicit CPageAbout(PageHost& host, QWidget* parent = nullptr);
    ~CPageAbout() override;

    void OnSetActive() override;
    void OnNotification(std::uint32_t code) override;
    // The device fields from the current adapter; nothing changes without one.
    void RefreshAbout();
    // The IP address field from the host's addresses of the current adapter.
    void RefreshIpAddress();

    QString Text(int id) const;
    bool IsFieldShown(int id) const;

    // The name of a regulatory domain id; empty for an unknown one.
    static std::string RegulatoryDomainName(std::uint8_t domain);
    // "Dec 28 2004" as the program's date field: " Dec 28 , 2004".
    static std::string ProgramDateText(const std::string& buildDate);
    // "Dec 28 2004" as the driver's date field: "Dec 28, 2004".
    static std::string DriverDateText(const std::string& date);

private:
    void LayOut();
    QWidget* FieldGroup(const char* title, const std::vector<std::pair<int, const char*>>& fields);
    void SetText(int id, const std::string& text);

    std::map<int, QLabel*> fields_;
    std::map<int, QLabel*> captions_;
};
